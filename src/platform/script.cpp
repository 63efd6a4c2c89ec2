/*
 * Runs the program from a text script instead of a display, a keyboard and a real clock.
 * InitScriptPlatform reads the file, parses all of it into a command list and installs the dialog,
 * input, video, clock and program-start services. After that the program drives the script: its
 * sleeps advance the virtual time and call Play, which carries out commands until one needs the
 * program to react or time to pass. Dialogs take their answers from the same list through the
 * shared position next_, so the order of the lines decides which dialog gets which answer.
 */
#include "platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/screenshot.h"
#include "platform/process.h"

namespace {
struct TNamedKey {
    const char* name;
    int Code;
};
// Names must be in upper case, because KeyCodeByName converts its argument to upper case before
// comparing.
constexpr TNamedKey kKeyNames[] = {
    {"LEFT", KEY_LEFT},     {"RIGHT", KEY_RIGHT},   {"UP", KEY_UP},
    {"DOWN", KEY_DOWN},     {"PAGEUP", KEY_PAGEUP}, {"PAGEDOWN", KEY_PAGEDOWN},
    {"HOME", KEY_HOME},     {"END", KEY_END},       {"INSERT", KEY_INSERT},
    {"DELETE", KEY_DELETE}, {"TAB", KEY_TAB},       {"ESCAPE", KEY_ESCAPE},
    {"ENTER", KEY_ENTER},   {"SPACE", KEY_SPACE},   {"BACKSPACE", KEY_BACKSPACE},
};

// Thrown inside this file only and caught by ParseScript, its one entry
// point: a parsing step states its fault where it finds it.
struct TScriptRefusal {
    std::string What;
};

// Being [[noreturn]], it lets a function such as ParseButton end in this call without returning a
// value.
[[noreturn]] void Fail(int line, const std::string& why) {
    throw TScriptRefusal{"Script line " + std::to_string(line) + ": " + why};
}

uint32_t ParseMs(const std::string& word, int line) {
    // Nine digits at most keep the value to 999999999, which fits 32 bits and stays below 2^31, as
    // the signed time comparisons in Play require.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        Fail(line, "\"" + word + "\" is not a number of milliseconds");
    return static_cast<uint32_t>(std::stoul(word));
}

int ParseKey(const std::string& word, int line) {
    int code = KeyCodeByName(word);
    // Code 0 stands for "no such key"; Play likewise uses 0 in tapped_ and held_ for "none".
    if (code == 0) Fail(line, "unknown key \"" + word + "\"");
    return code;
}

// A whole number of at most 6 digits, with a sign when `sign` allows it.
int ParseInt(const std::string& word, int line, bool sign, const char* what) {
    // Index of the first digit: 1 for "-12", 0 for "12". A lone "-" has no digits after it and is
    // refused here, before std::stoi could throw an exception that ParseScript does not catch.
    const size_t digits = !word.empty() && sign && word[0] == '-' ? 1 : 0;
    if (word.size() <= digits || word.size() - digits > 6 ||
        word.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(line, "\"" + word + "\" is not " + what);
    return std::stoi(word);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TMouseButton ParseButton(const std::string& word, int line) {
    if (word == "left") return TMouseButton::Left;
    if (word == "middle") return TMouseButton::Middle;
    if (word == "right") return TMouseButton::Right;
    Fail(line, "unknown mouse button \"" + word + "\" (left, middle or right)");
}

// "\r" counts as blank so that scripts with CRLF line ends parse; std::getline removes just the
// "\n".
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Answers a dialog at once from the script and prints a line recording it. When the next command
// is not an answer of the fitting kind, the dialog counts as cancelled and the script position
// stays where it is.
class TScriptDialogs : public TDialogService {
public:
    explicit TScriptDialogs(TScriptPlatform& p) : p_(p) {}

    // A notice also uses up an "answer" command that stands next. A notice followed by a question
    // therefore needs two answers; with just one, the question is cancelled.
    void Notify(const std::string& caption, const std::string& text, bool serious) override {
        Box("notify", caption, text, serious);
    }
    bool Confirm(const std::string& caption, const std::string& text, bool serious) override {
        return Box("confirm", caption, text, serious);
    }
    std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                            bool save) override {
        std::string path = Path(TScriptCommand::TKind::AnswerFile);
        p_.Print(std::string(save ? "file-save" : "file") + " | " + EscapeDialogText(title) + " | " +
                 EscapeDialogText(filter) + " | " + EscapeDialogText(initial) + " | " +
                 (path.empty() ? "cancel" : EscapeDialogText(path)));
        return path;
    }
    std::string RequestDir(const std::string& title, const std::string& initial) override {
        std::string path = Path(TScriptCommand::TKind::AnswerDir);
        p_.Print("dir | " + EscapeDialogText(title) + " | " + EscapeDialogText(initial) + " | " +
                 (path.empty() ? "cancel" : EscapeDialogText(path)));
        return path;
    }

private:
    bool Box(const char* kind, const std::string& caption, const std::string& text, bool serious) {
        const TScriptCommand* c = p_.TakeAnswer(TScriptCommand::TKind::Answer);
        bool ok = c && c->Arg == "ok";
        p_.Print(std::string(kind) + (serious ? " warning | " : " info | ") + EscapeDialogText(caption) + " | " +
                 EscapeDialogText(text) + " | " + (ok ? "ok" : "cancel"));
        return ok;
    }
    std::string Path(TScriptCommand::TKind kind) {
        const TScriptCommand* c = p_.TakeAnswer(kind);
        // An explicit cancel and a missing answer both give an empty path, which the callers print
        // as "cancel".
        return c && c->Arg != "cancel" ? c->Arg : "";
    }
    // A plain reference, since the platform owns this service through a shared pointer; an owning
    // pointer back would keep both alive for good.
    TScriptPlatform& p_;
};

// Everything the platform wants, it asks the script: a close request comes
// when the script is played out.
class TScriptInput : public TKeyStateInput {
public:
    explicit TScriptInput(TScriptPlatform& p) : p_(p) {}
    bool CloseRequested() override { return closeRequested_ || p_.Finished(); }

private:
    TScriptPlatform& p_;
};

// The installed platform lives until Uninstall: the services it installed refer to it.
std::shared_ptr<TScriptPlatform> g_installed;
}  // namespace

int KeyCodeByName(const std::string& name) {
    const std::string up = UpperCase(name);
    for (const auto& k : kKeyNames)
        if (up == k.name) return k.Code;
    // Digits, letters and function keys are counted from the first code of their range, so each
    // range must be consecutive: "7" gives KEY_0 + 7.
    if (up.size() == 1 && up[0] >= '0' && up[0] <= '9') return KEY_0 + (up[0] - '0');
    if (up.size() == 1 && up[0] >= 'A' && up[0] <= 'Z') return KEY_A + (up[0] - 'A');
    // "F" alone was already taken as a letter. The length limit leaves std::stoi one or two
    // digits: "F5" gives KEY_F1 + 4, while "F13" falls out of the range and gives 0.
    if (up.size() >= 2 && up.size() <= 3 && up[0] == 'F' &&
        up.find_first_not_of("0123456789", 1) == std::string::npos) {
        int n = std::stoi(up.substr(1));
        if (n >= 1 && n <= 12) return KEY_F1 + n - 1;
    }
    return 0;
}

// Keeps a dialog text on one output line. The backslash is escaped as well, so a real line break
// and a typed backslash followed by "n" stay distinguishable.
std::string EscapeDialogText(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default: out += ch;
        }
    }
    return out;
}

