#include <gtest/gtest.h>

#include "config/log.h"
#include "map_files.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "test_support.h"

namespace {
struct TRealSet {
    const char* name;
    std::string Map, Maphead, Mapdict;
    int Levels;
    uint16_t Tile16, Tile16m;  // tileset sizes: plane 0 and plane 1 values stay below them
};

// Keen 4's tileset sizes come from its GFXINFOE. Keen Dreams keeps none in
// its files: the bounds are the largest values a separate bit-by-bit decode
// of its levels found, plus one (the title screen's background reaches 1,438).
const TRealSet kKeen4{"keen4", DataPath("keen4-files/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4"), "", 20, 1296,
                      2916};
const TRealSet kDreams{"kdreams",
                       DataPath("kdreams/KDREAMS.MAP"),
                       DataPath("kdreams/MAPHEAD.KDR"),
                       DataPath("kdreams/MAPDICT.KDR"),
                       18,
                       1439,
                       1203};

struct TQuiet {
    std::shared_ptr<TRecordingDialogs> Dialogs = std::make_shared<TRecordingDialogs>();
    TQuiet() {
        SetDialogService(Dialogs);
        SetClockHooks([] { return 777u; }, nullptr);
    }
    ~TQuiet() {
        SetDialogService(nullptr);
        SetClockHooks(nullptr, nullptr);
    }
};

TLevelLoad LoadWithMessages(const TRealSet& set, const TMapheadPtr& head, const THuffTreePtr& dict, uint8_t level) {
    return DecodeMapFile(set.Map, head, level, dict ? TMapEncoding::Huffman : TMapEncoding::Carmack, dict);
}

TLevelPtr Load(const TRealSet& set, const TMapheadPtr& head, const THuffTreePtr& dict, uint8_t level) {
    return LoadWithMessages(set, head, dict, level).Map;
}

std::string WithoutDataDir(std::string text) {
    const std::string dir = DataPath("");
    for (size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "DATA/");
    return text;
}
}  // namespace

TEST(RealLevels, EveryLevelDecodes) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    for (const TRealSet* set : {&kKeen4, &kDreams}) {
        TLogCapture log;
        TQuiet quiet;
        auto head = LoadMaphead(set->Maphead).value();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->RLEW_Flag, 0xABCD);
        THuffTreePtr dict = set->Mapdict.empty() ? nullptr : LoadHuffTree(set->Mapdict).value();
        int levels = 0;
        size_t messages = 0;
        for (uint8_t l = 0; l < 100; ++l) {
            if (head->LevelOffsets[l] <= 0) continue;
            ++levels;
            TLevelLoad load = LoadWithMessages(*set, head, dict, l);
            messages += load.Messages.size();
            auto map = load.Map;
            ASSERT_TRUE(map) << set->name << " " << int(l);
            EXPECT_FALSE(map->Name.empty());
            size_t cells = size_t{map->Width} * map->Height;
            size_t badTiles = 0;
            for (size_t i = 0; i < cells; ++i) {
                badTiles += map->Planes[0][i] >= set->Tile16;
                badTiles += map->Planes[1][i] >= set->Tile16m;
            }
            EXPECT_EQ(badTiles, 0u) << set->name << " level " << int(l);
        }
        EXPECT_EQ(levels, set->Levels) << set->name;
        // Every plane's Carmack code is whole and its RLEW length equals
        // 2 x Width x Height: no warning at all.
        EXPECT_EQ(messages, 0u) << set->name;
        EXPECT_TRUE(quiet.Dialogs->Shown.empty()) << set->name;
        std::string text = log.Body();
        EXPECT_EQ(text.find("Hey"), std::string::npos) << set->name;
        EXPECT_EQ(text.find("ERROR"), std::string::npos) << set->name;
    }
}

