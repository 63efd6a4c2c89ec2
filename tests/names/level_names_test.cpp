// The names of the level files the programs write, and those read back.
#include <gtest/gtest.h>

#include "names/level_names.h"
#include "names/tiled_names.h"

namespace {

// ObjectImageName takes a sprite number, a picture number and a facing, with -1 for one that is
// absent. Facings 0 to 3 add a direction, as 0 gives " north" and 3 " west"; 4 lies outside that
// range, so the name stays bare instead of failing.
TEST(OutputNames, WrittenNames) {
    EXPECT_EQ(LevelFileName(3), "Level 3.png");
    EXPECT_EQ(LevelPlaneFileName(42, 1), "Level 42 Plane 1.png");
    EXPECT_EQ(LevelFileName(0, TLevelFileKind::Tmx), "Level 0.tmx");
    EXPECT_EQ(LevelFileName(99, TLevelFileKind::Json), "Level 99.json");
    EXPECT_EQ(SpriteImageName(7), "sprite 7.png");
    EXPECT_EQ(ObjectImageName(7, -1, -1), "sprite 7.png");
    EXPECT_EQ(ObjectImageName(408, -1, 3), "sprite 408 west.png");
    EXPECT_EQ(ObjectImageName(-1, 79, -1), "picture 79.png");
    EXPECT_EQ(ObjectImageName(-1, 79, 0), "picture 79 north.png");
    EXPECT_EQ(ObjectImageName(-1, 79, 4), "picture 79.png") << "no such facing";
}

// The parse is looser than the writer: one to three digits, leading zeros allowed ("007" is 7) and
// the extension in any case, while "Level" must be spelled exactly. Pictures are written under
// similar names but are refused here.
TEST(OutputNames, LevelFileNamesReadBack) {
    struct TCase {
        const char* name;
        int Level;  // -1: no level file
        // On rows with Level -1 this is only filler, since the loop leaves them before comparing
        // kinds.
        TLevelFileKind kind;
    } cases[] = {
        {"Level 0.tmx", 0, TLevelFileKind::Tmx},     {"Level 99.JSON", 99, TLevelFileKind::Json},
        {"Level 123.tmx", 123, TLevelFileKind::Tmx},  // beyond the slots: the caller refuses it
        {"Level 007.json", 7, TLevelFileKind::Json}, {"Level 1234.tmx", -1, TLevelFileKind::Tmx},
        {"Level .tmx", -1, TLevelFileKind::Tmx},     {"Level 1a.tmx", -1, TLevelFileKind::Tmx},
        {"Level -1.tmx", -1, TLevelFileKind::Tmx},   {"level 1.tmx", -1, TLevelFileKind::Tmx},
        {"Level 1.png", -1, TLevelFileKind::Tmx},    {"Level 1 Plane 0.png", -1, TLevelFileKind::Tmx},
        {"Level 1", -1, TLevelFileKind::Tmx},
    };
    for (const TCase& c : cases) {
        const auto parsed = ParseLevelFileName(c.name);
        ASSERT_EQ(parsed.has_value(), c.Level >= 0) << c.name;
        if (!parsed) continue;
        EXPECT_EQ(parsed->Level, c.Level) << c.name;
        EXPECT_EQ(parsed->Kind, c.kind) << c.name;
    }
    // Every name written for a level reads back as that level.
    for (int n : {0, 5, 99})
        for (TLevelFileKind kind : {TLevelFileKind::Tmx, TLevelFileKind::Json})
            EXPECT_EQ(ParseLevelFileName(LevelFileName(n, kind))->Level, n);
}

}  // namespace
