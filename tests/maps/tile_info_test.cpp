#include <gtest/gtest.h>

#include "config/log.h"
#include "maps/maphead.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {
TTileInfoPtr FromBytes(const std::vector<uint8_t>& bytes, uint16_t u, uint16_t m) {
    TMemoryStream s;
    s.FBuffer = bytes;
    s.FSize = static_cast<int32_t>(bytes.size());
    return LoadTileInfo(TSource(s), u, m).value();
}

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t k = 0; k < n; ++k) b[k] = static_cast<uint8_t>(k * 7 + 1);
    return b;
}

// The bytes of the map header after its level offsets.
std::vector<uint8_t> MapheadTail(const std::string& file) {
    const std::vector<uint8_t> head = ReadFileBytes(DataPath(file));
    return std::vector<uint8_t>(head.begin() + kMapheadBytes, head.end());
}
}  // namespace

// The layout follows from the data's size: Catacomb 3-D's one plane, Keen
// Dreams' lead of level header sizes, the Keen table whole or without its
// last plane (as Keen 4's executable range holds it).
TEST(TileInfoLayout, ChosenByTheSizeOfTheData) {
    constexpr uint16_t u = 10, m = 20;
    struct TCase {
        size_t size;
        TTileInfoLayout Layout;
        int64_t Lead;
        size_t Behaviour, MaskedSpeed, UnmaskedSpeed;
    };
    const TCase cases[] = {
        {10, TTileInfoLayout::AnimationOnly, 0, 0, 0, 0},
        {2 * u + 7 * m, TTileInfoLayout::Keen, 0, m, m, u},
        {2 * u + 6 * m, TTileInfoLayout::Keen, 0, m, 0, u},
        {100 + 2 * u + 7 * m, TTileInfoLayout::Keen, 100, m, m, u},
        {100 + 2 * u + 6 * m, TTileInfoLayout::Keen, 100, m, 0, u},
        {2 * u + 4 * m, TTileInfoLayout::Keen, 0, 0, 0, u},
        {2 * u + 7 * m + 5, TTileInfoLayout::Keen, 0, m, m, u},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> bytes = Counting(c.size);
        TTileInfoPtr info = FromBytes(bytes, u, m);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->Layout, c.Layout);
        EXPECT_EQ(info->Lead, c.Lead);
        EXPECT_EQ(info->Behaviour.size(), c.Behaviour);
        EXPECT_EQ(info->MaskedSpeed.size(), c.MaskedSpeed);
        EXPECT_EQ(info->UnmaskedSpeed.size(), c.UnmaskedSpeed);
        if (c.Layout == TTileInfoLayout::Keen) {
            EXPECT_EQ(info->TopPlane[0], bytes[static_cast<size_t>(c.Lead) + 2 * u]);
            EXPECT_EQ(info->LeftPlane[m - 1], bytes[static_cast<size_t>(c.Lead) + 2 * u + 4 * m - 1]);
        } else {
            EXPECT_EQ(info->UnmaskedAnimation, bytes);
            EXPECT_TRUE(info->TopPlane.empty());
        }
        // Unchanged, the table gives back every byte it was read from.
        auto again = TileInfoBytes(*info);
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(*again, bytes);
    }
}

// Keen Dreams' MAPHEAD: TileInfo starts 100 bytes after the level offsets
// (the game's tinf table at byte 502), 2 x 1440 + 7 x 1206 bytes. Read from
// 402 the planes stood 100 bytes early, and most of the sky got sides.
TEST(TileInfoRealData, KeenDreamsPlanesStartAfterTheHeaderSizes) {
    QUILL_NEEDS_DATA("kdreams");
    const std::vector<uint8_t> tail = MapheadTail("kdreams/MAPHEAD.KDR");
    ASSERT_EQ(tail.size(), 100u + 2 * 1440 + 7 * 1206);
    TTileInfoPtr info = FromBytes(tail, 1440, 1206);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Lead, 100);
    ASSERT_EQ(info->MaskedSpeed.size(), 1206u);
    EXPECT_EQ(info->TopPlane[0], 0) << "masked tile 0 is the empty tile";
    EXPECT_EQ(std::count(info->TopPlane.begin(), info->TopPlane.end(), 1), 162);
    EXPECT_EQ(std::count(info->Behaviour.begin(), info->Behaviour.end(), 128), 95);
    // One edit changes exactly its byte.
    info->LeftPlane[700] ^= 0x40;
    auto bytes = TileInfoBytes(*info);
    ASSERT_TRUE(bytes);
    const size_t at = 100 + 2 * 1440 + 3 * 1206 + 700;
    for (size_t k = 0; k < tail.size(); ++k) ASSERT_EQ((*bytes)[k], k == at ? tail[k] ^ 0x40 : tail[k]) << k;
}

// Catacomb 3-D keeps one byte per unmasked tile: the step to the next frame
// of an animated wall.
TEST(TileInfoRealData, CatacombKeepsTheAnimationOfItsWalls) {
    QUILL_NEEDS_DATA("cat3d");
    const std::vector<uint8_t> tail = MapheadTail("cat3d/MAPHEAD.C3D");
    TTileInfoPtr info = FromBytes(tail, 216, 72);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Layout, TTileInfoLayout::AnimationOnly);
    ASSERT_EQ(info->UnmaskedAnimation.size(), 216u);
    EXPECT_EQ(NextAnimationTile(18, info->UnmaskedAnimation[18]), 19);
    EXPECT_EQ(NextAnimationTile(19, info->UnmaskedAnimation[19]), 18);
    EXPECT_TRUE(info->TopPlane.empty());
}

