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
struct NamedKey {
    const char* name;
    int code;
};
constexpr NamedKey kKeyNames[] = {
    {"LEFT", KEY_LEFT},       {"RIGHT", KEY_RIGHT},   {"UP", KEY_UP},         {"DOWN", KEY_DOWN},
    {"PAGEUP", KEY_PAGEUP},   {"PAGEDOWN", KEY_PAGEDOWN}, {"HOME", KEY_HOME}, {"END", KEY_END},
    {"INSERT", KEY_INSERT},   {"DELETE", KEY_DELETE}, {"TAB", KEY_TAB},       {"ESCAPE", KEY_ESCAPE},
    {"ENTER", KEY_ENTER},     {"SPACE", KEY_SPACE},   {"BACKSPACE", KEY_BACKSPACE},
};

// Thrown inside this file only and caught by ParseScript, its one entry
// point: a parsing step states its fault where it finds it.
struct ScriptRefusal {
    std::string what;
};

[[noreturn]] void Fail(int line, const std::string& why) {
    throw ScriptRefusal{"Script line " + std::to_string(line) + ": " + why};
}

uint32_t ParseMs(const std::string& word, int line) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        Fail(line, "\"" + word + "\" is not a number of milliseconds");
    return static_cast<uint32_t>(std::stoul(word));
}

int ParseKey(const std::string& word, int line) {
    int code = KeyCodeByName(word);
    if (code == 0) Fail(line, "unknown key \"" + word + "\"");
    return code;
}

