/*
 * Builds a small synthetic game with a packed executable and checks it in two steps. The first
 * test unpacks the executable in memory and finds the true tables and their decoys at the recorded
 * positions. The second opens the same game from disk and hands those positions to the search for
 * a working set, which must settle on the true ones. Positions count from the start of the
 * unpacked image, not of the packed file.
 */
#include <gtest/gtest.h>

#include "candidates/game_section.h"
#include "candidates/working_set.h"
#include "exe/lzexe.h"
#include "streams/memory_stream.h"
#include "synthetic_games.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Gives a reference into g, so g must outlive it; an unknown name gives an empty vector.
const TBytes& FileOf(const TSyntheticExeGame& g, const std::string& name) {
    for (const TDemoFile& f : g.Files)
        if (f.Name == name) return f.Bytes;
    static const TBytes none;
    return none;
}

TEST(SyntheticExeGame, PackedExecutableUnpacksToTheKnownImage) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    const TBytes& packed = FileOf(g, "GAME.EXE");
    auto src = CreateMemoryStream(static_cast<int32_t>(packed.size()));
    src->Write(packed.data(), static_cast<int64_t>(packed.size()));
    src->Seek(0);
    auto out = CreateMemoryStream(kUnpackCapacity);
    ASSERT_TRUE(UnpackLZEXE(TSource(src), TSource(out)));
    EXPECT_EQ(out->Size(), g.UnpackedSize);
    // A byte stored as a literal costs nine bits, its flag and itself, hence 9/8; 2048 bytes are
    // left for the rest. An image of 64000 bytes must pack to less than 74048.
    EXPECT_LT(packed.size(), static_cast<size_t>(g.UnpackedSize) * 9 / 8 + 2048);
    auto b = out->Bytes();
    auto word = [&](int64_t at) { return TByteReader(b, static_cast<size_t>(at)).u16le(); };
    EXPECT_EQ(word(g.MapheadPos), 0xABCD);
    EXPECT_EQ(word(g.DecoyMapheadPos), 0xABCD);
    EXPECT_EQ(word(g.DictPos + 1018), 0x01FD);
    // The decoy ends in the same word as the true dictionary, so this word cannot tell them apart.
    EXPECT_EQ(word(g.DecoyDictPos + 1018), 0x01FD);
}

TEST(SyntheticExeGame, DecoysAreRefusedAndTheHeadersFound) {
    const TSyntheticExeGame g = BuildSyntheticExeGame();
    TStreamPtr exe;
    TTempDir dir;
    ASSERT_TRUE(WriteSyntheticExeGame(g, dir.path()));
    exe = OpenExecutable(dir / "GAME.EXE");
    TBytes image(static_cast<size_t>(exe->Size()));
    exe->Seek(0);
    exe->Read(image.data(), exe->Size());
    TScanInputs in;
    in.Exe = image;
    in.Archive = FileOf(g, "EGAGRAPH.DMO");
    in.MapFile = FileOf(g, "GAMEMAPS.DMO");
    in.Candidates.GraphHeads = {{g.HeadPos, g.HeadSize, 3}};
    // Each decoy comes before the true position, so it has to be refused, not merely passed over;
    // the line indices checked below depend on this order.
    in.Candidates.Mapheads = {g.DecoyMapheadPos, g.MapheadPos};
    in.Candidates.Dictionaries = {g.DecoyDictPos, g.DictPos};
    in.Layout = TVideoLayout::EGA;
    TWorkingSetResult r = FindWorkingSet(in);
    ASSERT_TRUE(r.Game.has_value()) << ::testing::PrintToString(r.Lines);
    EXPECT_EQ(r.Game->Dict.Pos, g.DictPos);
    EXPECT_EQ(r.Game->Dict.Size, g.DictSize);
    EXPECT_EQ(r.Game->Head.Pos, g.HeadPos);
    EXPECT_EQ(r.Game->Head.Size, g.HeadSize);
    EXPECT_EQ(r.Game->Maphead.Pos, g.MapheadPos);
    EXPECT_EQ(r.Game->TileInfo.Pos, g.TileInfoPos);
    EXPECT_EQ(r.Game->TileInfo.Size, g.TileInfoSize);
    EXPECT_FALSE(r.Game->FourByteHead);
    EXPECT_EQ(r.Lines[1], "  MAPHEAD at 110000: refused, level 0: its header lies outside the map file.");
    // The first 56 characters end inside the reason, leaving its details open.
    EXPECT_EQ(r.Lines[4].substr(0, 56), "  DICT at 125000 with the xGAHEAD at 120000: refused, ch");
}

}  // namespace