// A game without masked tiles keeps only its walls' steps, whatever follows
// them in the data found: a Keen-sized run of bytes after Catacomb 3-D's
// steps is no masked planes, and it is written back as it was.
TEST(TileInfoRealData, WallsOnlyDataLongerThanItsSteps) {
    QUILL_NEEDS_DATA("cat3d");
    std::vector<uint8_t> data = MapheadTail("cat3d/MAPHEAD.C3D");
    ASSERT_EQ(data.size(), 216u);
    for (size_t k = 0; k < 216 + 7 * 72; ++k) data.push_back(static_cast<uint8_t>(0xDF - k));
    TMemoryStream s;
    s.FBuffer = data;
    s.FSize = static_cast<int32_t>(data.size());
    TTileInfoPtr info = LoadTileInfo(TSource(s), 216, 72, true).value();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Layout, TTileInfoLayout::AnimationOnly);
    EXPECT_FALSE(HasTileInfoPlanes(*info, TTileInfoTiles::Masked));
    EXPECT_EQ(NextAnimationTile(18, info->UnmaskedAnimation[18]), 19);
    EXPECT_EQ(TileInfoBytes(*info).value(), data);
}

TEST(TileInfoEdits, ValuesAsDocumentsStateThem) {
    TTileInfoPtr info = FromBytes(std::vector<uint8_t>(2 * 4 + 7 * 4, 0), 4, 4);
    ASSERT_TRUE(info);
    const TTileInfoPlane* top = FindTileInfoPlane(*info, TTileInfoTiles::Masked, "top");
    const TTileInfoPlane* next = FindTileInfoPlane(*info, TTileInfoTiles::Masked, "animation_next");
    ASSERT_TRUE(top && next);
    EXPECT_EQ(FindTileInfoPlane(*info, TTileInfoTiles::Unmasked, "top"), nullptr);
    struct TCase {
        const TTileInfoPlane* Plane;
        int64_t Tile, value;
        std::string Error;  // "" when taken
    };
    const TCase cases[] = {
        {top, 1, 255, ""},
        {top, 1, 256, "256 is not a byte (0 to 255)"},
        {top, 1, -1, "-1 is not a byte (0 to 255)"},
        {top, 4, 1, "the game's TileInfo has no tile 4 (it holds 4)"},
        {next, 3, 0, ""},
        {next, 0, 4,
         "tile 4 cannot be the next frame (one of the tileset's tiles at most 128 before or 127 after "
         "this one)"},
    };
    for (const TCase& c : cases) {
        TStatus set = SetTileInfoValue(*info, *c.Plane, c.Tile, c.value);
        EXPECT_EQ(set.error(), c.Error) << c.Tile << " " << c.value;
    }
    EXPECT_EQ(info->TopPlane[1], 255);
    EXPECT_EQ(NextAnimationTile(3, info->MaskedAnimation[3]), 0);
    EXPECT_EQ(info->MaskedAnimation[3], 0xFD);
}

// A step is a signed byte: 127 tiles forward and 128 back, no further.
TEST(TileInfoEdits, AnimationStepsStopAtASignedByte) {
    TTileInfoPtr info = FromBytes(std::vector<uint8_t>(2 * 300 + 7 * 4, 0), 300, 4);
    ASSERT_TRUE(info);
    const TTileInfoPlane* next = FindTileInfoPlane(*info, TTileInfoTiles::Unmasked, "animation_next");
    ASSERT_TRUE(next);
    for (const auto& [to, taken] : {std::pair{277, true}, {278, false}, {22, true}, {21, false}}) {
        SCOPED_TRACE(to);
        EXPECT_EQ(static_cast<bool>(SetTileInfoValue(*info, *next, 150, to)), taken);
        if (taken) {
            EXPECT_EQ(NextAnimationTile(150, info->UnmaskedAnimation[150]), to);
        }
    }
}

TEST(TileInfoEdits, TwoFilesThatDisagreeAreRefused) {
    TTileInfoPtr original = FromBytes(std::vector<uint8_t>(2 * 2 + 7 * 2, 0), 2, 2);
    ASSERT_TRUE(original);
    TTileInfo merged = *original, a = *original, b = *original, same = *original;
    a.TopPlane[1] = 3;
    same.TopPlane[1] = 3;
    b.TopPlane[1] = 4;
    EXPECT_TRUE(MergeTileInfoEdits(*original, a, "Level 0.json", merged));
    EXPECT_TRUE(MergeTileInfoEdits(*original, same, "Level 1.json", merged));
    EXPECT_TRUE(MergeTileInfoEdits(*original, *original, "masked.tsx", merged)) << "unedited states nothing";
    EXPECT_EQ(MergeTileInfoEdits(*original, b, "Level 2.json", merged).error(),
              "Level 2.json: the TileInfo top of masked tile 1 is edited to another value in another file; make the "
              "edits agree");
    EXPECT_EQ(merged.TopPlane[1], 3);
}

// A table cut short keeps its zeros where it has no bytes; a value set
// there cannot be written back.
TEST(TileInfoEdits, ValueBeyondTheDataIsRefused) {
    TLogCapture log;
    TTileInfoPtr info = FromBytes(std::vector<uint8_t>(30, 0), 10, 20);
    ASSERT_TRUE(info);
    EXPECT_TRUE(TileInfoBytes(*info));
    info->TopPlane[15] = 1;
    EXPECT_EQ(TileInfoBytes(*info).error(),
              "TileInfo top of masked tile 15 lies beyond the game's TileInfo (30 bytes), so it cannot be written");
    std::vector<uint8_t> dest(30, 0xEE);
    info->TopPlane[15] = 0;
    info->TopPlane[2] = 9;
    ASSERT_TRUE(WriteTileInfoPlanes(*info, dest));
    EXPECT_EQ(dest[22], 9);
}
