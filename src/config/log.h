// The process-wide log file "log.txt": opened on the first write with a
// header, flushed after every write, closed with a "Closed: " line by an exit
// handler. Every loading step of the program reports itself here.
#pragma once

#include <string>

void LogWriteLine(const std::string& text);
void LogWrite(const std::string& text);
// Ends a pending partial line, then leaves exactly one empty line; does not open the log.
void LogBlankLine();

// While one lives on a thread, that thread's log writes are dropped: for
// trial decodes whose own report would only repeat what the caller logs.
class TLogSilence {
public:
    TLogSilence();
    ~TLogSilence();
    TLogSilence(const TLogSilence&) = delete;
    TLogSilence& operator=(const TLogSilence&) = delete;
};

// Registers the closing handler; run once at start-up (the first write does it too).
void InitLogModule();

// For tests: closes the current log (with its closing line) and makes the
// next write open `path` afresh, with the module state of a new process.
void LogRestartForTests(const std::string& path);
// For tests: closes the current log as the exit handler would.
void LogCloseForTests();
