// Catacomb Abyss's actors are drawn as their pictures at the map's scale: on
// the game built from the shipped configuration's knowledge of it, every
// value with a picture shows that picture shrunk to one cell's height,
// centred on its cell, its background colour transparent, and the values
// showing one picture share one key.
#include <gtest/gtest.h>

#include <map>

#include "abyss_game.h"
#include "game/game_maps.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "startup_test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

TEST(AbyssPictures, ActorsAreTheirPicturesAtTheMapsScale) {
    const TAbyssGame built = BuildAbyssGame(kShippedIni);
    TGameDir dir;
    for (const TDemoFile& f : built.Files) dir.Write(f.Name, f.Bytes);
    TStartupRun run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.ABS"}, {"ok", "ok", "ok"}, ShippedConfig());
    ASSERT_TRUE(run.HandedOver) << run.Report();
    const TLoadedGame& game = run.state.Game;
    ASSERT_TRUE(game.Sprites);
    const TObjectSpriteInfo& table = *game.Sprites;
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    TLevelPtr map = DecodeLevel(GameMaps(game), 0).Map;
    ASSERT_TRUE(map);
    std::map<int32_t, int32_t> keyOfPicture;
    int drawn = 0;
    for (const TSceneObject& o : LevelObjects(*map, graphics, &table)) {
        const int32_t picture = o.Value <= table.MaxObject ? table.PictureNumbers[o.Value] : -1;
        if (picture < 0) continue;
        SCOPED_TRACE(o.Value);
        const TObjectSprite* shown = graphics.SpriteFor(o.Value);
        ASSERT_TRUE(shown);
        ++drawn;
        EXPECT_EQ(shown->Picture, picture);
        EXPECT_EQ(o.Picture, picture);
        const TBitmap& b = *shown->Bitmap;
        EXPECT_EQ(b.FHeight, 16);
        EXPECT_LE(b.FWidth, 16);
        EXPECT_EQ(shown->DX, 8 - b.FWidth / 2);
        EXPECT_EQ(shown->DY, 0);
        // The picture's corner is background: transparent.
        EXPECT_EQ((*b.FColorTable)[b.FPixels[0]] >> 24, 0u);
        const auto [at, fresh] = keyOfPicture.try_emplace(picture, shown->Key);
        EXPECT_EQ(at->second, shown->Key) << "one key per picture";
        EXPECT_EQ(o.Key, shown->Key);
    }
    EXPECT_EQ(drawn, table.MaxObject - 4);
}
}  // namespace
