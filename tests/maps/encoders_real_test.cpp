// The RLEW and Carmack encoders against the games' own: every plane of every
// level of the real map files, and of the demo game, re-encoded from its
// values comes out no larger than the game stored it, and decodes back.
#include <gtest/gtest.h>

#include <iostream>

#include "demo_game.h"
#include "maps/huffman.h"
#include "maps/level_codecs.h"
#include "maps/level_encoders.h"
#include "maps/level_header.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

// One game's map files as raw bytes. An empty Mapdict selects the Carmack path in the test, a
// filled one the Huffman path.
struct TStoredSet {
    const char* name;
    std::vector<uint8_t> Gamemaps, Maphead, Mapdict;  // mapdict: Huffman-coded sets
};

// Gives an empty vector for a name the demo game does not have; the size checks at the start of
// the test then fail instead of the set passing unnoticed.
std::vector<uint8_t> DemoFileBytes(const std::string& name) {
    for (TDemoFile& f : BuildDemoGame())
        if (f.Name == name) return std::move(f.Bytes);
    return {};
}

std::vector<TStoredSet> Sets() {
    return {{"Keen 4",
             ReadFileBytes(DataPath("keen4-files/GAMEMAPS.CK4")),
             ReadFileBytes(DataPath("keen4-files/MAPHEAD.CK4")),
             {}},
            {"Wolfenstein 3-D",
             ReadFileBytes(DataPath("wolf3d/GAMEMAPS.WL1")),
             ReadFileBytes(DataPath("wolf3d/MAPHEAD.WL1")),
             {}},
            {"Keen Dreams", ReadFileBytes(DataPath("kdreams/KDREAMS.MAP")),
             ReadFileBytes(DataPath("kdreams/MAPHEAD.KDR")), ReadFileBytes(DataPath("kdreams/MAPDICT.KDR"))},
            {"demo", DemoFileBytes("GAMEMAPS.DMO"), DemoFileBytes("MAPHEAD.DMO"), {}}};
}

// The stream's size is set by hand next to its buffer, as filling the buffer directly does not go
// through a write. The tree is returned by value, so it does not depend on the loaded object.
THuffTree TreeOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return *LoadHuffTree(TSource(*s)).value();
}

// Low byte first: the bytes 34 12 (hex) give 0x1234. An odd last byte would be dropped.
std::vector<uint16_t> ToWords(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> w(bytes.size() / 2);
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return w;
}

// The plane's values from RLEW data (its length word first).
std::vector<uint16_t> Unrlew(std::span<const uint16_t> rlew, uint16_t tag, size_t cells) {
    std::vector<uint16_t> plane(cells, 0);
    // The length word counts bytes, not cells: a plane of 64 x 64 = 4096 cells starts with 8192.
    // The checks here are EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(rlew[0], 2 * cells);
    EXPECT_EQ(RlewExpand(rlew.subspan(1), tag, plane), cells);
    return plane;
}

}  // namespace

