/*
 * Writes text to one process-wide log stream that is opened late. LogWriteLine and LogWrite take
 * the lock, call OpenLog, write and flush; CloseLog adds the closing line and drops the stream.
 * They share one TLogState, and the mutex is recursive because CloseLog and LogBlankLine call
 * other locking functions while they hold it.
 */
#include "config/log.h"

#include <mutex>

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/stream.h"

namespace {
struct TLogState {
    TStreamPtr Stream;
    bool LineEnded = false;
    bool LastLineBlank = false;
    std::string Path = "log.txt";
    bool HandlerRegistered = false;
};

// The program is single-threaded; the lock only keeps the worker threads of
// batch exports from interleaving bytes of two lines.
std::recursive_mutex g_mutex;
// A counter rather than a flag, so nested TLogSilence objects keep the thread silent until the
// last one is gone.
thread_local int t_silenced = 0;
TLogState& State() {
    static TLogState s;
    return s;
}

void RawWrite(const std::string& text) { State().Stream->Write(text.data(), static_cast<int64_t>(text.size())); }

void CloseLog();

void OpenLog() {
    TLogState& s = State();
    if (s.Stream) return;
    InitLogModule();
    s.Stream = TFileStream::Open(s.Path, TOpenMode::Write);
    // After a failed open Stream stays null: the text is dropped and the next write tries again.
    if (!s.Stream) return;
    std::string title = AppTitle() + " - Log File";
    RawWrite(title + "\r\n");
    RawWrite(std::string(title.size(), '=') + "\r\n");
    RawWrite("Created: " + CurrentDateText() + " - " + CurrentTimeText() + "\r\n");
    RawWrite("\r\n");
    s.Stream->Flush();
    s.LineEnded = true;
}

void CloseLog() {
    std::lock_guard lock(g_mutex);
    TLogState& s = State();
    if (!s.Stream) return;
    LogBlankLine();
    LogWriteLine("Closed: " + CurrentDateText() + " - " + CurrentTimeText());
    s.Stream->Flush();
    s.Stream->Close();
    s.Stream.reset();
}
}  // namespace

void InitLogModule() {
    std::lock_guard lock(g_mutex);
    if (State().HandlerRegistered) return;
    State().HandlerRegistered = true;
    AddExitHandler([] { CloseLog(); });
}

TLogSilence::TLogSilence() { ++t_silenced; }
TLogSilence::~TLogSilence() { --t_silenced; }

void LogWriteLine(const std::string& text) {
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    OpenLog();
    TLogState& s = State();
    if (!s.Stream) return;
    RawWrite(text + "\r\n");
    s.Stream->Flush();
    // An empty text makes a blank line only if the line before it was ended. After LogWrite("abc")
    // the first empty line just ends "abc" and the second sets this flag, so LogBlankLine loops
    // twice.
    s.LastLineBlank = s.LineEnded && text.empty();
    s.LineEnded = true;
}

void LogWrite(const std::string& text) {
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    OpenLog();
    TLogState& s = State();
    if (!s.Stream) return;
    RawWrite(text);
    s.Stream->Flush();
    s.LineEnded = false;
    s.LastLineBlank = false;
}

void LogBlankLine() {
    if (t_silenced) return;
    std::lock_guard lock(g_mutex);
    if (!State().Stream) return;
    while (!State().LastLineBlank) LogWriteLine("");
}

void LogRestartForTests(const std::string& path) {
    std::lock_guard lock(g_mutex);
    CloseLog();
    TLogState& s = State();
    s.Path = path;
    // HandlerRegistered stays set, so the exit handler is not registered a second time.
    s.LineEnded = false;
    s.LastLineBlank = false;
}

void LogCloseForTests() { CloseLog(); }
