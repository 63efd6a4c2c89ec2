// Settings and tables that would make the viewer hang, blow up or overflow:
// a refresh rate that stops the loop's clock, an object table that gives
// every one of the 65,536 object numbers the same sprite, and sprite offsets
// at the ends of the 32-bit range. Run under the sanitizers: an overflow in
// a drawing or pasting sum fails the test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/viewer.h"
#include "game/game_maps.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "startup_test_support.h"
#include "test_support.h"
#include "viewer_test_support.h"

namespace {

TEST(ViewerSettings, RefreshRateIsHeldBetween1And1000) {
    struct TCase {
        const char* Hz;
        int32_t Used;
        bool Logged;
    } cases[] = {{"60", 60, false}, {"1", 1, false},      {"1000", 1000, false},    {"0", 1, true},
                 {"-5", 1, true},   {"1001", 1000, true}, {"$7FFFFFFF", 1000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hz);
        TGameDir dir;
        dir.WriteText("GAMEMAPS.CK4", "TED5v1.0");
        TStartupRun run =
            RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {}, std::string("[viewer]\nhz = ") + c.Hz + "\n");
        EXPECT_EQ(run.state.ScreenHz, c.Used);
        const std::string line =
            "[viewer] hz = " + std::to_string(static_cast<int32_t>(c.Hz[0] == '$' ? 0x7FFFFFFF : std::stol(c.Hz))) +
            " is outside 1 to 1000; using " + std::to_string(c.Used) + "\n";
        EXPECT_EQ(run.Log.find(line) != std::string::npos, c.Logged) << run.Log;
    }
}

// Keen 4 with a SPRITES.INI that maps every object number to sprite 282
// (88 x 78 pixels) and moves them by -2^31 and 2^31 - 1 pixels in turn.
TEST(HostileSpriteTable, OneSpriteForEveryObjectIsDecodedOnceAndOffsetsStayInRange) {
    QUILL_NEEDS_DATA("keen4-files");
    TGameDir dir;
    dir.CopyFrom("keen4-files",
                 {"GAMEMAPS.CK4", "EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "MAPHEAD.CK4", "GFXINFOE.CK4"});
    std::string ini = "[sprites]\nmax_object = 65535\n";
    for (int o = 0; o <= 65535; ++o) {
        const std::string key = "object" + std::to_string(o);
        const char* far = o % 2 ? "2147483647" : "-2147483648";
        ini += key + ".sprite = 282\n" + key + ".xoff = " + far + "\n" + key + ".yoff = " + far + "\n";
    }
    dir.WriteText("SPRITES.INI", ini);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.CK4"}, {"cancel"}, "");
    ASSERT_TRUE(run.HandedOver);

    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(run.state.Game, graphics));
    ASSERT_EQ(graphics.Objects.size(), 65536u);
    // One decoded picture, shared: 65,536 copies of 88 x 78 pixels would be
    // 450 MB.
    EXPECT_EQ(graphics.DecodedSprites, 1);
    const TBitmap* shared = graphics.Objects[1].Bitmap.get();
    ASSERT_NE(shared, nullptr);
    for (const TObjectSprite& object : graphics.Objects) {
        ASSERT_EQ(object.Bitmap.get(), shared);
        EXPECT_LE(std::abs(object.DX), (1 << 20) + 2048);
        EXPECT_LE(std::abs(object.DY), (1 << 20) + 2048);
    }

    // The level images and the viewer's drawing with those offsets.
    TLevelPtr level = DecodeLevel(GameMaps(run.state.Game), 0).Map;
    ASSERT_TRUE(level);
    TLevelLayers layers = BuildLevelLayers(run.state.Game, graphics, level.get());
    EXPECT_TRUE(layers.Layers[4]);
    for (const TSceneObject& object : LevelObjects(*level, graphics)) {
        EXPECT_EQ(object.Sprite, 282);
        EXPECT_LE(std::abs(object.DX), (1 << 20) + 2048);
    }

    TViewerHarness h;
    h.state.Game = run.state.Game;
    h.state.Graphics = graphics;
    h.state.CurrentLevel = level;
    SetDrawScale(h.state, 1);
    BuildSpriteImages(h.state);
    std::set<const TImage*> images;
    for (const auto& image : h.state.SpriteImages) images.insert(image.get());
    EXPECT_EQ(images.size(), 1u);  // one image, shared like the bitmap
    h.Draw();
}

}  // namespace