// A whole number of at most 6 digits, with a sign when `sign` allows it.
int ParseInt(const std::string& word, int line, bool sign, const char* what) {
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

MouseButton ParseButton(const std::string& word, int line) {
    if (word == "left") return MouseButton::Left;
    if (word == "middle") return MouseButton::Middle;
    if (word == "right") return MouseButton::Right;
    Fail(line, "unknown mouse button \"" + word + "\" (left, middle or right)");
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

class ScriptDialogs : public DialogService {
public:
    explicit ScriptDialogs(ScriptPlatform& p) : p_(p) {}

    void Notify(const std::string& caption, const std::string& text, bool serious) override {
        Box("notify", caption, text, serious);
    }
    bool Confirm(const std::string& caption, const std::string& text, bool serious) override {
        return Box("confirm", caption, text, serious);
    }
    std::string RequestFile(const std::string& title, const std::string& filter, const std::string& initial,
                            bool save) override {
        std::string path = Path(ScriptCommand::Kind::AnswerFile);
        p_.Print(std::string(save ? "file-save" : "file") + " | " + EscapeDialogText(title) + " | " +
                 EscapeDialogText(filter) + " | " + EscapeDialogText(initial) + " | " +
                 (path.empty() ? "cancel" : EscapeDialogText(path)));
        return path;
    }
    std::string RequestDir(const std::string& title, const std::string& initial) override {
        std::string path = Path(ScriptCommand::Kind::AnswerDir);
        p_.Print("dir | " + EscapeDialogText(title) + " | " + EscapeDialogText(initial) + " | " +
                 (path.empty() ? "cancel" : EscapeDialogText(path)));
        return path;
    }

private:
    bool Box(const char* kind, const std::string& caption, const std::string& text, bool serious) {
        const ScriptCommand* c = p_.TakeAnswer(ScriptCommand::Kind::Answer);
        bool ok = c && c->arg == "ok";
        p_.Print(std::string(kind) + (serious ? " warning | " : " info | ") + EscapeDialogText(caption) + " | " +
                 EscapeDialogText(text) + " | " + (ok ? "ok" : "cancel"));
        return ok;
    }
    std::string Path(ScriptCommand::Kind kind) {
        const ScriptCommand* c = p_.TakeAnswer(kind);
        return c && c->arg != "cancel" ? c->arg : "";
    }
    ScriptPlatform& p_;
};

// Everything the platform wants, it asks the script: a close request comes
// when the script is played out.
class ScriptInput : public KeyStateInput {
public:
    explicit ScriptInput(ScriptPlatform& p) : p_(p) {}
    bool CloseRequested() override { return closeRequested || p_.Finished(); }

private:
    ScriptPlatform& p_;
};

// The installed platform lives until Uninstall: the services it installed refer to it.
std::shared_ptr<ScriptPlatform> g_installed;
}  // namespace

int KeyCodeByName(const std::string& name) {
    const std::string up = UpperCase(name);
    for (const auto& k : kKeyNames)
        if (up == k.name) return k.code;
    if (up.size() == 1 && up[0] >= '0' && up[0] <= '9') return KEY_0 + (up[0] - '0');
    if (up.size() == 1 && up[0] >= 'A' && up[0] <= 'Z') return KEY_A + (up[0] - 'A');
    if (up.size() >= 2 && up.size() <= 3 && up[0] == 'F' &&
        up.find_first_not_of("0123456789", 1) == std::string::npos) {
        int n = std::stoi(up.substr(1));
        if (n >= 1 && n <= 12) return KEY_F1 + n - 1;
    }
    return 0;
}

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
std::vector<ScriptCommand> ParseScriptLines(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::string s = Trim(raw);
        if (s.empty()) continue;
        size_t space = s.find_first_of(" \t");
        std::string word = s.substr(0, space);
        std::string rest = space == std::string::npos ? "" : Trim(s.substr(space));
        ScriptCommand c;
        c.line = line;
        if (word == "answer") {
            if (rest != "ok" && rest != "cancel") Fail(line, "answer takes ok or cancel");
            c.kind = ScriptCommand::Kind::Answer;
            c.arg = rest;
        } else if (word == "answer-file" || word == "answer-dir") {
            if (rest.empty()) Fail(line, word + " takes a path or cancel");
            c.kind = word == "answer-file" ? ScriptCommand::Kind::AnswerFile : ScriptCommand::Kind::AnswerDir;
            c.arg = rest;
        } else if (word == "key") {
            c.kind = ScriptCommand::Kind::Key;
            c.key = ParseKey(rest, line);
        } else if (word == "hold") {
            size_t sp = rest.find_first_of(" \t");
            if (sp == std::string::npos) Fail(line, "hold takes a key and milliseconds");
            c.kind = ScriptCommand::Kind::Hold;
            c.key = ParseKey(rest.substr(0, sp), line);
            c.ms = ParseMs(Trim(rest.substr(sp)), line);
        } else if (word == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            c.ms = ParseMs(rest, line);
        } else if (word == "texts") {
            if (!rest.empty()) Fail(line, "texts takes nothing");
            c.kind = ScriptCommand::Kind::Texts;
        } else if (word == "mouse-move" || word == "resize") {
            const std::vector<std::string> w = Words(rest);
            if (w.size() != 2) Fail(line, word + (word == "resize" ? " takes a width and a height" : " takes X and Y"));
            c.kind = ScriptCommand::Kind::Event;
            if (word == "resize") {
                c.event.kind = InputEvent::Kind::Resize;
                c.event.width = ParseInt(w[0], line, false, "a width in pixels");
                c.event.height = ParseInt(w[1], line, false, "a height in pixels");
                if (c.event.width == 0 || c.event.height == 0) Fail(line, "a window of no pixels");
            } else {
                c.event.kind = InputEvent::Kind::MouseMove;
                c.event.x = ParseInt(w[0], line, true, "a pixel position");
                c.event.y = ParseInt(w[1], line, true, "a pixel position");
            }
        } else if (word == "mouse-down" || word == "mouse-up") {
            c.kind = ScriptCommand::Kind::Event;
            c.event.kind = word == "mouse-down" ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            c.event.button = ParseButton(rest, line);
        } else if (word == "wheel") {
            c.kind = ScriptCommand::Kind::Event;
            c.event.kind = InputEvent::Kind::Wheel;
            c.event.steps = ParseInt(rest, line, true, "a number of wheel notches");
        } else if (word == "screenshot") {
            if (rest.empty()) Fail(line, "screenshot takes a path");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.arg = rest;
        } else {
            Fail(line, "unknown command \"" + word + "\"");
        }
        commands.push_back(c);
    }
    return commands;
}
}  // namespace

Outcome<std::vector<ScriptCommand>> ParseScript(const std::string& text) {
    try {
        return ParseScriptLines(text);
    } catch (const ScriptRefusal& r) {
        return Outcome<std::vector<ScriptCommand>>::Fail(r.what);
    }
}

ScriptPlatform::ScriptPlatform(std::vector<ScriptCommand> commands, std::function<void(const std::string&)> out)
    : commands_(std::move(commands)), out_(std::move(out)) {
    dialogs_ = std::make_shared<ScriptDialogs>(*this);
    input_ = std::make_shared<ScriptInput>(*this);
    video_ = std::make_shared<SoftwareVideo>();
}

