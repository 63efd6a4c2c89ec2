// The scripted platform: dialogs answered, keys pressed and screenshots taken
// from a script file, a virtual clock, and a drawing layer that draws into a
// pixmap, so that a whole run needs no display and gives the same result
// every time. Chosen when the environment variable QUILLMAP_SCRIPT names the
// script (InitPlatform, platform_init.h).
//
// Script: one command a line; "#" starts a comment; blank lines are ignored.
//   answer ok | answer cancel     the next message box (a Notify takes either)
//   answer-file PATH | answer-file cancel   the next file requester
//   answer-dir PATH | answer-dir cancel     the next directory requester
//   key NAME        hit and down at the next loop iteration, released after it
//   hold NAME MS    hit, then down for MS milliseconds of the program's clock
//   wait MS         let MS milliseconds pass (iterations go on)
//   screenshot PATH the frame last shown, as a PNG file
//   texts           prints "text | T" for each text T of the frame last shown
//   mouse-move X Y  the pointer moves to window pixel (X, Y)
//   mouse-down B | mouse-up B   button B (left, middle, right) at the pointer
//   wheel N         N notches of the wheel at the pointer (negative: towards the user)
//   resize W H      the user resizes the window to W × H pixels
// A program the run would start (RunProgram, process.h) is not started:
//   start | ARG0 | ARG1 ...  (start detached for one that runs on its own)
// Key names (any case): Left Right Up Down PageUp PageDown Home End Insert
// Delete Tab Escape Enter Space Backspace, F1 to F12, 0 to 9, A to Z.
// The pointer starts at (0, 0). Each pointer and window command is one
// event at the next loop iteration, as a key is.
//
// A dialog takes the answer command at the front of the unplayed script
// when it is of its kind; otherwise it counts as cancelled and takes
// nothing. Every dialog shown prints one line to standard output, fields
// separated by " | ", line breaks, tabs and backslashes escaped as \n, \t, \\:
//   notify info | CAPTION | TEXT | ok          (warning instead of info when serious;
//   confirm warning | CAPTION | TEXT | cancel   the answer given: ok or cancel)
//   file | TITLE | FILTER | INITIAL | PATH      (file-save for a save requester;
//   dir | TITLE | INITIAL | PATH                 cancel for no path)
//
// Time: the clock starts at 0 and moves only by sleeps (SleepMs) and frame
// waits (Flip sleeps 1000 ÷ hz ms). Every sleep ends one loop iteration: it
// releases the keys of "key" commands, ends a hold or a wait whose time is
// up, and then plays commands (screenshots and stray answers at once) up to
// the next key, hold or wait. A frame shown in the middle of an iteration
// (a notice drawn before an export) is such a sleep too, so a screenshot of
// the frame after an export command wants a "wait" before it. When the
// script is played out and no key is down any more, the platform reports a
// close request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/software_video.h"

struct TScriptCommand {
    enum class TKind { Answer, AnswerFile, AnswerDir, Key, Hold, Wait, Screenshot, Texts, Event };
    TKind kind = TKind::Wait;
    std::string Arg;  // answer ("ok", "cancel", a path) or screenshot path
    int key = 0;
    TInputEvent event;  // of Kind::Event; a button's or the wheel's position is the pointer's then
    uint32_t Ms = 0;
    int Line = 0;
};

// The commands, or the reason naming the line ("Script line n: ...") of an
// unknown command, key or number.
TOutcome<std::vector<TScriptCommand>> ParseScript(const std::string& text);
// Virtual-key code of a key name, 0 when unknown.
int KeyCodeByName(const std::string& name);
// Escapes line breaks, tabs and backslashes for a dialog line.
std::string EscapeDialogText(const std::string& text);

class TScriptPlatform {
public:
    // out receives each dialog line (without the line break); by default
    // they go to standard output.
    explicit TScriptPlatform(std::vector<TScriptCommand> commands,
                             std::function<void(const std::string&)> out = nullptr);

    // Makes this the dialog service, input device, drawing layer and clock.
    static void Install(const std::shared_ptr<TScriptPlatform>& platform);
    // Restores the defaults (for tests).
    static void Uninstall();

    uint32_t Now() const { return now_; }
    // Advances the clock and plays the script (one loop iteration ends).
    void Sleep(uint32_t ms);
    bool Finished() const;

    const std::shared_ptr<TDialogService>& dialogs() const { return dialogs_; }
    const std::shared_ptr<TKeyStateInput>& input() const { return input_; }
    const std::shared_ptr<TSoftwareVideo>& video() const { return video_; }

    // For the dialogs: the answer command at the front of the script, when of this kind.
    const TScriptCommand* TakeAnswer(TScriptCommand::TKind kind);
    void Print(const std::string& line);

private:
    void Play();
    void Screenshot(const TScriptCommand& c);
    void PrintTexts();

    std::vector<TScriptCommand> commands_;
    size_t next_ = 0;
    std::function<void(const std::string&)> out_;
    uint32_t now_ = 0;
    int tapped_ = 0;  // key of a "key" command, released at the next sleep
    int held_ = 0;    // key of a "hold" command
    uint32_t holdEnd_ = 0, waitEnd_ = 0;
    bool waiting_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    std::shared_ptr<TDialogService> dialogs_;
    std::shared_ptr<TKeyStateInput> input_;
    std::shared_ptr<TSoftwareVideo> video_;
};

// Reads and parses the script file and installs a ScriptPlatform for it.
// Fails naming the file when it cannot be read, is not a regular file or
// holds more than 1 MiB, or naming the line when it cannot be parsed.
TOutcome<std::shared_ptr<TScriptPlatform>> InitScriptPlatform(const std::string& path);