// Values read by hand from the files (Keen 4: the Carmack words of level 0's
// first plane; Keen Dreams: its first RLEW runs after the Huffman decode).
TEST(RealLevels, PinnedValues) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    TQuiet quiet;
    auto k4 = DecodeMapFile(kKeen4.Map, LoadMaphead(kKeen4.Maphead).value(), 0, TMapEncoding::Carmack).Map;
    ASSERT_TRUE(k4);
    EXPECT_EQ(k4->Name, "ShadowLands");
    EXPECT_EQ(k4->Width, 61);
    EXPECT_EQ(k4->Height, 66);
    // R, then the run tag, 124 x 16, then 74, 73 and two near copies of them.
    EXPECT_EQ(k4->Planes[0][0], 16);
    EXPECT_EQ(k4->Planes[0][123], 16);
    const std::vector<uint16_t> row0(k4->Planes[0].begin() + 124, k4->Planes[0].begin() + 132);
    EXPECT_EQ(row0, (std::vector<uint16_t>{74, 73, 74, 73, 74, 73, 190, 191}));

    auto kd = DecodeMapFile(kDreams.Map, LoadMaphead(kDreams.Maphead).value(), 0, TMapEncoding::Huffman,
                            LoadHuffTree(kDreams.Mapdict).value())
                  .Map;
    ASSERT_TRUE(kd);
    EXPECT_EQ(kd->Name, "LAND OF TUBERIA");
    EXPECT_EQ(kd->Width, 85);
    EXPECT_EQ(kd->Height, 66);
    EXPECT_EQ(kd->Planes[0][171], 0);  // 172 x 0, 81 x 3, 4 x 0
    EXPECT_EQ(kd->Planes[0][172], 3);
    EXPECT_EQ(kd->Planes[0][252], 3);
    EXPECT_EQ(kd->Planes[0][253], 0);
    auto title = DecodeMapFile(kDreams.Map, LoadMaphead(kDreams.Maphead).value(), 20, TMapEncoding::Huffman,
                               LoadHuffTree(kDreams.Mapdict).value())
                     .Map;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Name, "TITLE SCREEN");  // the bytes after its zero are not part of it
    EXPECT_EQ(title->Width, 37);
    EXPECT_EQ(title->Height, 19);
}

// Key lines of those logs by hand: level 1 of Keen 4 is Border Village,
// 112 x 63 cells, so each plane un-RLEWs to 2 x 112 x 63 = 14112 bytes; Keen
// Dreams' is Horseradish Hill, 136 x 37 cells, 10064 bytes a plane.
TEST(RealLevels, KeyLogLinesPinnedByHand) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    const struct {
        const TRealSet* Set;
        std::vector<std::string> Lines;
    } cases[] = {
        {&kKeen4, {"Map Width: 112", "Map Height: 63", "Map Name: Border Village", "un-RLEW'd size: 14112 bytes"}},
        {&kDreams, {"Map Width: 136", "Map Height: 37", "Map Name: HORSERADISHHILL", "un-RLEW'd size: 10064 bytes"}},
    };
    for (const auto& c : cases) {
        TMapheadPtr head;
        THuffTreePtr dict;
        {
            TQuiet quiet;
            head = LoadMaphead(c.Set->Maphead).value();
            dict = c.Set->Mapdict.empty() ? nullptr : LoadHuffTree(c.Set->Mapdict).value();
        }
        TLogCapture log;
        TQuiet quiet;
        ASSERT_TRUE(Load(*c.Set, head, dict, 1));
        const std::string body = "\n" + log.Body();
        for (const std::string& line : c.Lines) EXPECT_NE(body.find("\n" + line + "\n"), std::string::npos) << line;
    }
}

TEST(RealLevels, LogOfOneLevel) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    for (const TRealSet* set : {&kKeen4, &kDreams}) {
        TMapheadPtr head;
        THuffTreePtr dict;
        {
            TQuiet quiet;
            head = LoadMaphead(set->Maphead).value();
            dict = set->Mapdict.empty() ? nullptr : LoadHuffTree(set->Mapdict).value();
        }
        TLogCapture log;
        TQuiet quiet;
        ASSERT_TRUE(Load(*set, head, dict, 1));
        std::string expected = std::string(QUILLMAP_TEST_DIR) + "/expected/" + set->name + "_level1.log";
        EXPECT_EQ(DiffWithExpectedFile(WithoutDataDir(log.Body()), expected), "");
    }
}
