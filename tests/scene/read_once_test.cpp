// A loaded game is read once: once LoadGame has finished, the levels, the
// tilesets, the page file's walls and the export of all graphics come from
// the bytes the loader kept. The games are loaded from a copy whose files
// are then deleted, so any later open of a game file would fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game_maps.h"
#include "game/load_game.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Answers no question and cancels every requester (these games ask none).
class TNoAnswers : public TGameAnswers {
public:
    void Tell(const std::string&, bool) override {}
    bool Ask(TGameQuestion, const std::string&) override { return false; }
    std::string ChooseTileInfoFile(const std::string&) override { return ""; }
};

TEST(ReadOnce, LevelsAndGraphicsComeFromTheLoadedBytes) {
    QUILL_NEEDS_DATA("keen4", "kdreams", "wolf3d");
    struct TCase {
        const char* Set;
        const char* Map;
        bool PageFile;
    } cases[] = {
        {"keen4", "GAMEMAPS.CK4", false},   // headers inside the packed executable
        {"kdreams", "KDREAMS.MAP", false},  // a map dictionary
        {"wolf3d", "GAMEMAPS.WL1", true},   // a page file, the palette in the executable
    };
    const std::string config = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Set);
        TTempDir copy, out;
        fs::copy(DataPath(c.Set), copy.path(), fs::copy_options::recursive);
        TLogCapture log;
        TNoAnswers answers;
        TLoadedGame game;
        ASSERT_TRUE(LoadGame(LoadConfiguration(config), copy / c.Map, answers, game));
        for (const auto& entry : fs::directory_iterator(copy.path())) fs::remove(entry.path());

        int levels = 0;
        for (int32_t n = 0; n < kLevelSlots; ++n) {
            if (!UsableLevel(*game.Maphead, n)) continue;
            const TLevelLoad load = DecodeLevel(GameMaps(game), n);
            EXPECT_TRUE(load.Map) << n;
            ++levels;
        }
        EXPECT_GT(levels, 5);
        TSceneGraphics graphics;
        ASSERT_TRUE(LoadSceneGraphics(game, graphics));
        EXPECT_GT(graphics.UnmaskedCount, 0);
        EXPECT_EQ(graphics.VSwap != nullptr, c.PageFile);
        TWriteReport report;
        ExportGameGraphics(game, graphics, out.path(), report);
        EXPECT_TRUE(report.Ok());
        EXPECT_GT(report.Written(), 100u);
    }
}

}  // namespace
