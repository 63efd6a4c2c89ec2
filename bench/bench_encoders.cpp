// Encoding speed of the level encoders: every plane of every Keen 4 level,
// RLEW then the shortest Carmack code, as the map writer stores them.
#include <benchmark/benchmark.h>

#include "maps/level_codecs.h"
#include "maps/level_encoders.h"
#include "maps/level_header.h"
#include "streams/byte_reader.h"
#include "test_support.h"

namespace {

// Serves both directions: the shipped planes are expanded with it and the timed loop compresses
// with it again.
constexpr uint16_t kTag = 0xABCD;

// The decoded planes of Keen 4's levels.
const std::vector<std::vector<uint16_t>>& Keen4Planes() {
    static const std::vector<std::vector<uint16_t>> planes = [] {
        std::vector<std::vector<uint16_t>> out;
        const std::vector<uint8_t> maps = ReadFileBytes(DataPath("keen4-files/GAMEMAPS.CK4"));
        const std::vector<uint8_t> head = ReadFileBytes(DataPath("keen4-files/MAPHEAD.CK4"));
        TByteReader r(head);
        // Skips the leading word, so the offset of level l is read from byte 2 + 4 * l, level 3's
        // from byte 14.
        r.u16le();
        for (int l = 0; l < 100; ++l) {
            const int32_t at = r.s32le();
            // An offset of zero or below means no level in that slot; skipping it also keeps a
            // negative value out of the size_t cast.
            if (at <= 0) continue;
            TLevelHeader h;
            if (!ParseLevelHeader(std::span(maps).subspan(static_cast<size_t>(at), kLevelHeaderSize), h)) continue;
            for (size_t p = 0; p < 3; ++p) {
                auto code = std::span(maps).subspan(static_cast<size_t>(h.PlaneOffsets[p]), h.PlaneSizes[p]);
                // The plane's first two bytes give the Carmack-expanded size in bytes, low byte
                // first: 10 02 is 0x0210 = 528 bytes, so 264 words.
                std::vector<uint16_t> rlew((code[0] | (code[1] << 8)) / 2, 0);
                CarmackExpand(code.subspan(2), rlew);
                std::vector<uint16_t> plane(size_t{h.Width} * h.Height, 0);
                // Word 0 of the expanded data is the RLEW stream's own size, not plane data; the
                // output size comes from the level header instead.
                RlewExpand(std::span(rlew).subspan(1), kTag, plane);
                out.push_back(std::move(plane));
            }
        }
        return out;
    }();
    return planes;
}

void BM_EncodeAllKeen4Planes(benchmark::State& state) {
    // Loading and decoding happen here, on the first call, and so stay outside the timed loop.
    const auto& planes = Keen4Planes();
    size_t words = 0;
    for (const auto& p : planes) words += p.size();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& p : planes) bytes += CarmackCompress(RlewCompress(p, kTag).value()).value().size();
        benchmark::DoNotOptimize(bytes);
    }
    // Items are uncompressed plane words, so the reported rate doesn't depend on how well the
    // planes compress.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
}
BENCHMARK(BM_EncodeAllKeen4Planes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
