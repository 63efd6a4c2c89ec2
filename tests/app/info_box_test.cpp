// The F1 box's layout: rows lined up in the fixed-width font, long rows
// wrapped under their value, columns and pages that fit the window, and
// every key named.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/info_box.h"
#include "platform/font.h"
#include "viewer_test_support.h"

namespace {
TEST(InfoBox, LongRowsWrapUnderTheirValue) {
    struct TCase {
        const char* Line;
        size_t Chars;
        std::vector<std::string> Parts;
    };
    const TCase cases[] = {
        {"  F1  this box", 20, {"  F1  this box"}},
        {"  framed floor  Ambush marker: the enemies wait",
         34,
         {"  framed floor  Ambush marker: the", "                enemies wait"}},
        {"   1  Guard, standing, facing north, skill 3",
         24,
         {"   1  Guard, standing,", "      facing north,", "      skill 3"}},
        // A value starting past half the column hangs by four blanks.
        {"  framed floor  Ambush marker: the enemies wait",
         30,
         {"  framed floor  Ambush marker:", "    the enemies wait"}},
        {"nogapatallinthisrowofcharacters", 10, {"nogapatall", "inthisrowo", "fcharacter", "s"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(WrapRow(c.Line, c.Chars), c.Parts) << c.Line;
}

TEST(InfoBox, ColumnsAndPagesFitTheWindowAndEveryKeyIsNamed) {
    TViewerHarness h;
    h.SetLevel(30, 30, 1);
    // 60 kinds of object: more than one column holds.
    for (int o = 1; o <= 60; ++o) h.SetCell(o % 30, o / 30, 2, static_cast<uint16_t>(o));
    const std::vector<std::string> lines = InfoBoxLines(h.state);
    for (const char* key : {"arrows", "PgUp PgDn", "1", "2", "3", "4", "Tab", "F1", "F2", "F3", "F4", "F5 F6 F7 F8",
                            "S", "Escape", "left drag", "wheel", "click"}) {
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("  " + std::string(key) + "  ", 0) == 0;
        });
        EXPECT_TRUE(named) << key;
    }
    struct TCase {
        int width, height;
        size_t Columns, Pages;
    };
    // 60 kinds, 17 keys and the rest: two pages of two columns in the
    // default window, one in a larger one, many of one column in a small one.
    const TCase cases[] = {{640, 480, 2, 2}, {320, 200, 1, 8}, {1024, 768, 2, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const TInfoLayout layout = LayOutInfoBox(lines, c.width, c.height);
        ASSERT_EQ(layout.Pages.size(), c.Pages);
        EXPECT_EQ(layout.Pages[0].size(), c.Columns);
        EXPECT_LE(static_cast<int>(c.Columns) * layout.ColumnChars * kFontCellWidth, c.width - 40);
        size_t shown = 0;
        for (const auto& page : layout.Pages)
            for (const auto& column : page) {
                EXPECT_LE(static_cast<int>(column.size()) * kFontCellHeight, c.height - 40 - 2 * kFontCellHeight);
                for (const std::string& line : column) {
                    EXPECT_LE(line.size(), static_cast<size_t>(layout.ColumnChars)) << line;
                    shown += !line.empty();
                }
            }
        EXPECT_GE(shown, static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                           [](const std::string& l) { return !l.empty(); })));
    }
}
}  // namespace
