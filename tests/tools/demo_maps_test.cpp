// The demo game's map side read back with the level loaders, the way the
// shell reads it: the map header with its TileInfo tail, then every level.
#include <gtest/gtest.h>

#include "demo_game.h"
#include "map_files.h"
#include "maps/level.h"
#include "maps/maphead.h"
#include "platform/dialogs.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

class DemoMaps : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(WriteDemoGame(dir_.path(), error)) << error;
        SetDialogService(dialogs_);
    }
    void TearDown() override { SetDialogService(nullptr); }

    TTempDir dir_;
    std::shared_ptr<TRecordingDialogs> dialogs_ = std::make_shared<TRecordingDialogs>();
};

}  // namespace

TEST_F(DemoMaps, HeaderListsTheFourLevelsAndCarriesTheTileSides) {
    TLogCapture log;
    TMapheadPtr head = LoadMaphead(dir_ / "MAPHEAD.DMO").value();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->RLEW_Flag, kDemoRlewTag);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(head->LevelOffsets[i] > 0, i < 4) << "level " << i;
    // The TileInfo tail makes the header longer than the bare 402 bytes, as
    // in the games that keep TileInfo there; the loader says so and reads on.
    EXPECT_EQ(log.Body(), "WARNING: Maphead is sized 618 bytes, but I expected 402 bytes!\n");

    auto file = TFileStream::Open(dir_ / "MAPHEAD.DMO", TOpenMode::Read);
    auto tail = CopyToMemoryStream(TSource(file.get()), 402, static_cast<int32_t>(file->Size() - 402)).value();
    ASSERT_TRUE(tail);
    const TGfxLayout layout = DemoGfxLayout();
    TTileInfoPtr info = LoadTileInfo(TSource(tail.get()), layout.Tile16Count, layout.Tile16MCount).value();
    ASSERT_TRUE(info);
    const TDemoTileSides sides = DemoTileSides();
    EXPECT_EQ(info->TopPlane, sides.Top);
    EXPECT_EQ(info->RightPlane, sides.Right);
    EXPECT_EQ(info->BottomPlane, sides.Bottom);
    EXPECT_EQ(info->LeftPlane, sides.Left);
}

TEST_F(DemoMaps, EveryLevelDecodesToItsLayoutWithoutWarnings) {
    TMapheadPtr head = LoadMaphead(dir_ / "MAPHEAD.DMO").value();
    ASSERT_TRUE(head);
    const std::vector<TLevel> levels = DemoLevels();
    ASSERT_EQ(levels.size(), 4u);
    for (size_t n = 0; n < levels.size(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        TLogCapture log;
        TLevelPtr map = DecodeMapFile(dir_ / "GAMEMAPS.DMO", head, static_cast<uint8_t>(n), TMapEncoding::Carmack).Map;
        ASSERT_TRUE(map);
        EXPECT_EQ(map->Width, levels[n].Width);
        EXPECT_EQ(map->Height, levels[n].Height);
        EXPECT_EQ(map->Name, levels[n].Name);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(map->Planes[p], levels[n].Planes[p]) << "plane " << p;
        const std::string body = log.Body();
        EXPECT_EQ(body.find("Hey, this can't be good"), std::string::npos) << body;
        EXPECT_NE(body.find("Done. Map is loaded."), std::string::npos) << body;
    }
    EXPECT_TRUE(dialogs_->Shown.empty());
}
