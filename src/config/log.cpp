/*
 * Writes text to one log stream kept in a function-local state. The write calls check the thread's
 * silence counter, take the lock, open the file if none is open, and flush after writing. These
 * calls nest under the lock: a write opens the log, opening registers the exit handler, and
 * closing writes its last lines through the public functions, so the mutex has to be recursive.
 */
#include "config/log.h"

#include <mutex>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/stream.h"

namespace {
struct LogState {
    StreamPtr stream;
    bool lineEnded = false;
    bool lastLineBlank = false;
    std::string path = "log.txt";
    bool handlerRegistered = false;
};

// The program is single-threaded; the lock only keeps the worker threads of
// batch exports from interleaving bytes of two lines.
std::recursive_mutex g_mutex;
// A depth rather than a flag, so nested LogSilence objects keep the thread silent until the last
// one is gone.
thread_local int t_silenced = 0;
LogState& State() {
    static LogState s;
    return s;
}

void RawWrite(const std::string& text) {
    State().stream->Write(text.data(), static_cast<int64_t>(text.size()));
}

void CloseLog();

void OpenLog() {
    LogState& s = State();
    if (s.stream) return;
    InitLogModule();
    s.stream = FileStream::Open(s.path, OpenMode::Write);
    // The caller then drops its text, and the next write tries to open again.
    if (!s.stream) return;
    std::string title = AppTitle() + " - Log File";
    RawWrite(title + "\r\n");
    RawWrite(std::string(title.size(), '=') + "\r\n");
    RawWrite("Created: " + CurrentDateText() + " - " + CurrentTimeText() + "\r\n");
    RawWrite("\r\n");
    s.stream->Flush();
    s.lineEnded = true;
}

void CloseLog() {
    std::lock_guard lock(g_mutex);
    LogState& s = State();
    if (!s.stream) return;
    LogBlankLine();
    LogWriteLine("Closed: " + CurrentDateText() + " - " + CurrentTimeText());
    s.stream->Flush();
    s.stream->Close();
    s.stream.reset();
}
}  // namespace

void InitLogModule() {
    std::lock_guard lock(g_mutex);
    if (State().handlerRegistered) return;
    State().handlerRegistered = true;
    AddExitHandler([] { CloseLog(); });
}

LogSilence::LogSilence() { ++t_silenced; }
LogSilence::~LogSilence() { --t_silenced; }

void LogWriteLine(const std::string& text) {
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    OpenLog();
    LogState& s = State();
    if (!s.stream) return;
    RawWrite(text + "\r\n");
    s.stream->Flush();
    // After a partial "abc" an empty text merely ends that line, so it does not count as blank.
    s.lastLineBlank = s.lineEnded && text.empty();
    s.lineEnded = true;
}

void LogWrite(const std::string& text) {
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    OpenLog();
    LogState& s = State();
    if (!s.stream) return;
    RawWrite(text);
    s.stream->Flush();
    s.lineEnded = false;
    s.lastLineBlank = false;
}

void LogBlankLine() {
    // Under silence LogWriteLine drops its text and lastLineBlank would stay false, so the loop
    // below would not end.
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    if (!State().stream) return;
    while (!State().lastLineBlank) LogWriteLine("");
}

void LogRestartForTests(const std::string& path) {
    std::lock_guard lock(g_mutex);
    CloseLog();
    LogState& s = State();
    s.path = path;
    s.lineEnded = false;
    s.lastLineBlank = false;
}

void LogCloseForTests() { CloseLog(); }
