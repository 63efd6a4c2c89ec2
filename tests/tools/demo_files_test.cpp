// The demo game's files: pinned contents, what the tool writes, and the
// coded form of every archive chunk.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "demo_game.h"
#include "maps/huffman.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

std::map<std::string, std::vector<uint8_t>> DemoFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (TDemoFile& f : BuildDemoGame()) files[f.Name] = std::move(f.Bytes);
    return files;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The 3-byte entries of the graphics header, all ones widened to -1.
std::vector<int32_t> HeadEntries(const std::vector<uint8_t>& head) {
    std::vector<int32_t> out;
    for (size_t i = 0; i + 3 <= head.size(); i += 3) {
        int32_t v = head[i] | head[i + 1] << 8 | head[i + 2] << 16;
        out.push_back(v == 0xFFFFFF ? -1 : v);
    }
    return out;
}

std::shared_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

}  // namespace

// The demo is a fixture of end-to-end tests: any change of its bytes must be
// deliberate (update these values and the expected results that use it).
TEST(DemoGame, FilesArePinned) {
    struct TCase {
        const char* name;
        size_t size;
        uint32_t Crc;
    };
    const TCase cases[] = {
        {"GAMEMAPS.DMO", 1503, 0x135EC728}, {"MAPHEAD.DMO", 618, 0xB93790F0},  {"EGAGRAPH.DMO", 13942, 0x059EC505},
        {"EGAHEAD.DMO", 279, 0x04F7AF08},   {"EGADICT.DMO", 1020, 0xD7DF7251}, {"GFXINFOE.DMO", 46, 0x2C5744C6},
        {"SPRITES.INI", 247, 0x42AAFE0A},
    };
    auto files = DemoFiles();
    ASSERT_EQ(files.size(), std::size(cases));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files.count(c.name));
        EXPECT_EQ(files[c.name].size(), c.size);
        EXPECT_EQ(Crc32(files[c.name]), c.Crc);
    }
    // Two builds give the same bytes: nothing depends on time or memory layout.
    EXPECT_EQ(DemoFiles(), files);
}

TEST(DemoGame, ToolWritesTheBuiltFilesAndCreatesItsDirectory) {
    TTempDir dir;
    const std::string out = dir / "nested/demo";
    std::string error;
    ASSERT_TRUE(WriteDemoGame(out, error)) << error;
    for (const auto& [name, bytes] : DemoFiles()) EXPECT_EQ(ReadFileBytes(out + "/" + name), bytes) << name;

    WriteFileBytes(dir / "plain", {1});
    EXPECT_FALSE(WriteDemoGame(dir / "plain", error));
    EXPECT_NE(error.find("plain"), std::string::npos);
}

TEST(DemoGame, MapFileStartsWithTheTed5Signature) {
    auto files = DemoFiles();
    const std::vector<uint8_t>& maps = files["GAMEMAPS.DMO"];
    ASSERT_GE(maps.size(), 8u);
    EXPECT_EQ(std::string(maps.begin(), maps.begin() + 8), "TED5v1.0");
    // The map header: RLEW tag, four levels, then the TileInfo of 36 + 36 tiles.
    const std::vector<uint8_t>& head = files["MAPHEAD.DMO"];
    EXPECT_EQ(head.size(), 402u + 2 * 36 + 4 * 36);
    EXPECT_EQ(head[0] | head[1] << 8, kDemoRlewTag);
}

// Explicit-length chunks decode to exactly their stored length with no byte
// left over; tile chunks do not read as explicit-length chunks but decode to
// exactly one tile set's bytes. This is what lets the reader find the tiles.
TEST(DemoGame, ArchiveChunksHaveTheirForm) {
    auto files = DemoFiles();
    const std::vector<uint8_t>& graph = files["EGAGRAPH.DMO"];
    auto dict = StreamOf(files["EGADICT.DMO"]);
    auto tree = LoadHuffTree(TSource(dict.get())).value();
    ASSERT_TRUE(tree);
    const std::vector<int32_t> entries = HeadEntries(files["EGAHEAD.DMO"]);
    const TGfxLayout layout = DemoGfxLayout();
    ASSERT_EQ(entries.size(), static_cast<size_t>(layout.ExternStart + layout.ExternCount + 1));
    EXPECT_EQ(entries.back(), static_cast<int32_t>(graph.size()));

    auto tileBytes = [&](int c) -> int32_t {
        if (c == layout.Tile8Start) return 32 * layout.Tile8Count;
        if (c == layout.Tile8MStart) return 40 * layout.Tile8MCount;
        if (c >= layout.Tile16Start && c < layout.Tile16Start + layout.Tile16Count) return 128;
        if (c >= layout.Tile16MStart && c < layout.Tile16MStart + layout.Tile16MCount) return 160;
        return 0;
    };
    auto check = [&](int c, int32_t expected) {
        int32_t next = entries[c + 1] >= 0 ? entries[c + 1] : entries[c + 2];
        auto in = StreamOf(graph);
        in->Seek(entries[c]);
        return HuffCheckSize(in.get(), next - entries[c], *tree, expected);
    };
    for (int c = 0; c + 1 < static_cast<int>(entries.size()); ++c) {
        SCOPED_TRACE("chunk " + std::to_string(c));
        if (c == layout.Tile16MStart) {
            EXPECT_EQ(entries[c], -1);  // masked tile 0 is sparse
            continue;
        }
        ASSERT_GE(entries[c], 0);
        if (int32_t bytes = tileBytes(c)) {
            EXPECT_NE(check(c, -1), 0);
            EXPECT_EQ(check(c, bytes), 0);
        } else {
            EXPECT_EQ(check(c, -1), 0);
        }
    }
}
