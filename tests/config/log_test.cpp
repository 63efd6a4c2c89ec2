#include <gtest/gtest.h>

#include "config/log.h"
#include "platform/fs.h"
#include "test_support.h"

TEST(Log, HeaderLinesAndClosing) {
    LogCapture cap("Title");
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

TEST(Log, BlankLineRules) {
    struct Case {
        const char* name;
        void (*run)();
        const char* body;
    } cases[] = {
        {"partial line then blank", [] { LogWrite("text"), LogBlankLine(), LogBlankLine(); }, "text\n\n"},
        {"two empty lines after text", [] { LogWriteLine("a"), LogWriteLine(""), LogWriteLine(""), LogBlankLine(); },
         "a\n\n\n"},
        {"empty line right after the header counts as blank", [] { LogWriteLine(""), LogBlankLine(); }, "\n"},
    };
    for (const auto& c : cases) {
        LogCapture cap("T");
        c.run();
        std::string t = cap.Text();
        std::string header = "T - Log File\n============\nCreated: 01 Jan 2000 - 00:00:00\n\n";
        EXPECT_EQ(t, header + c.body + "Closed: 01 Jan 2000 - 00:00:00\n") << c.name;
    }
}

TEST(Log, BlankLineAloneCreatesNoFile) {
    TempDir dir;
    LogRestartForTests(dir / "log.txt");
    LogBlankLine();
    LogCloseForTests();
    EXPECT_EQ(GetPathType(dir / "log.txt"), PathType::None);
    LogRestartForTests("log.txt");
}

TEST(Log, UnwritableLocationIsSilent) {
    LogRestartForTests("/nonexistent-dir/log.txt");
    LogWriteLine("nothing happens");
    LogBlankLine();
    LogCloseForTests();
    LogRestartForTests("log.txt");
}

// log.txt is a DOS text file: every line, blank ones included, ends in CR LF.
TEST(Log, LinesEndInCarriageReturnLineFeed) {
    LogCapture cap("Title");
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
