// The loaded game keeps the bytes of each of its files, read once while
// loading: the files beside the map file whole, the ranges of the
// executable as configured; and the layout a game section gives names the
// table chunks the section does (Keen 4 as shipped: 0, 1, 2, as its
// GFXINFOE file says).
#include <gtest/gtest.h>

#include <filesystem>

#include "game/load_game.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class TAcceptAll : public TGameAnswers {
public:
    void Tell(const std::string&, bool) override {}
    bool Ask(TGameQuestion, const std::string&) override { return true; }
    std::string ChooseTileInfoFile(const std::string&) override { return ""; }
    bool RememberFoundGame() override { return false; }
};

const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

TLoadedGame Load(const std::string& mapFile) {
    TLogCapture log;
    TAcceptAll answers;
    TLoadedGame game;
    EXPECT_TRUE(LoadGame(LoadConfiguration(kShippedIni), mapFile, answers, game)) << mapFile;
    return game;
}

TEST(LoadedFiles, EachOriginKeepsItsBytes) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    for (const char* set : {"keen4", "keen4-files"}) {
        TTempDir dir;
        for (const auto& e : fs::directory_iterator(DataPath(set)))
            fs::copy_file(e.path(), dir / e.path().filename().string());
        TLoadedGame game = Load(dir / "GAMEMAPS.CK4");
        const std::vector<uint8_t> exe = ReadFileBytes(DataPath("keen4/KEEN4E.EXE"));
        int kept = 0;
        for (const TFileOrigin& f : game.Files) {
            if (f.From == TOrigin::Configuration || f.From == TOrigin::Missing) {
                EXPECT_FALSE(f.Bytes) << set << " " << f.Name;
                continue;
            }
            ASSERT_TRUE(f.Bytes) << set << " " << f.Name;
            ++kept;
            if (f.From == TOrigin::Directory) {
                EXPECT_EQ(*f.Bytes, ReadFileBytes(f.Path)) << set << " " << f.Name;
            } else if (f.From == TOrigin::Executable) {
                EXPECT_EQ(static_cast<int32_t>(f.Bytes->size()), f.Size) << f.Name;
            }
        }
        EXPECT_GE(kept, 5) << set;  // map file, archive, dictionary, header, map header
        // The loaders read the kept bytes: the files may go once loaded.
        ASSERT_TRUE(game.Map.Bytes);
        EXPECT_EQ(*game.Map.Bytes, ReadFileBytes(DataPath(std::string(set) + "/GAMEMAPS.CK4")));
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        ASSERT_TRUE(game.Graphics && game.Graphics->Archive().HasBytes());
        EXPECT_FALSE(SpriteBitmap(*game.Graphics, 0) == nullptr) << set;
    }
}

TEST(LoadedFiles, ConfiguredLayoutNamesItsTables) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    for (const char* set : {"keen4", "keen4-files"}) {
        TLoadedGame game = Load(DataPath(std::string(set) + "/GAMEMAPS.CK4"));
        ASSERT_TRUE(game.Graphics && game.Graphics->Info()) << set;
        const TGraphicsInfo& info = *game.Graphics->Info();
        EXPECT_EQ(info.PicInfo, 0) << set;
        EXPECT_EQ(info.PicMInfo, 1) << set;
        EXPECT_EQ(info.SpriteInfo, 2) << set;
    }
}

}  // namespace
