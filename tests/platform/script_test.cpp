/*
 * Runs scripts against the platform that stands in for a real window, keyboard and dialogs. A
 * script is parsed into commands, and an installed platform plays them as the program flips or
 * sleeps, which also moves a virtual clock, so the expected times are exact. Dialogs take their
 * answers from the script and report one line each. Once the script is used up, the platform asks
 * the program to close. The platform is global, so each test that installs one must uninstall it
 * before the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/platform_init.h"
#include "platform/process.h"
#include "platform/script.h"
#include "test_support.h"

namespace {
// Installs a script for one scope and collects the lines it reports. The callback holds this
// object's address, so the object must stay where it was built; the destructor takes the platform
// out again even when an ASSERT leaves the test early.
struct TInstalled {
    std::vector<std::string> Lines;
    std::shared_ptr<TScriptPlatform> Platform;
    explicit TInstalled(const std::string& script) {
        Platform = std::make_shared<TScriptPlatform>(ParseScript(script).value(),
                                                     [this](const std::string& l) { Lines.push_back(l); });
        TScriptPlatform::Install(Platform);
    }
    ~TInstalled() { TScriptPlatform::Uninstall(); }
};

// A loop shaped like the viewer's: draw and flip (60 Hz) when asked to,
// otherwise sleep 50 ms; then poll the keys. Returns one line per iteration
// in which something happened: "time: keys hit / keys down".
std::vector<std::string> RunLoop(const std::vector<int>& keys, int maxIterations = 1000) {
    std::vector<std::string> log;
    bool redraw = true;
    Video().Open(32, 16, 0, 60);
    // The limit ends the loop even if the close request never comes.
    for (int i = 0; i < maxIterations; ++i) {
        if (redraw) {
            Video().Clear();
            Video().Flip();
            redraw = false;
        } else {
            SleepMs(50);
        }
        std::string hit, down;
        // Keys are polled after the flip or sleep, because those calls are what play the script
        // and press the keys.
        for (int k : keys) {
            if (KeyHit(k)) hit += std::to_string(k) + " ";
            if (KeyDown(k)) down += std::to_string(k) + " ";
        }
        if (!hit.empty() || !down.empty()) log.push_back(std::to_string(Millisecs()) + ": " + hit + "/ " + down);
        // A hit makes the next iteration a 16 ms frame instead of a 50 ms sleep, which shapes the
        // times the tests expect.
        if (!hit.empty()) redraw = true;
        if (AppCloseRequested()) {
            log.push_back(std::to_string(Millisecs()) + ": close");
            break;
        }
    }
    return log;
}
}  // namespace

TEST(Script, ParsesCommandsAndRejectsBadLines) {
    auto c = ParseScript(
                 "# start\n  answer ok  \nanswer-file /a b/c.map\nanswer-dir cancel\nkey pageup # next\n"
                 "hold Left 450\nwait 100\nscreenshot /tmp/x.png\n\n")
                 .value();
    // Comment and blank lines yield no command, and spaces around a command are dropped.
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].Arg, "ok");
    // A path runs to the end of its line, so it may contain spaces.
    EXPECT_EQ(c[1].Arg, "/a b/c.map");
    EXPECT_EQ(c[2].kind, TScriptCommand::TKind::AnswerDir);
    EXPECT_EQ(c[3].key, KEY_PAGEUP);
    // Lines are counted from 1 and include the comment line, so error messages match what an
    // editor shows.
    EXPECT_EQ(c[3].Line, 5);
    EXPECT_EQ(c[4].key, KEY_LEFT);
    EXPECT_EQ(c[4].Ms, 450u);
    EXPECT_EQ(c[5].Ms, 100u);
    EXPECT_EQ(c[6].Arg, "/tmp/x.png");

    // Each line breaks one rule: an unknown word or key, a missing or malformed argument, a
    // negative time, or a number too large for 32 bits, which must be refused rather than wrapped.
    const char* bad[] = {"answer yes", "answer-file", "key F13",    "key",    "hold Up",         "hold Up -5",
                         "wait",       "wait 1x",     "screenshot", "jump 3", "wait 99999999999"};
    for (const char* line : bad) {
        const auto parsed = ParseScript(line);
        ASSERT_FALSE(parsed) << line;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        EXPECT_EQ(parsed.error().rfind("Script line ", 0), 0u) << parsed.error();
    }

    struct TName {
        const char* name;
        int Code;
    };
    const TName names[] = {{"Left", 37},   {"RIGHT", 39},    {"up", 38},  {"Down", 40}, {"1", 49},    {"4", 52},
                           {"PageUp", 33}, {"PageDown", 34}, {"F1", 112}, {"F8", 119},  {"f12", 123}, {"Tab", 9},
                           {"Escape", 27}, {"q", 81},        {"F0", 0},   {"F", 70},    {"Esc", 0}};
    // Names ignore case and an unknown one gives 0. Function keys are 111 plus their number, so F8
    // is 119; a lone "F" is the letter, 70.
    for (const auto& n : names) EXPECT_EQ(KeyCodeByName(n.name), n.Code) << n.name;
}

TEST(Script, DialogsTakeTheAnswerAtTheFrontWhenOfTheirKind) {
    TInstalled s(
        "answer ok\nanswer cancel\nanswer-file /maps/GAMEMAPS.CK4\nanswer-dir cancel\n"
        "answer-dir /out\nanswer ok\n");
    SetAppTitle("Viewer");
    // Line breaks, tabs and backslashes are escaped in the report, so one dialog stays one line.
    Notify("Line 1\nLine 2\tTab \\ back");
    // The true argument marks the question as serious and is reported as "warning" instead of
    // "info".
    EXPECT_FALSE(Confirm("Sure?", true));
    EXPECT_EQ(Dialogs().RequestFile("Open map", "GAMEMAPS.*", "/home", false), "/maps/GAMEMAPS.CK4");
    EXPECT_EQ(Dialogs().RequestDir("Export to", ""), "");
    // The next answer is a directory: a message box finds none and is cancelled without taking it.
    EXPECT_FALSE(Confirm("Again?"));
    EXPECT_EQ(Dialogs().RequestDir("Export to", "/"), "/out");
    EXPECT_TRUE(Confirm("Last"));
    EXPECT_EQ(Dialogs().RequestFile("Save", "", "", true), "");  // script used up: cancelled
    const std::vector<std::string> expect = {
        "notify info | Viewer | Line 1\\nLine 2\\tTab \\\\ back | ok",
        "confirm warning | Viewer | Sure? | cancel",
        "file | Open map | GAMEMAPS.* | /home | /maps/GAMEMAPS.CK4",
        "dir | Export to |  | cancel",
        "confirm info | Viewer | Again? | cancel",
        "dir | Export to | / | /out",
        "confirm info | Viewer | Last | ok",
        "file-save | Save |  |  | cancel",
    };
    EXPECT_EQ(s.Lines, expect);
}

TEST(Script, KeysHoldsAndWaitsFollowTheVirtualClock) {
    struct TCase {
        const char* Script;
        std::vector<std::string> Log;
    };
    // In the hold case no new hit follows the first, so after the frame at 32 the loop sleeps to
    // 82 and 132, and the 100 ms run out between those two. In the wait case the sleeps end at 66,
    // 116 and 166; the wait is over by the last, so Escape is seen there, and its redraw puts the
    // close at 182.
    const TCase cases[] = {
        // Nothing to play: the first iteration sees the close request.
        {"", {"16: close"}},
        // A key is hit and down in one iteration, released at the next sleep.
        {"key Right\nkey 1\n", {"16: 39 / 39 ", "32: 49 / 49 ", "48: close"}},
        // A hold keeps the key down for 100 ms of the clock: frames of 16 ms
        // while it redraws, then 50 ms sleeps.
        {"hold Left 100\n", {"16: 37 / 37 ", "32: / 37 ", "82: / 37 ", "132: close"}},
        // A wait lets iterations go on; the next key comes after it.
        {"wait 120\nkey Escape\n", {"166: 27 / 27 ", "182: close"}},
    };
    for (const auto& c : cases) {
        // A new platform for each case starts the clock at zero again.
        TInstalled s(c.Script);
        EXPECT_EQ(RunLoop({KEY_LEFT, KEY_RIGHT, KEY_ESCAPE, KEY_1}), c.Log) << c.Script;
    }
}

TEST(Script, FlushForgetsKeysButAHoldComesBackDown) {
    TInstalled s("hold Down 200\n");
    // The script moves on when time passes, so a short sleep is needed before the key goes down.
    SleepMs(10);
    EXPECT_TRUE(KeyDown(KEY_DOWN));
    FlushKeys();
    EXPECT_FALSE(KeyHit(KEY_DOWN));
    EXPECT_FALSE(KeyDown(KEY_DOWN));
    SleepMs(10);
    // The key is pressed again by the hold that is still running, and that does not count as a new
    // hit.
    EXPECT_FALSE(KeyHit(KEY_DOWN));
    EXPECT_TRUE(KeyDown(KEY_DOWN));
    EXPECT_FALSE(AppCloseRequested());
    // The clock now stands at 220 ms, past the end of the 200 ms hold; with nothing left to play,
    // the close request follows.
    SleepMs(200);
    EXPECT_FALSE(KeyDown(KEY_DOWN));
    EXPECT_TRUE(AppCloseRequested());
    EXPECT_FALSE(AppSuspended());
}

TEST(Script, ScreenshotWritesTheFrameLastShown) {
    TTempDir dir;
    TInstalled s("screenshot " + (dir / "none.png") + "\nkey Tab\nscreenshot " + (dir / "a.png") + "\n");
    ASSERT_TRUE(Video().Open(4, 3, 0, 60));
    // A screenshot does not use up the iteration, so the key after it is played in the same sleep.
    SleepMs(50);  // nothing shown yet: none.png is not written; Tab is hit
    EXPECT_TRUE(KeyHit(KEY_TAB));
    Video().SetClearColor(255, 0, 0);
    Video().Clear();
    Video().Flip();  // shown, then the sleep of the frame takes a.png
    Video().SetClearColor(0, 0, 255);
    Video().Clear();  // drawn, never shown
    SleepMs(50);
    EXPECT_EQ(FileSize(dir / "none.png"), -1);
    auto png = ReadFileBytes(dir / "a.png");
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the indexes below are in
    // range.
    ASSERT_GT(png.size(), 33u);
    // IHDR: 4 × 3, 8-bit RGB.
    EXPECT_EQ(png[19], 4);
    // Width and height are big-endian 32-bit numbers at offsets 16 and 20; bytes 19 and 23 are
    // their low bytes.
    EXPECT_EQ(png[23], 3);
    EXPECT_EQ(png[25], 2);
    // Red, not the blue drawn later: the shown frame is kept apart from the one being drawn.
    EXPECT_EQ(s.Platform->video()->ShownFrame()->GetPixel(3, 2), 0xFFFF0000u);
}

TEST(Script, InitPlatformChoosesTheScriptFromTheEnvironment) {
    TTempDir dir;
    WriteFileBytes(dir / "run.txt", {'a', 'n', 's', 'w', 'e', 'r', ' ', 'o', 'k', '\n'});
    // The variable must be set before InitPlatform, which reads it to choose the script.
    setenv("QUILLMAP_SCRIPT", (dir / "run.txt").c_str(), 1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(InitPlatform());
    SetAppTitle("T");
    EXPECT_TRUE(Confirm("Go?"));
    // With no callback given, reports go to standard output, which is why it is captured before
    // the platform starts.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "confirm info | T | Go? | ok\n");
    TScriptPlatform::Uninstall();
    setenv("QUILLMAP_SCRIPT", (dir / "missing.txt").c_str(), 1);
    EXPECT_EQ(InitPlatform().error(), "Cannot read the script file " + dir / "missing.txt");
    // Cleared so that later tests in the same process do not pick up the missing script.
    unsetenv("QUILLMAP_SCRIPT");
}

// A script path that names no readable regular file of at most 1 MiB is
// refused with a message naming it, before anything is played.
TEST(Script, OnlyRegularFilesOfAtMostAMegabyte) {
    TTempDir dir;
    // Two characters, 1021 dashes and the line break make 1024 bytes; 1024 such lines are exactly
    // 1 MiB, which is still accepted.
    const std::string comment = "# " + std::string(1021, '-') + "\n";  // 1 KiB a line
    std::string mib;
    for (int k = 0; k < 1024; ++k) mib += comment;
    WriteFileBytes(dir / "mib.txt", std::vector<uint8_t>(mib.begin(), mib.end()));
    // Seven more bytes put the file just over the limit.
    mib += "wait 1\n";
    WriteFileBytes(dir / "big.txt", std::vector<uint8_t>(mib.begin(), mib.end()));
    EXPECT_TRUE(InitScriptPlatform(dir / "mib.txt"));
    TScriptPlatform::Uninstall();
    // /dev/zero never ends, so it has to be refused by its type; reading it to the end would not
    // return.
    struct TCase {
        std::string Path;
        std::string message;
    } cases[] = {
        {"/dev/zero", "The script file /dev/zero is not a regular file"},
        {dir.path(), "The script file " + dir.path() + " is not a regular file"},
        {dir / "big.txt", "The script file " + dir / "big.txt" + " is larger than 1 MiB"},
        {dir / "missing.txt", "Cannot read the script file " + dir / "missing.txt"},
    };
    for (const auto& c : cases) {
        const auto installed = InitScriptPlatform(c.Path);
        EXPECT_FALSE(installed) << c.Path << " was accepted";
        // A script accepted by mistake is removed so that it cannot affect the tests after it.
        if (installed) TScriptPlatform::Uninstall();
        EXPECT_EQ(installed.error(), c.message);
    }
}

TEST(Script, PointerAndWindowCommandsAreEventsAtThePointer) {
    const auto c =
        ParseScript("mouse-move 10 -3\nmouse-down left\nmouse-up right\nwheel -2\nresize 800 600\ntexts\n").value();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].event.kind, TInputEvent::TKind::MouseMove);
    // Pointer positions may be negative, unlike the sizes of a resize.
    EXPECT_EQ(c[0].event.y, -3);
    EXPECT_EQ(c[2].event.button, TMouseButton::Right);
    EXPECT_EQ(c[3].event.Steps, -2);
    EXPECT_EQ(c[4].event.width, 800);
    EXPECT_EQ(c[5].kind, TScriptCommand::TKind::Texts);
    // Counts must be whole numbers, sizes must be positive and within a limit, and texts takes no
    // argument.
    const char* bad[] = {"mouse-move 10", "mouse-move a b", "mouse-down",  "mouse-up both",    "wheel",
                         "wheel 1.5",     "resize 0 480",   "resize -5 5", "resize 1234567 5", "texts now"};
    for (const char* line : bad) {
        const auto parsed = ParseScript(line);
        ASSERT_FALSE(parsed) << line;
        EXPECT_EQ(parsed.error().rfind("Script line ", 0), 0u) << parsed.error();
    }

    // One event per loop iteration; a button and the wheel take the pointer's
    // last position; texts prints the words of the frame last shown.
    TInstalled s("mouse-move 5 7\nmouse-down left\nwait 10\ntexts\nwheel 3\nresize 40 20\n");
    Video().Open(32, 16, 0, 0);
    Video().DrawText("Level 1", 0, 0);
    // The text has to be flipped before the loop, since texts reports the shown frame and not the
    // one being drawn.
    Video().Flip();
    std::vector<std::string> seen;
    for (int i = 0; i < 20 && !AppCloseRequested(); ++i) {
        SleepMs(50);
        TInputEvent e;
        int inThisIteration = 0;
        // Drains the queue so that the count covers what this one iteration delivered.
        while (PollInputEvent(e)) {
            ++inThisIteration;
            seen.push_back(std::to_string(static_cast<int>(e.kind)) + " " + std::to_string(e.x) + "," +
                           std::to_string(e.y) + " " + std::to_string(e.Steps) + " " + std::to_string(e.width));
        }
        // The flip above ended an iteration too (nobody polled after it).
        if (i > 0) {
            // The first pass is left out because it may also find the event queued by the flip.
            EXPECT_LE(inThisIteration, 1);
        }
    }
    // Each entry is kind, position, wheel steps and width. The button and the wheel carry 5,7 from
    // the earlier move, while the resize has no position and gives its width, 40.
    EXPECT_EQ(seen, (std::vector<std::string>{"0 5,7 0 0", "1 5,7 0 0", "3 5,7 3 0", "4 0,0 0 40"}));
    EXPECT_EQ(s.Lines, (std::vector<std::string>{"text | Level 1"}));
}

TEST(Script, EventQueueMergesMovesAndKeepsTheLatestWhenNobodyPolls) {
    TKeyStateInput input;
    TInputEvent move;
    move.kind = TInputEvent::TKind::MouseMove;
    for (int x = 0; x < 5; ++x) {
        move.x = x;
        input.PushEvent(move);
    }
    TInputEvent wheel;
    wheel.kind = TInputEvent::TKind::Wheel;
    // Ten events more than the queue holds, on top of the pending move: the move and wheels 0 to 9
    // are pushed out, so the oldest one left has 10 steps.
    for (size_t i = 0; i < TKeyStateInput::kMaxPendingEvents + 10; ++i) {
        wheel.Steps = static_cast<int>(i);
        input.PushEvent(wheel);
    }
    size_t n = 0;
    TInputEvent e;
    int first = -1;
    while (input.PollEvent(e)) {
        if (n++ == 0) first = e.Steps;
        EXPECT_EQ(e.kind, TInputEvent::TKind::Wheel);  // the merged move fell out as the oldest
    }
    EXPECT_EQ(n, TKeyStateInput::kMaxPendingEvents);
    EXPECT_EQ(first, 10);
}