namespace {
std::vector<TScriptCommand> ParseScriptLines(const std::string& text) {
    std::vector<TScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // A "#" starts a comment wherever it stands, so no argument, not even a path, can contain
        // one.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::string s = Trim(raw);
        if (s.empty()) continue;
        size_t space = s.find_first_of(" \t");
        std::string word = s.substr(0, space);
        // Blanks inside the rest are kept, so "answer-file /tmp/my map" yields the path "/tmp/my
        // map".
        std::string rest = space == std::string::npos ? "" : Trim(s.substr(space));
        TScriptCommand c;
        // Kept in the command because some faults show up only during play and their messages name
        // the line too.
        c.Line = line;
        if (word == "answer") {
            if (rest != "ok" && rest != "cancel") Fail(line, "answer takes ok or cancel");
            c.kind = TScriptCommand::TKind::Answer;
            c.Arg = rest;
        } else if (word == "answer-file" || word == "answer-dir") {
            if (rest.empty()) Fail(line, word + " takes a path or cancel");
            c.kind = word == "answer-file" ? TScriptCommand::TKind::AnswerFile : TScriptCommand::TKind::AnswerDir;
            c.Arg = rest;
        } else if (word == "key") {
            c.kind = TScriptCommand::TKind::Key;
            c.key = ParseKey(rest, line);
        } else if (word == "hold") {
            size_t sp = rest.find_first_of(" \t");
            if (sp == std::string::npos) Fail(line, "hold takes a key and milliseconds");
            c.kind = TScriptCommand::TKind::Hold;
            c.key = ParseKey(rest.substr(0, sp), line);
            c.Ms = ParseMs(Trim(rest.substr(sp)), line);
        } else if (word == "wait") {
            c.kind = TScriptCommand::TKind::Wait;
            c.Ms = ParseMs(rest, line);
        } else if (word == "texts") {
            if (!rest.empty()) Fail(line, "texts takes nothing");
            c.kind = TScriptCommand::TKind::Texts;
        } else if (word == "mouse-move" || word == "resize") {
            const std::vector<std::string> w = Words(rest);
            if (w.size() != 2) Fail(line, word + (word == "resize" ? " takes a width and a height" : " takes X and Y"));
            c.kind = TScriptCommand::TKind::Event;
            if (word == "resize") {
                c.event.kind = TInputEvent::TKind::Resize;
                c.event.width = ParseInt(w[0], line, false, "a width in pixels");
                c.event.height = ParseInt(w[1], line, false, "a height in pixels");
                // ParseInt without a sign still accepts 0, so an empty window has to be refused
                // separately.
                if (c.event.width == 0 || c.event.height == 0) Fail(line, "a window of no pixels");
            } else {
                c.event.kind = TInputEvent::TKind::MouseMove;
                c.event.x = ParseInt(w[0], line, true, "a pixel position");
                c.event.y = ParseInt(w[1], line, true, "a pixel position");
            }
        } else if (word == "mouse-down" || word == "mouse-up") {
            c.kind = TScriptCommand::TKind::Event;
            c.event.kind = word == "mouse-down" ? TInputEvent::TKind::MouseDown : TInputEvent::TKind::MouseUp;
            c.event.button = ParseButton(rest, line);
        } else if (word == "wheel") {
            c.kind = TScriptCommand::TKind::Event;
            c.event.kind = TInputEvent::TKind::Wheel;
            c.event.Steps = ParseInt(rest, line, true, "a number of wheel notches");
        } else if (word == "screenshot") {
            if (rest.empty()) Fail(line, "screenshot takes a path");
            c.kind = TScriptCommand::TKind::Screenshot;
            c.Arg = rest;
        } else {
            Fail(line, "unknown command \"" + word + "\"");
        }
        commands.push_back(c);
    }
    return commands;
}
}  // namespace

