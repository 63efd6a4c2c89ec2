// Level decoding speed on the real sets: whole loads of every level, the
// Huffman decoder against a plain bit-by-bit tree walk, and Carmack + RLEW
// expansion of whole levels against a memcpy of the bytes they expand to.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/log.h"
#include "maps/level.h"
#include "maps/map_reader.h"
#include "maps/level_codecs.h"
#include "streams/byte_reader.h"
#include "huff_walk_reference.h"
#include "test_support.h"

namespace {

struct TSpan {
    size_t Offset, length;  // coded bytes in the file, expanded length
};

std::vector<uint8_t> File(const char* rel) { return ReadFileBytes(DataPath(rel)); }

const std::vector<uint8_t>& KdMap() {
    static auto b = File("kdreams/KDREAMS.MAP");
    return b;
}
const std::vector<uint8_t>& K4Map() {
    static auto b = File("keen4-files/GAMEMAPS.CK4");
    return b;
}
// The static keeps the owning pointer, so the returned reference stays valid until the program
// ends.
const THuffTree& KdDict() {
    static auto t = LoadHuffTree(DataPath("kdreams/MAPDICT.KDR")).value();
    return *t;
}
TMapheadPtr Head(const char* rel) { return LoadMaphead(DataPath(rel)).value(); }

// Every Huffman-coded plane of Keen Dreams: after its 16-bit length.
const std::vector<TSpan>& KdPlanes() {
    static std::vector<TSpan> spans = [] {
        std::vector<TSpan> s;
        auto head = Head("kdreams/MAPHEAD.KDR");
        for (int32_t off : head->LevelOffsets) {
            if (off <= 0) continue;
            uint8_t h[38];
            // The level header is Huffman-coded itself and has no length in front. The size of h
            // tells the decoder to stop after 38 bytes; the input simply runs on to the end of the
            // file.
            HuffExpand(std::span(KdMap()).subspan(static_cast<size_t>(off)), h, KdDict());
            for (int p = 0; p < 3; ++p) {
                // The plane offsets are the first three 32-bit values of the header, at bytes 0, 4
                // and 8. One that is zero or negative means there is no plane to add.
                int32_t po = TByteReader(h, 4 * static_cast<size_t>(p)).s32le();
                if (po > 0)
                    s.push_back({static_cast<size_t>(po) + 2, TByteReader(KdMap(), static_cast<size_t>(po)).u16le()});
            }
        }
        return s;
    }();
    return spans;
}

// Keen 4's graphics chunks before the first tile chunk (521, as its GFXINFOE
// says): each starts with its 32-bit expanded length.
const std::vector<uint8_t>& K4Graph() {
    static auto b = File("keen4-files/EGAGRAPH.CK4");
    return b;
}
const THuffTree& K4Dict() {
    static auto t = LoadHuffTree(DataPath("keen4-files/EGADICT.CK4")).value();
    return *t;
}
const std::vector<TSpan>& K4Chunks() {
    static std::vector<TSpan> spans = [] {
        std::vector<TSpan> s;
        auto head = File("keen4-files/EGAHEAD.CK4");
        // Entries are three bytes, low byte first: 10 02 01 in hex gives offset 0x010210, or
        // 66064. The first condition keeps a cut-off last entry from being read past the end.
        for (size_t i = 0; i + 3 <= head.size() && i < 3 * 521; i += 3) {
            uint32_t off = head[i] | (head[i + 1] << 8) | (head[i + 2] << 16);
            // 0xFFFFFF marks an entry without a chunk. The second test makes sure that the four
            // length bytes lie within the file.
            if (off == 0xFFFFFF || off + 4 > K4Graph().size()) continue;
            uint32_t len = TByteReader(K4Graph(), off).u32le();
            // The upper limit matches the output buffer of Huffman(), which does not check lengths
            // itself. Raise both together.
            if (len > 0 && len < 100000) s.push_back({off + 4, len});
        }
        return s;
    }();
    return spans;
}

// Fast picks the decoder at compile time, so the choice costs nothing inside the loop. Both
// variants run over the same spans and count the bytes they produce, which makes their throughput
// figures comparable.
template <bool Fast>
void Huffman(benchmark::State& state, const std::vector<uint8_t>& file, const std::vector<TSpan>& spans,
             const THuffTree& tree) {
    // Large enough for every span: map planes state their length in 16 bits, so at most 65535, and
    // K4Chunks() admits only lengths below 100000.
    std::vector<uint8_t> out(100000);
    size_t bytes = 0;
    for (auto _ : state) {
        for (const TSpan& s : spans) {
            // A span records no coded length, so the input reaches to the end of the file and the
            // expanded length ends the decoding.
            std::span<const uint8_t> in(file.data() + s.Offset, file.size() - s.Offset);
            // The yardstick: the plain walk, one tree link per bit.
            size_t got = Fast ? HuffExpand(in, std::span(out.data(), s.length), tree)
                              : HuffWalkReference(in, tree, s.length).size();
            bytes += got;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_HuffmanMapPlanes_Table(benchmark::State& s) { Huffman<true>(s, KdMap(), KdPlanes(), KdDict()); }
void BM_HuffmanMapPlanes_BitWalk(benchmark::State& s) { Huffman<false>(s, KdMap(), KdPlanes(), KdDict()); }
void BM_HuffmanGraphChunks_Table(benchmark::State& s) { Huffman<true>(s, K4Graph(), K4Chunks(), K4Dict()); }
void BM_HuffmanGraphChunks_BitWalk(benchmark::State& s) { Huffman<false>(s, K4Graph(), K4Chunks(), K4Dict()); }
BENCHMARK(BM_HuffmanMapPlanes_Table);
BENCHMARK(BM_HuffmanMapPlanes_BitWalk);
BENCHMARK(BM_HuffmanGraphChunks_Table);
BENCHMARK(BM_HuffmanGraphChunks_BitWalk);

// Keen 4's Carmack planes: code after the length word, the level's cell count.
struct TCarmackPlane {
    size_t Code;
    // Length after the Carmack step, in 16-bit words: the stored byte count halved, so 3000 bytes
    // make 1500 words.
    size_t Words;
    size_t Cells;
};
const std::vector<TCarmackPlane>& K4Planes() {
    static std::vector<TCarmackPlane> planes = [] {
        std::vector<TCarmackPlane> v;
        auto head = Head("keen4-files/MAPHEAD.CK4");
        for (int32_t off : head->LevelOffsets) {
            if (off <= 0) continue;
            TByteReader r(K4Map(), static_cast<size_t>(off));
            // Initialisers in braces are evaluated left to right, so the three offsets are read in
            // file order.
            int32_t po[3] = {r.s32le(), r.s32le(), r.s32le()};
            r.skip(6);
            // The two sides sit 18 bytes into the header, after the offsets and the six skipped
            // bytes. Their read order is not fixed within the product, which is harmless as only
            // the product is kept. Widening to size_t first avoids overflow in int.
            size_t cells = size_t{r.u16le()} * r.u16le();
            for (int32_t p : po)
                if (p > 0)
                    v.push_back(
                        {static_cast<size_t>(p) + 2, TByteReader(K4Map(), static_cast<size_t>(p)).u16le() / 2u, cells});
        }
        return v;
    }();
    return planes;
}

void BM_CarmackRlewLevels(benchmark::State& state) {
    // No plane may need more than 40000 words in either stage, since the fills and spans below
    // take Words and Cells unchecked.
    std::vector<uint16_t> buffer(40000), plane(40000);
    size_t bytes = 0;
    for (auto _ : state) {
        for (const TCarmackPlane& p : K4Planes()) {
            // Clearing both buffers is part of the measured work. It keeps words of the previous
            // plane from showing through where an expansion ends early.
            std::fill_n(buffer.begin(), p.Words, 0);
            std::fill_n(plane.begin(), p.Cells, 0);
            CarmackExpand(std::span(K4Map()).subspan(p.Code), std::span(buffer.data(), p.Words));
            // RLEW data begins at the second word of the Carmack output, so Words must be at least
            // 1 here.
            RlewExpand(std::span(buffer.data() + 1, p.Words - 1), 0xABCD, std::span(plane.data(), p.Cells));
            // Counts expanded bytes, two per cell: a plane of 100 x 50 cells adds 10000.
            // BM_MemcpyLevels counts the same way, so the two rates can be set side by side.
            bytes += 2 * p.Cells;
        }
        benchmark::DoNotOptimize(plane.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CarmackRlewLevels);

void BM_MemcpyLevels(benchmark::State& state) {
    std::vector<uint16_t> src(40000, 7), dst(40000);
    size_t bytes = 0;
    for (auto _ : state) {
        for (const TCarmackPlane& p : K4Planes()) {
            std::memcpy(dst.data(), src.data(), 2 * p.Cells);
            // Makes the compiler treat the copied bytes as used; otherwise it could drop the
            // copies.
            benchmark::ClobberMemory();
            bytes += 2 * p.Cells;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyLevels);

// Whole loads through the map reader over the kept bytes of the map file,
// log lines included (to /dev/null).
void LoadAll(benchmark::State& state, bool huffman) {
    LogRestartForTests("/dev/null");
    auto head = Head(huffman ? "kdreams/MAPHEAD.KDR" : "keen4-files/MAPHEAD.CK4");
    // Only the Huffman set has a dictionary; for the Carmack set ReadLevel receives a null
    // pointer.
    auto dict = huffman ? LoadHuffTree(DataPath("kdreams/MAPDICT.KDR")).value() : nullptr;
    // Read before the loop, so the timing covers decoding from memory and not the disk.
    const std::vector<uint8_t> bytes = File(huffman ? "kdreams/KDREAMS.MAP" : "keen4-files/GAMEMAPS.CK4");
    const TMapEncoding encoding = huffman ? TMapEncoding::Huffman : TMapEncoding::Carmack;
    for (auto _ : state)
        for (uint8_t l = 0; l < kLevelSlots; ++l)
            if (head->LevelOffsets[l] > 0)
                benchmark::DoNotOptimize(ReadLevel(bytes, *head, encoding, dict.get(), l, "GAMEMAPS"));
}
void BM_LoadAllLevels_Keen4(benchmark::State& s) { LoadAll(s, false); }
void BM_LoadAllLevels_KeenDreams(benchmark::State& s) { LoadAll(s, true); }
BENCHMARK(BM_LoadAllLevels_Keen4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllLevels_KeenDreams)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