// For each stored plane the game's coding is undone down to the cell values, which are then
// encoded again, compared in size and decoded once more. A failed ASSERT ends the test for the
// remaining sets too.
TEST(EncodersOnRealLevels, NoPlaneLargerThanTheGameStoredIt) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    for (const TStoredSet& set : Sets()) {
        ASSERT_GE(set.Gamemaps.size(), 8u) << set.name;
        // 402 bytes are the 2 of the RLEW tag and 100 level offsets of 4 bytes each, just what the
        // loop below reads.
        ASSERT_GE(set.Maphead.size(), 402u) << set.name;
        const bool huffman = !set.Mapdict.empty();
        THuffTree tree = huffman ? TreeOf(set.Mapdict) : THuffTree{};
        TByteReader head(set.Maphead);
        const uint16_t tag = head.u16le();
        size_t planes = 0, ours = 0, stored = 0;
        for (int level = 0; level < 100; ++level) {
            // Read before the check, so that the reader moves on by 4 bytes for absent levels as
            // well and stays in step with the level number.
            const int32_t offset = head.s32le();
            if (offset <= 0) continue;
            std::array<uint8_t, kLevelHeaderSize> headerBytes{};
            // Runs to the end of the file because the coded length of a Huffman header is not
            // known beforehand; the decoder stops when the header is full.
            auto at = std::span(set.Gamemaps).subspan(static_cast<size_t>(offset));
            if (huffman) {
                ASSERT_EQ(HuffExpand(at, headerBytes, tree), headerBytes.size());
            } else {
                std::copy_n(at.begin(), headerBytes.size(), headerBytes.begin());
            }
            TLevelHeader h;
            ASSERT_TRUE(ParseLevelHeader(headerBytes, h));
            // Widened before the multiplication, so that the product is not computed in a narrower
            // type.
            const size_t cells = size_t{h.Width} * h.Height;
            for (size_t p = 0; p < 3; ++p) {
                if (h.PlaneOffsets[p] <= 0) continue;
                const std::string where =
                    std::string(set.name) + " level " + std::to_string(level) + " plane " + std::to_string(p);
                auto bytes = std::span(set.Gamemaps).subspan(static_cast<size_t>(h.PlaneOffsets[p]), h.PlaneSizes[p]);
                // The plane's first word is the size in bytes of its RLEW data once expanded. That
                // data has a length word of its own, which Unrlew checks.
                const uint16_t expanded = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
                std::vector<uint16_t> theirs;  // the game's RLEW data
                if (huffman) {
                    std::vector<uint8_t> rlewBytes(expanded);
                    ASSERT_EQ(HuffExpand(bytes.subspan(2), rlewBytes, tree), rlewBytes.size()) << where;
                    theirs = ToWords(rlewBytes);
                } else {
                    // CarmackExpand fills words, so the byte count is halved; the Huffman path
                    // above fills bytes and pairs them afterwards.
                    theirs.assign(expanded / 2, 0);
                    ASSERT_EQ(CarmackExpand(bytes.subspan(2), theirs).Status, TCarmackStatus::Complete) << where;
                }
                const std::vector<uint16_t> plane = Unrlew(theirs, tag, cells);
                const std::vector<uint16_t> rlew = RlewCompress(plane, tag).value();
                // Both counts include the leading length word, so they compare like with like.
                EXPECT_LE(rlew.size(), theirs.size()) << where;
                EXPECT_EQ(Unrlew(rlew, tag, cells), plane) << where;
                ++planes;
                if (huffman) {
                    // The Huffman coding is the dictionary's; what the encoder
                    // decides is the RLEW data it codes.
                    ours += 2 * rlew.size();
                    stored += 2 * theirs.size();
                    continue;
                }
                const std::vector<uint8_t> code = CarmackCompress(rlew).value();
                // Both sizes include the 2-byte length in front of the Carmack code, which is why
                // the decoding below skips 2 bytes.
                EXPECT_LE(code.size(), bytes.size()) << where;
                ours += code.size();
                stored += bytes.size();
                std::vector<uint16_t> back(rlew.size(), 0);
                const TCarmackResult r = CarmackExpand(std::span(code).subspan(2), back);
                EXPECT_EQ(r.Status, TCarmackStatus::Complete) << where;
                // The decoder must use up all of the code: bytes left over would mean the encoder
                // wrote more than is needed.
                EXPECT_EQ(r.BytesRead, code.size() - 2) << where;
                EXPECT_EQ(back, rlew) << where;
            }
        }
        // A set whose offsets were all skipped would otherwise pass without a single plane
        // compared.
        EXPECT_GT(planes, 0u) << set.name;
        EXPECT_LE(ours, stored) << set.name;
        std::cout << set.name << ": " << planes << " planes, " << ours << " bytes encoded, " << stored << " stored"
                  << (huffman ? " (RLEW data before Huffman coding)" : "") << "\n";
    }
}
