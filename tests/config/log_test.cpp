/*
 * Checks the text log: its header, blank lines, closing line, line ends and what happens when its
 * file can't be created. The log is shared by the whole process, so a test either holds a
 * TLogCapture or points the log at its own path and back to log.txt afterwards. Text gives the
 * captured lines with plain LF, Raw with the CR LF that is written.
 */
#include <gtest/gtest.h>

#include "config/log.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "test_support.h"

TEST(Log, HeaderLinesAndClosing) {
    TLogCapture cap("Title");
    LogWriteLine("one");
    LogWrite("Trying to read tile graphics... ");
    LogWriteLine("done.");
    EXPECT_EQ(cap.Text(),
              "Title - Log File\n"
              "================\n"
              "Created: 01 Jan 2000 - 00:00:00\n"
              "\n"
              "one\n"
              "Trying to read tile graphics... done.\n"
              "\n"
              "Closed: 01 Jan 2000 - 00:00:00\n");
}

// LogBlankLine ends an open line and adds a blank one only if none is there yet, so after "text"
// the first call gives two line ends and the second nothing. LogWriteLine with an empty text adds
// its line regardless. Closing follows the first rule too, which is why no further blank line
// stands before Closed.
TEST(Log, BlankLineRules) {
    struct TCase {
        const char* name;
        void (*Run)();
        const char* Body;
    } cases[] = {
        {"partial line then blank", [] { LogWrite("text"), LogBlankLine(), LogBlankLine(); }, "text\n\n"},
        {"two empty lines after text", [] { LogWriteLine("a"), LogWriteLine(""), LogWriteLine(""), LogBlankLine(); },
         "a\n\n\n"},
        {"empty line right after the header counts as blank", [] { LogWriteLine(""), LogBlankLine(); }, "\n"},
    };
    for (const auto& c : cases) {
        TLogCapture cap("T");
        // The capture must exist before the writes run, and its text is read after them because it
        // includes the Closed line.
        c.Run();
        std::string t = cap.Text();
        std::string header = "T - Log File\n============\nCreated: 01 Jan 2000 - 00:00:00\n\n";
        EXPECT_EQ(t, header + c.Body + "Closed: 01 Jan 2000 - 00:00:00\n") << c.name;
    }
}

TEST(Log, BlankLineAloneCreatesNoFile) {
    TTempDir dir;
    LogRestartForTests(dir / "log.txt");
    LogBlankLine();
    LogCloseForTests();
    EXPECT_EQ(GetPathType(dir / "log.txt"), TPathType::None);
    // Later tests in this process must not go on with a path in this test's folder.
    LogRestartForTests("log.txt");
}

// A log that cannot be created drops what is written, raises nothing and
// asks nobody; the next write tries again, so a directory that appears later
// gets a log holding only what came after it.
TEST(Log, UnwritableLocationIsSilent) {
    TTempDir dir;
    const std::string path = dir / "later/log.txt";
    auto dialogs = std::make_shared<TRecordingDialogs>();
    SetDialogService(dialogs);
    LogRestartForTests(path);
    EXPECT_NO_THROW(LogWriteLine("dropped"));
    EXPECT_NO_THROW(LogWrite("dropped too"));
    LogBlankLine();
    // The log does not create missing folders itself; the test has to do it before a write can
    // succeed.
    EXPECT_EQ(GetPathType(dir / "later"), TPathType::None);
    ASSERT_TRUE(CreateDirectories(dir / "later"));
    LogWriteLine("kept");
    // Closing comes before the file is read, since the Closed line is expected in it.
    LogCloseForTests();
    SetDialogService(nullptr);
    EXPECT_TRUE(dialogs->Shown.empty());
    const std::string text = ReadFileText(path);
    EXPECT_EQ(text.find("dropped"), std::string::npos) << text;
    EXPECT_NE(text.find(" - Log File\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nkept\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Closed: "), std::string::npos) << text;
    LogRestartForTests("log.txt");
}

// log.txt is a DOS text file: every line, blank ones included, ends in CR LF.
TEST(Log, LinesEndInCarriageReturnLineFeed) {
    TLogCapture cap("Title");
    LogWriteLine("one");
    LogBlankLine();
    LogWrite("two ");
    LogWriteLine("three");
    EXPECT_EQ(cap.Raw(),
              "Title - Log File\r\n"
              "================\r\n"
              "Created: 01 Jan 2000 - 00:00:00\r\n"
              "\r\n"
              "one\r\n"
              "\r\n"
              "two three\r\n"
              "\r\n"
              "Closed: 01 Jan 2000 - 00:00:00\r\n");
}
