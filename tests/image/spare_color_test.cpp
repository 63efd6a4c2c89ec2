#include <gtest/gtest.h>

#include "image/spare_color.h"

namespace {

// A table of 256 distinct colours, far apart: entry i = i in red and blue.
TColorTable Distinct() {
    TColorTable t(256);
    for (uint32_t i = 0; i < 256; ++i) t[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | i;
    return t;
}

TEST(SpareEntry, TheNearestPairGivesWayLaterEntryFirst) {
    TColorTable dup = Distinct();
    dup[200] = dup[7];  // an exact duplicate
    dup[250] = dup[3];  // a later one: it goes first
    TColorTable near = Distinct();
    near[100] = near[40] + 1;  // blue one step away
    TColorTable gray(256);
    for (uint32_t i = 0; i < 256; ++i) gray[i] = 0xFF000000u | i << 16 | i << 8 | i;

    struct TCase {
        const char* What;
        TColorTable Table;
        int index, Twin;
    } cases[] = {
        {"duplicates: the last one", dup, 250, 3},
        {"no duplicate: the nearest pair", near, 100, 40},
        {"a grey ramp: every neighbour is as near; the last pair", gray, 255, 254},
        {"a short table pads with black: the last padding entry", TColorTable(4, 0xFFFFFFFFu), 255, 4},
    };
    for (const TCase& c : cases) {
        const TSpareEntry e = FindSpareEntry(c.Table);
        EXPECT_EQ(e.Index, c.index) << c.What;
        EXPECT_EQ(e.Twin, c.Twin) << c.What;
    }
}

}  // namespace