// The first fault ends the parse and its message replaces the whole list, so a script with a
// mistake near its end does not run in part.
TOutcome<std::vector<TScriptCommand>> ParseScript(const std::string& text) {
    try {
        return ParseScriptLines(text);
    } catch (const TScriptRefusal& r) {
        return TOutcome<std::vector<TScriptCommand>>::Fail(r.What);
    }
}

// The dialog and input services store a reference to this object, so it must stay at its address
// for as long as they are in use.
TScriptPlatform::TScriptPlatform(std::vector<TScriptCommand> commands, std::function<void(const std::string&)> out)
    : commands_(std::move(commands)), out_(std::move(out)) {
    dialogs_ = std::make_shared<TScriptDialogs>(*this);
    input_ = std::make_shared<TScriptInput>(*this);
    video_ = std::make_shared<TSoftwareVideo>();
}

void TScriptPlatform::Install(const std::shared_ptr<TScriptPlatform>& platform) {
    g_installed = platform;
    SetDialogService(platform->dialogs_);
    SetInputDevice(platform->input_);
    SetVideoDevice(platform->video_);
    // The hooks live in globals of process.cpp; a weak pointer keeps them from prolonging the
    // platform's life. Once it is gone, the clock reads 0 and a sleep does nothing.
    std::weak_ptr<TScriptPlatform> weak = platform;
    SetClockHooks(
        [weak] {
            auto p = weak.lock();
            return p ? p->Now() : 0u;
        },
        [weak](uint32_t ms) {
            if (auto p = weak.lock()) p->Sleep(ms);
        });
    // A scripted run starts no program: it prints what it would start.
    SetProgramRunnerHook([weak](const std::vector<std::string>& argv, bool detach) -> TOutcome<int> {
        std::string line = detach ? "start detached" : "start";
        for (const std::string& a : argv) line += " | " + EscapeDialogText(a);
        if (auto p = weak.lock()) p->Print(line);
        // Reports success whatever argv holds, so the caller goes on as if the program had been
        // started.
        return 0;
    });
}

