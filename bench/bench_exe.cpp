// Unpacking KEEN4E.EXE against zlib inflating the same unpacked program, and
// the five executable searches against one plain pass over the bytes they
// scan. Run from a Release build; compare the pairs of one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "config/log.h"
#include "exe/lzexe.h"
#include "exe/scanner.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

const std::string kExe = std::string(QUILLMAP_DATA_DIR) + "/keen4/KEEN4E.EXE";

struct TFixture {
    std::vector<uint8_t> Packed = ReadFileBytes(kExe);
    std::vector<uint8_t> Unpacked;
    std::vector<uint8_t> Zlibbed;
    TFixture() {
        TMemoryStream src;
        src.FBuffer = Packed;
        src.FSize = static_cast<int32_t>(Packed.size());
        auto dest = CreateMemoryStream(kUnpackCapacity);
        if (!UnpackLZEXE(TSource(src), TSource(dest))) return;
        Unpacked.assign(dest->Bytes().begin(), dest->Bytes().end());
        uLongf n = compressBound(static_cast<uLong>(Unpacked.size()));
        Zlibbed.resize(n);
        compress(Zlibbed.data(), &n, Unpacked.data(), static_cast<uLong>(Unpacked.size()));
        Zlibbed.resize(n);
    }
};
const TFixture& Data() {
    static TFixture f;
    return f;
}

TMemoryStream StreamOf(const std::vector<uint8_t>& b) {
    TMemoryStream s;
    s.FBuffer = b;
    s.FSize = static_cast<int32_t>(b.size());
    return s;
}

void BM_UnpackKeen4(benchmark::State& state) {
    TMemoryStream src = StreamOf(Data().Packed);
    auto dest = CreateMemoryStream(kUnpackCapacity);
    for (auto _ : state) {
        dest->Clear();
        if (!UnpackLZEXE(TSource(src), TSource(dest))) state.SkipWithError("not unpacked");
        benchmark::DoNotOptimize(dest->FBuffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().Unpacked.size()));
}
BENCHMARK(BM_UnpackKeen4);

void BM_ZlibInflateKeen4(benchmark::State& state) {
    std::vector<uint8_t> out(Data().Unpacked.size());
    for (auto _ : state) {
        uLongf n = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &n, Data().Zlibbed.data(), static_cast<uLong>(Data().Zlibbed.size())) != Z_OK)
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_ZlibInflateKeen4);

// For reference: the shell's call, from the file on disk into a new 1 MiB stream.
void BM_OpenExecutableKeen4(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OpenExecutable(kExe));
}
BENCHMARK(BM_OpenExecutableKeen4);

void BM_ScanFiveSearches(benchmark::State& state) {
    LogRestartForTests("/dev/null");
    TMemoryStream exe = StreamOf(Data().Unpacked);
    for (auto _ : state) {
        FindGraphHeader3(TSource(exe), 520581);
        FindGraphHeader4(TSource(exe), 520581);
        FindAudioHeader(TSource(exe), 33325);
        FindMaphead(TSource(exe));
        FindDictionary(TSource(exe));
    }
}
BENCHMARK(BM_ScanFiveSearches);

// One pass that reads the same bytes: from 100000 to the end, summed.
void BM_ScanReadPass(benchmark::State& state) {
    TMemoryStream exe = StreamOf(Data().Unpacked);
    std::vector<uint8_t> buf(Data().Unpacked.size() - kScanStart);
    for (auto _ : state) {
        exe.Seek(kScanStart);
        exe.ReadExact(buf.data(), static_cast<int64_t>(buf.size()));
        benchmark::DoNotOptimize(std::accumulate(buf.begin(), buf.end(), uint32_t{0}));
    }
}
BENCHMARK(BM_ScanReadPass);

// An executable whose 1 MB beyond byte 100000 repeat one pattern: Keen 4's
// archive size as 3-byte (0) and 4-byte (1) values, the map header tag (2)
// and the dictionary's last link (3). Every copy is a candidate; the walks
// back and the log stay bounded (100 candidates listed per search).
void BM_ScanRepeatedMatches(benchmark::State& state) {
    static const std::vector<std::vector<uint8_t>> kPatterns = {
        {0x85, 0xF2, 0x07}, {0x85, 0xF2, 0x07, 0x00}, {0xCD, 0xAB}, {0xFD, 0x01}};
    const auto& pattern = kPatterns[static_cast<size_t>(state.range(0))];
    std::vector<uint8_t> bytes(kScanStart, 0x01);
    while (bytes.size() < kScanStart + 1000000) bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    LogRestartForTests("/dev/null");
    TMemoryStream exe = StreamOf(bytes);
    for (auto _ : state) {
        FindGraphHeader3(TSource(exe), 520581);
        FindGraphHeader4(TSource(exe), 520581);
        FindAudioHeader(TSource(exe), 520581);
        FindMaphead(TSource(exe));
        FindDictionary(TSource(exe));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size() - kScanStart));
}
BENCHMARK(BM_ScanRepeatedMatches)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