void ScriptPlatform::Install(const std::shared_ptr<ScriptPlatform>& platform) {
    g_installed = platform;
    SetDialogService(platform->dialogs_);
    SetInputDevice(platform->input_);
    SetVideoDevice(platform->video_);
    std::weak_ptr<ScriptPlatform> weak = platform;
    SetClockHooks([weak] { auto p = weak.lock(); return p ? p->Now() : 0u; },
                  [weak](uint32_t ms) {
                      if (auto p = weak.lock()) p->Sleep(ms);
                  });
    // A scripted run starts no program: it prints what it would start.
    SetProgramRunnerHook([weak](const std::vector<std::string>& argv, bool detach) -> Outcome<int> {
        std::string line = detach ? "start detached" : "start";
        for (const std::string& a : argv) line += " | " + EscapeDialogText(a);
        if (auto p = weak.lock()) p->Print(line);
        return 0;
    });
}

void ScriptPlatform::Uninstall() {
    g_installed.reset();
    SetDialogService(nullptr);
    SetInputDevice(nullptr);
    SetVideoDevice(nullptr);
    SetClockHooks(nullptr, nullptr);
    SetProgramRunnerHook(nullptr);
}

void ScriptPlatform::Print(const std::string& line) {
    if (out_) {
        out_(line);
    } else {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
}

const ScriptCommand* ScriptPlatform::TakeAnswer(ScriptCommand::Kind kind) {
    if (next_ < commands_.size() && commands_[next_].kind == kind) return &commands_[next_++];
    return nullptr;
}

bool ScriptPlatform::Finished() const {
    return next_ >= commands_.size() && !tapped_ && !held_ && !waiting_;
}

void ScriptPlatform::Sleep(uint32_t ms) {
    now_ += ms;
    Play();
}

void ScriptPlatform::Play() {
    if (tapped_) {
        input_->Release(tapped_);
        tapped_ = 0;
    }
    if (held_) {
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
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case ScriptCommand::Kind::Screenshot:
                Screenshot(c);
                break;
            case ScriptCommand::Kind::Texts:
                PrintTexts();
                break;
            case ScriptCommand::Kind::Event: {
                InputEvent e = c.event;
                if (e.kind == InputEvent::Kind::MouseMove) {
                    pointerX_ = e.x;
                    pointerY_ = e.y;
                } else if (e.kind != InputEvent::Kind::Resize) {
                    e.x = pointerX_;
                    e.y = pointerY_;
                }
                input_->PushEvent(e);
                return;
            }
            case ScriptCommand::Kind::Answer:
            case ScriptCommand::Kind::AnswerFile:
            case ScriptCommand::Kind::AnswerDir:
                std::fprintf(stderr, "Script line %d: no dialog took this answer\n", c.line);
                break;
            case ScriptCommand::Kind::Key:
                input_->Press(c.key);
                tapped_ = c.key;
                return;
            case ScriptCommand::Kind::Hold:
                input_->Press(c.key);
                held_ = c.key;
                holdEnd_ = now_ + c.ms;
                return;
            case ScriptCommand::Kind::Wait:
                if (c.ms == 0) break;
                waiting_ = true;
                waitEnd_ = now_ + c.ms;
                return;
        }
    }
}

void ScriptPlatform::PrintTexts() {
    for (const std::string& text : video_->ShownTexts()) Print("text | " + EscapeDialogText(text));
}

void ScriptPlatform::Screenshot(const ScriptCommand& c) {
    const PixmapPtr& frame = video_->ShownFrame();
    if (!frame) {
        std::fprintf(stderr, "Script line %d: no frame shown yet for %s\n", c.line, c.arg.c_str());
        return;
    }
    if (!SaveScreenshot(*frame, c.arg).ok()) std::fprintf(stderr, "Script line %d: cannot write %s\n", c.line, c.arg.c_str());
}

namespace {

// A script is a few hundred lines; a megabyte is far beyond any real one and
// keeps a wrong path (a device, a huge file) from being read into memory.
constexpr int64_t kMaxScriptBytes = int64_t{1} << 20;

// The script's text. Only a regular file is read: /dev/zero would never end
// and a directory would read as an empty script.
Outcome<std::string> ReadScriptFile(const std::string& path) {
    using R = Outcome<std::string>;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return R::Fail("Cannot read the script file " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::Fail("The script file " + path + " is not a regular file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (static_cast<int64_t>(text.size()) > kMaxScriptBytes) break;
    }
    ::close(fd);
    if (static_cast<int64_t>(text.size()) > kMaxScriptBytes)
        return R::Fail("The script file " + path + " is larger than 1 MiB");
    return text;
}

}  // namespace

Outcome<std::shared_ptr<ScriptPlatform>> InitScriptPlatform(const std::string& path) {
    const std::string text = QUILL_TRY(ReadScriptFile(path));
    auto platform = std::make_shared<ScriptPlatform>(QUILL_TRY(ParseScript(text)));
    ScriptPlatform::Install(platform);
    return platform;
}