void TScriptPlatform::Uninstall() {
    g_installed.reset();
    SetDialogService(nullptr);
    SetInputDevice(nullptr);
    SetVideoDevice(nullptr);
    SetClockHooks(nullptr, nullptr);
    SetProgramRunnerHook(nullptr);
}

void TScriptPlatform::Print(const std::string& line) {
    if (out_) {
        out_(line);
    } else {
        std::fputs((line + "\n").c_str(), stdout);
        // Flushed line by line so that the record keeps its order beside the messages on stderr
        // and survives an abrupt end.
        std::fflush(stdout);
    }
}

// Looks at the next command and no further. For "key ENTER" followed by "answer ok", Play presses
// the key and returns with next_ on the answer; a dialog the program opens in response then takes
// it. The pointer leads into commands_, so the list must not change while it is in use.
const TScriptCommand* TScriptPlatform::TakeAnswer(TScriptCommand::TKind kind) {
    if (next_ < commands_.size() && commands_[next_].kind == kind) return &commands_[next_++];
    return nullptr;
}

// A key still down or a wait still running keeps the script unfinished, so the close request does
// not cut off its last command.
bool TScriptPlatform::Finished() const { return next_ >= commands_.size() && !tapped_ && !held_ && !waiting_; }

// Returns without real delay. Virtual time moves here, so a program that polls the clock without
// sleeping sees it stand still.
void TScriptPlatform::Sleep(uint32_t ms) {
    now_ += ms;
    Play();
}

