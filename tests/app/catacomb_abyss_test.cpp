// Catacomb Abyss as the shipped configuration knows it, on a game built from
// that knowledge: CATABYSS.EXE is recognised by its unpacked size, its
// headers, whose positions the section leaves to the scan, are found by it,
// and every object value of its level takes the table's name and picture,
// the values the game does not read staying unknown.
#include <gtest/gtest.h>

#include "abyss_game.h"
#include "game/found_game.h"
#include "game/game_maps.h"
#include "maps/tile_info.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "startup_test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

struct AbyssRun {
    AbyssGame game;
    GameDir dir;
    StartupRun run;
    // Scan: OK; open the found game: OK; its TileInfo: OK.
    explicit AbyssRun(int64_t moved = 0, const std::vector<std::string>& answers = {"ok", "ok", "ok"})
        : game(BuildAbyssGame(kShippedIni, "CATABYSS", moved)) {
        for (const DemoFile& f : game.Files) dir.Write(f.Name, f.Bytes);
        run = RunStartupIn(dir, {"quillmap", dir / "GAMEMAPS.ABS"}, answers, ShippedConfig());
    }
};

// The origin of the named copy, null when the game has none.
const TFileOrigin* FileNamed(const TLoadedGame& game, const std::string& name) {
    for (const TFileOrigin& o : game.Files)
        if (o.Name == name) return &o;
    return nullptr;
}

TEST(CatacombAbyss, IdentifiedByItsExecutableAndFoundByTheScan) {
    AbyssRun a;
    ASSERT_TRUE(a.run.handedOver) << a.run.Report();
    const TLoadedGame& game = a.run.state.Game;
    EXPECT_EQ(game.GameName, "Catacomb Abyss");
    EXPECT_EQ(game.GameSection, "SCANNED_CATABYSS_" + std::to_string(a.game.UnpackedSize));
    EXPECT_NE(a.run.log.find("(" + std::to_string(a.game.UnpackedSize) + " bytes) ... okay."), std::string::npos)
        << a.run.log;
    EXPECT_NE(a.run.dialogs.find("MAPHEAD: section \"CATABYSS\" gives no maphead_pos in CATABYSS.EXE"), std::string::npos)
        << a.run.dialogs;
    struct Case {
        const char* name;
        int64_t pos;
        const std::vector<uint8_t>* bytes;
    };
    for (const Case& c : {Case{"EGAHEAD.ABS", a.game.HeadPos, &a.game.Head}, Case{"EGADICT.ABS", a.game.DictPos, &a.game.Dict},
                          Case{"MAPHEAD.ABS", a.game.MapheadPos, &a.game.Maphead}}) {
        SCOPED_TRACE(c.name);
        const TFileOrigin* found = FileNamed(game, c.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->From, TOrigin::Executable);
        EXPECT_EQ(found->Executable, "CATABYSS.EXE");
        EXPECT_EQ(found->Position, c.pos);
        ASSERT_TRUE(found->Bytes);
        EXPECT_EQ(*found->Bytes, *c.bytes);
    }
    // Its TileInfo is its walls' animation only, whatever the scan took after it.
    ASSERT_TRUE(game.TileInfo);
    EXPECT_EQ(game.TileInfo->Layout, TileInfoLayout::AnimationOnly);
    EXPECT_FALSE(HasTileInfoPlanes(*game.TileInfo, TileInfoTiles::Masked));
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
    ASSERT_TRUE(game.Sprites && game.Graphics);
    const TObjectSpriteInfo& table = *game.Sprites;
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    TLevelPtr map = DecodeLevel(GameMaps(game), 0).Map;
    ASSERT_TRUE(map);
    ASSERT_EQ(map->Planes[2], a.game.Objects);
    int named = 0, pictured = 0;
    for (const TSceneObject& o : LevelObjects(*map, graphics, &table)) {
        SCOPED_TRACE(o.Value);
        if (o.Value > table.MaxObject) {
            // 72 is no object; the exploding wall's code is a cell code of the table.
            EXPECT_EQ(o.Name, o.Value == 0xFC00 ? "Exploding wall" : "");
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
        TBitmapPtr bitmap = UnmaskedBitmap(*game.Graphics, picture);
        ASSERT_TRUE(bitmap) << a.run.log;
        EXPECT_EQ(bitmap->fWidth, 64);
        EXPECT_EQ(bitmap->fHeight, 64);
        EXPECT_EQ(bitmap->fPixels[0], table.PictureBackground);
        EXPECT_NE(bitmap->fPixels[32 * 64 + 32], table.PictureBackground);
    }
    EXPECT_EQ(named, table.MaxObject);
    EXPECT_EQ(pictured, table.MaxObject - 4);
}
// A CATABYSS.EXE of the same size whose headers lie elsewhere: the scan
// finds them there, and the game opens as Catacomb Abyss with its object
// table.
TEST(CatacombAbyss, HeadersElsewhereAreFoundByTheScan) {
    AbyssRun a(16);
    ASSERT_TRUE(a.run.handedOver) << a.run.Report();
    EXPECT_NE(a.run.dialogs.find("I couldn't read these files of the game"), std::string::npos) << a.run.dialogs;
    const TLoadedGame& game = a.run.state.Game;
    EXPECT_EQ(game.GameName, "Catacomb Abyss");
    EXPECT_EQ(game.SpriteSection, "CATABYSS_OBJECTS");
    EXPECT_EQ(game.Roles.PlaneOf(PlaneRole::Foreground), -1);
    for (const auto& [name, pos] : {std::pair<std::string, int64_t>{"EGAHEAD.ABS", a.game.HeadPos},
                                    {"EGADICT.ABS", a.game.DictPos}, {"MAPHEAD.ABS", a.game.MapheadPos}}) {
        SCOPED_TRACE(name);
        const TFileOrigin* found = FileNamed(game, name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Position, pos);
    }
}
}  // namespace
