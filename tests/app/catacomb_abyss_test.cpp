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

struct TAbyssRun {
    TAbyssGame Game;
    TGameDir Dir;
    TStartupRun Run;
    // Scan: OK; open the found game: OK; its TileInfo: OK.
    explicit TAbyssRun(int64_t moved = 0, const std::vector<std::string>& answers = {"ok", "ok", "ok"})
        : Game(BuildAbyssGame(kShippedIni, "CATABYSS", moved)) {
        for (const TDemoFile& f : Game.Files) Dir.Write(f.Name, f.Bytes);
        Run = RunStartupIn(Dir, {"quillmap", Dir / "GAMEMAPS.ABS"}, answers, ShippedConfig());
    }
};

// The origin of the named copy, null when the game has none.
const TFileOrigin* FileNamed(const TLoadedGame& game, const std::string& name) {
    for (const TFileOrigin& o : game.Files)
        if (o.Name == name) return &o;
    return nullptr;
}

TEST(CatacombAbyss, IdentifiedByItsExecutableAndFoundByTheScan) {
    TAbyssRun a;
    ASSERT_TRUE(a.Run.HandedOver) << a.Run.Report();
    const TLoadedGame& game = a.Run.state.Game;
    EXPECT_EQ(game.GameName, "Catacomb Abyss");
    EXPECT_EQ(game.GameSection, "SCANNED_CATABYSS_" + std::to_string(a.Game.UnpackedSize));
    EXPECT_NE(a.Run.Log.find("(" + std::to_string(a.Game.UnpackedSize) + " bytes) ... okay."), std::string::npos)
        << a.Run.Log;
    EXPECT_NE(a.Run.Dialogs.find("MAPHEAD: section \"CATABYSS\" gives no maphead_pos in CATABYSS.EXE"),
              std::string::npos)
        << a.Run.Dialogs;
    struct TCase {
        const char* name;
        int64_t Pos;
        const std::vector<uint8_t>* Bytes;
    };
    for (const TCase& c :
         {TCase{"EGAHEAD.ABS", a.Game.HeadPos, &a.Game.Head}, TCase{"EGADICT.ABS", a.Game.DictPos, &a.Game.Dict},
          TCase{"MAPHEAD.ABS", a.Game.MapheadPos, &a.Game.Maphead}}) {
        SCOPED_TRACE(c.name);
        const TFileOrigin* found = FileNamed(game, c.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->From, TOrigin::Executable);
        EXPECT_EQ(found->Executable, "CATABYSS.EXE");
        EXPECT_EQ(found->Position, c.Pos);
        ASSERT_TRUE(found->Bytes);
        EXPECT_EQ(*found->Bytes, *c.Bytes);
    }
    // Its TileInfo is its walls' animation only, whatever the scan took after it.
    ASSERT_TRUE(game.TileInfo);
    EXPECT_EQ(game.TileInfo->Layout, TTileInfoLayout::AnimationOnly);
    EXPECT_FALSE(HasTileInfoPlanes(*game.TileInfo, TTileInfoTiles::Masked));
    EXPECT_EQ(game.Roles.PlaneOf(TPlaneRole::Objects), 2);
    EXPECT_EQ(game.Roles.PlaneOf(TPlaneRole::Foreground), -1);

    // The scan of the same executable finds the headers where the section puts them.
    std::vector<std::string> report;
    std::optional<TFoundGameOffer> offer = ScanForWorkingSet(game, &report);
    std::string lines;
    for (const std::string& l : report) lines += l + "\n";
    ASSERT_TRUE(offer) << lines;
    EXPECT_EQ(offer->ExeSize, a.Game.UnpackedSize);
    EXPECT_EQ(offer->Game.Head.Pos, a.Game.HeadPos);
    EXPECT_EQ(offer->Game.Head.Size, static_cast<int64_t>(a.Game.Head.size()));
    EXPECT_EQ(offer->Game.Dict.Pos, a.Game.DictPos);
    EXPECT_EQ(offer->Game.Maphead.Pos, a.Game.MapheadPos);
    EXPECT_EQ(offer->Game.Maphead.Size, static_cast<int64_t>(a.Game.Maphead.size()));
}

TEST(CatacombAbyss, EveryObjectOfTheTableHasItsNameAndPicture) {
    TAbyssRun a;
    ASSERT_TRUE(a.Run.HandedOver) << a.Run.Report();
    const TLoadedGame& game = a.Run.state.Game;
    ASSERT_TRUE(game.Sprites && game.Graphics);
    const TObjectSpriteInfo& table = *game.Sprites;
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    TLevelPtr map = DecodeLevel(GameMaps(game), 0).Map;
    ASSERT_TRUE(map);
    ASSERT_EQ(map->Planes[2], a.Game.Objects);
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
        ASSERT_TRUE(bitmap) << a.Run.Log;
        EXPECT_EQ(bitmap->FWidth, 64);
        EXPECT_EQ(bitmap->FHeight, 64);
        EXPECT_EQ(bitmap->FPixels[0], table.PictureBackground);
        EXPECT_NE(bitmap->FPixels[32 * 64 + 32], table.PictureBackground);
    }
    EXPECT_EQ(named, table.MaxObject);
    EXPECT_EQ(pictured, table.MaxObject - 4);
}
// A CATABYSS.EXE of the same size whose headers lie elsewhere: the scan
// finds them there, and the game opens as Catacomb Abyss with its object
// table.
TEST(CatacombAbyss, HeadersElsewhereAreFoundByTheScan) {
    TAbyssRun a(16);
    ASSERT_TRUE(a.Run.HandedOver) << a.Run.Report();
    EXPECT_NE(a.Run.Dialogs.find("I couldn't read these files of the game"), std::string::npos) << a.Run.Dialogs;
    const TLoadedGame& game = a.Run.state.Game;
    EXPECT_EQ(game.GameName, "Catacomb Abyss");
    EXPECT_EQ(game.SpriteSection, "CATABYSS_OBJECTS");
    EXPECT_EQ(game.Roles.PlaneOf(TPlaneRole::Foreground), -1);
    for (const auto& [name, pos] : {std::pair<std::string, int64_t>{"EGAHEAD.ABS", a.Game.HeadPos},
                                    {"EGADICT.ABS", a.Game.DictPos},
                                    {"MAPHEAD.ABS", a.Game.MapheadPos}}) {
        SCOPED_TRACE(name);
        const TFileOrigin* found = FileNamed(game, name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->Position, pos);
    }
}
}  // namespace