// Continues the script from where the last call stopped. At most one of tapped_, held_ and
// waiting_ is set between calls, because setting any of them returns at once and all are cleared
// before the next command is read.
void TScriptPlatform::Play() {
    // A tapped key stays down from one sleep to the next, which gives the program a chance to see
    // it pressed.
    if (tapped_) {
        input_->Release(tapped_);
        tapped_ = 0;
    }
    if (held_) {
        // The signed difference stays right when the 32-bit time wraps: now_ = 5 and holdEnd_ =
        // 4294967290 differ by 11, so the hold is over.
        if (static_cast<int32_t>(now_ - holdEnd_) >= 0) {
            input_->Release(held_);
            held_ = 0;
        } else {
            input_->Hold(held_);  // still held, even after FlushKeys
            return;
        }
    }
    if (waiting_) {
        if (static_cast<int32_t>(now_ - waitEnd_) < 0) return;
        waiting_ = false;
    }
    while (next_ < commands_.size()) {
        // next_ moves on before the command runs, so the command after this one is what a dialog
        // finds when Play has returned.
        const TScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case TScriptCommand::TKind::Screenshot: Screenshot(c); break;
            case TScriptCommand::TKind::Texts: PrintTexts(); break;
            case TScriptCommand::TKind::Event: {
                TInputEvent e = c.event;
                // Buttons and the wheel carry no position in the script and get that of the last
                // move: after "mouse-move 10 20", "mouse-down left" arrives at (10, 20).
                if (e.kind == TInputEvent::TKind::MouseMove) {
                    pointerX_ = e.x;
                    pointerY_ = e.y;
                } else if (e.kind != TInputEvent::TKind::Resize) {
                    e.x = pointerX_;
                    e.y = pointerY_;
                }
                input_->PushEvent(e);
                // One event per call, so the program can handle it before the script goes on.
                return;
            }
            case TScriptCommand::TKind::Answer:
            case TScriptCommand::TKind::AnswerFile:
            case TScriptCommand::TKind::AnswerDir:
                // An answer reached here was not taken by a dialog in time. It is reported and
                // skipped, so it cannot block the commands behind it.
                std::fprintf(stderr, "Script line %d: no dialog took this answer\n", c.Line);
                break;
            case TScriptCommand::TKind::Key:
                input_->Press(c.key);
                tapped_ = c.key;
                return;
            case TScriptCommand::TKind::Hold:
                input_->Press(c.key);
                held_ = c.key;
                // A hold of 100 ms begun at time 50 ends at the first sleep that brings the time
                // to 150 or later, so long sleeps lengthen it.
                holdEnd_ = now_ + c.Ms;
                return;
            case TScriptCommand::TKind::Wait:
                // A wait of 0 does not give control back to the program; the next command follows
                // in the same call.
                if (c.Ms == 0) break;
                waiting_ = true;
                waitEnd_ = now_ + c.Ms;
                return;
        }
    }
}

void TScriptPlatform::PrintTexts() {
    for (const std::string& text : video_->ShownTexts()) Print("text | " + EscapeDialogText(text));
}

void TScriptPlatform::Screenshot(const TScriptCommand& c) {
    const TPixmapPtr& frame = video_->ShownFrame();
    // Happens when the command comes before the program has shown anything. Like a failed write
    // below, it leaves a message on stderr and the script continues.
    if (!frame) {
        std::fprintf(stderr, "Script line %d: no frame shown yet for %s\n", c.Line, c.Arg.c_str());
        return;
    }
    if (!SaveScreenshot(*frame, c.Arg).ok())
        std::fprintf(stderr, "Script line %d: cannot write %s\n", c.Line, c.Arg.c_str());
}

namespace {

// A script is a few hundred lines; a megabyte is far beyond any real one and
// keeps a wrong path (a device, a huge file) from being read into memory.
constexpr int64_t kMaxScriptBytes = int64_t{1} << 20;

// The script's text. Only a regular file is read: /dev/zero would never end
// and a directory would read as an empty script.
TOutcome<std::string> ReadScriptFile(const std::string& path) {
    using TR = TOutcome<std::string>;
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the file type check
    // then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return TR::Fail("Cannot read the script file " + path);
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file tested is the one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TR::Fail("The script file " + path + " is not a regular file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The size is counted while reading, so a file that grows meanwhile is stopped too, at
        // most one buffer past the limit. Exactly 1 MiB is still accepted.
        if (static_cast<int64_t>(text.size()) > kMaxScriptBytes) break;
    }
    ::close(fd);
    if (static_cast<int64_t>(text.size()) > kMaxScriptBytes)
        return TR::Fail("The script file " + path + " is larger than 1 MiB");
    return text;
}

}  // namespace

// Reading and parsing both come before Install, so a failure in either leaves the current services
// in place. No command is carried out yet; the first sleep starts the script.
TOutcome<std::shared_ptr<TScriptPlatform>> InitScriptPlatform(const std::string& path) {
    const std::string text = QUILL_TRY(ReadScriptFile(path));
    auto platform = std::make_shared<TScriptPlatform>(QUILL_TRY(ParseScript(text)));
    TScriptPlatform::Install(platform);
    return platform;
}
