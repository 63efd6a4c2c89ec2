// Catacomb Abyss as the shipped configuration knows it, on a game built from
// that knowledge: CATABYSS.EXE is recognised by its unpacked size, its
// headers are copied from the configured positions (the same the executable
// scan reports), and every object value of its level takes the table's name
// and picture, the values the game does not read staying unknown.
#include <gtest/gtest.h>

#include "abyss_game.h"
#include "game/found_game.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "startup_test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

struct AbyssRun {
    AbyssGame game = BuildAbyssGame(kShippedIni);
    GameDir dir;
    StartupRun run;
    AbyssRun() {
        for (const DemoFile& f : game.Files) dir.Write(f.Name, f.Bytes);
        run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.ABS"}, {"ok"}, ShippedConfig());
    }
};

TEST(CatacombAbyss, IdentifiedByItsExecutableAndReadFromTheConfiguredPositions) {
    AbyssRun a;
    ASSERT_TRUE(a.run.handedOver) << a.run.Report();
    const TLoadedGame& game = a.run.state.Game;
    EXPECT_EQ(game.GameName, "Catacomb Abyss");
    EXPECT_EQ(game.GameSection, "CATABYSS");
    EXPECT_NE(a.run.log.find("(" + std::to_string(a.game.UnpackedSize) + " bytes) ... okay."), std::string::npos)
        << a.run.log;
    struct Case {
        const char* name;
        int64_t pos;
        const std::vector<uint8_t>* bytes;
    };
    for (const Case& c : {Case{"EGAHEAD.ABS", a.game.HeadPos, &a.game.Head}, Case{"EGADICT.ABS", a.game.DictPos, &a.game.Dict},
                          Case{"MAPHEAD.ABS", a.game.MapheadPos, &a.game.Maphead}}) {
        SCOPED_TRACE(c.name);
        const TFileOrigin* found = nullptr;
        for (const TFileOrigin& o : game.Files)
            if (o.Name == c.name) found = &o;
        ASSERT_TRUE(found);
        EXPECT_EQ(found->From, TOrigin::Executable);
        EXPECT_EQ(found->Executable, "CATABYSS.EXE");
        EXPECT_EQ(found->Position, c.pos);
        ASSERT_TRUE(found->Bytes);
        EXPECT_EQ(*found->Bytes, *c.bytes);
    }
    EXPECT_EQ(game.Roles.PlaneOf(PlaneRole::Objects), 2);
    EXPECT_EQ(game.Roles.PlaneOf(PlaneRole::Foreground), -1);

    // The scan of the same executable finds the headers where the section puts them.
    std::vector<std::string> report;
    std::optional<TFoundGameOffer> offer = ScanForWorkingSet(game, &report);
    std::string lines;
    for (const std::string& l : report) lines += l + "\n";
    ASSERT_TRUE(offer) << lines;
    EXPECT_EQ(offer->ExeSize, a.game.UnpackedSize);
    EXPECT_EQ(offer->Game.Head.Pos, a.game.HeadPos);
    EXPECT_EQ(offer->Game.Head.Size, static_cast<int64_t>(a.game.Head.size()));
    EXPECT_EQ(offer->Game.Dict.Pos, a.game.DictPos);
    EXPECT_EQ(offer->Game.Maphead.Pos, a.game.MapheadPos);
    EXPECT_EQ(offer->Game.Maphead.Size, static_cast<int64_t>(a.game.Maphead.size()));
}

TEST(CatacombAbyss, EveryObjectOfTheTableHasItsNameAndPicture) {
    AbyssRun a;
    ASSERT_TRUE(a.run.handedOver) << a.run.Report();
    const TLoadedGame& game = a.run.state.Game;
    ASSERT_TRUE(game.Sprites && game.Reader);
    const TObjectSpriteInfo& table = *game.Sprites;
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    TGalaxyMapPtr map = DecodeLevel(game, 0).Map;
    ASSERT_TRUE(map);
    ASSERT_EQ(map->Planes[2], a.game.Objects);
    int named = 0, pictured = 0;
    for (const TSceneObject& o : LevelObjects(*map, graphics, &table)) {
        SCOPED_TRACE(o.Value);
        if (o.Value > table.MaxObject) {
            EXPECT_EQ(o.Name, "");  // 72, and the exploding wall's code: not objects of the table
            continue;
        }
        ++named;
        EXPECT_FALSE(o.Name.empty());
        const int32_t picture = table.PictureNumbers[o.Value];
        if (picture < 0) {
            EXPECT_LE(o.Value, 4);  // only the unseen player has none
            continue;
        }
        ++pictured;
        // The picture is the archive's: 64 pixels square, the game's background
        // colour in its corner and the drawn figure in its middle.
        TBitmapPtr bitmap = game.Reader->GetUnMaskedBitmap(picture);
        ASSERT_TRUE(bitmap) << a.run.log;
        EXPECT_EQ(bitmap->fWidth, 64);
        EXPECT_EQ(bitmap->fHeight, 64);
        EXPECT_EQ(bitmap->fPixels[0], table.PictureBackground);
        EXPECT_NE(bitmap->fPixels[32 * 64 + 32], table.PictureBackground);
    }
    EXPECT_EQ(named, table.MaxObject);
    EXPECT_EQ(pictured, table.MaxObject - 4);
}
}  // namespace
