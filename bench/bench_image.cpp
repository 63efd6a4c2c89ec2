// The PNG writer against zlib's compress alone on the same raw image (a
// 4096 x 2048 level image, and 400 tiles of 16 x 16), and ApplyPalette,
// Paste and RearrangeTiles against a memcpy of the same pixel bytes. Run from
// a Release build; compare the pairs of one run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "image/png_writer.h"

namespace {

constexpr int kLevelW = 4096, kLevelH = 2048, kTileCount = 400;

// A level-like image: 64 tiles of 16 x 16 with a few colours each, laid out
// at random, the way composed level images look.
struct TFixture {
    std::vector<TBitmapPtr> Tiles;
    std::vector<TBitmapPtr> Masked;  // the same tiles with a transparent border around a disc
    TBitmapPtr Level;
    TColorTablePtr Palette = std::make_shared<TColorTable>(256);
    TColorTablePtr Other = std::make_shared<TColorTable>(256);
    std::string Dir = MakeDir();

    static std::string MakeDir() {
        auto d = std::filesystem::temp_directory_path() / "quillmap_bench_image";
        std::filesystem::create_directories(d);
        return d.string();
    }

    TFixture() {
        std::mt19937 rng(42);
        for (auto& c : *Palette) c = 0xFF000000u | (rng() & 0xFFFFFF);
        for (auto& c : *Other) c = 0xFF000000u | (rng() & 0xFFFFFF);
        for (int t = 0; t < kTileCount; ++t) {
            auto tile = CreateBitmap(16, 16, Palette, 0);
            const uint8_t base = static_cast<uint8_t>(rng());
            for (int i = 0; i < 256; ++i)
                tile->FPixels[i] = static_cast<uint8_t>(base + ((i / 16 + i % 16 + rng() % 3) % 5));
            Tiles.push_back(tile);
            auto m = tile->Clone();
            for (int i = 0; i < 256; ++i) {
                const int x = i % 16 - 8, y = i / 16 - 8;
                if (x * x + y * y > 40 + t % 20) m->FPixels[i] = 255;
            }
            Masked.push_back(m);
        }
        Level = CreateBitmap(kLevelW, kLevelH, Palette, 0);
        for (int ty = 0; ty < kLevelH / 16; ++ty)
            for (int tx = 0; tx < kLevelW / 16; ++tx)
                Level->Paste(Tiles[rng() % 64], 0, 0, 16, 16, tx * 16, ty * 16, 256);
    }
};

TFixture& F() {
    static TFixture f;
    return f;
}

std::vector<uint8_t> RawImage(const TBitmap& b) {
    std::vector<uint8_t> raw((size_t(b.FWidth) + 1) * b.FHeight);
    for (int y = 0; y < b.FHeight; ++y)
        std::memcpy(&raw[y * (size_t(b.FWidth) + 1) + 1], &b.FPixels[size_t(y) * b.FWidth], b.FWidth);
    return raw;
}

void Compress(const std::vector<uint8_t>& raw, std::vector<uint8_t>& out) {
    uLongf n = out.size();
    compress(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
    benchmark::DoNotOptimize(n);
}

void BM_LevelZlibCompress(benchmark::State& state) {
    auto raw = RawImage(*F().Level);
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(raw.size())));
    for (auto _ : state) Compress(raw, out);
}
BENCHMARK(BM_LevelZlibCompress)->Unit(benchmark::kMillisecond);

void BM_LevelSaveBitmapPNG(benchmark::State& state) {
    const std::string path = F().Dir + "/level.png";
    for (auto _ : state) SaveBitmapPNG(F().Level, path, 1).value();
}
BENCHMARK(BM_LevelSaveBitmapPNG)->Unit(benchmark::kMillisecond);

void BM_TilesZlibCompress(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> raws;
    for (const auto& t : F().Tiles) raws.push_back(RawImage(*t));
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(raws[0].size())));
    for (auto _ : state)
        for (const auto& raw : raws) Compress(raw, out);
}
BENCHMARK(BM_TilesZlibCompress)->Unit(benchmark::kMillisecond);

void BM_TilesSaveBitmapPNG(benchmark::State& state) {
    std::vector<std::string> paths;
    for (int t = 0; t < kTileCount; ++t) paths.push_back(F().Dir + "/tile" + std::to_string(t) + ".png");
    for (auto _ : state)
        for (int t = 0; t < kTileCount; ++t) SaveBitmapPNG(F().Tiles[t], paths[t], 1).value();
}
BENCHMARK(BM_TilesSaveBitmapPNG)->Unit(benchmark::kMillisecond);

// The pixel bytes of the level image, copied once.
void BM_LevelMemcpy(benchmark::State& state) {
    const auto& src = F().Level->FPixels;
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LevelMemcpy)->Unit(benchmark::kMicrosecond);

void BM_LevelApplyPalette(benchmark::State& state) {
    auto b = F().Level->Clone();
    bool flip = false;
    for (auto _ : state) {
        // Alternating tables, so that every pass remaps every pixel.
        flip = !flip;
        b->ApplyPalette(flip ? F().Other : F().Palette);
        benchmark::DoNotOptimize(b->FPixels.data());
    }
}
BENCHMARK(BM_LevelApplyPalette)->Unit(benchmark::kMicrosecond);

// The level image pasted together from its 32768 tiles: a background layer
// (limit 256, and limit 255 over tiles that are nearly all opaque) and a
// foreground layer of masked tiles with index 255 transparent.
void PasteLevel(benchmark::State& state, const std::vector<TBitmapPtr>& tiles, uint16_t limit) {
    auto b = CreateBitmap(kLevelW, kLevelH, F().Palette, 0);
    for (auto _ : state) {
        int t = 0;
        for (int ty = 0; ty < kLevelH / 16; ++ty)
            for (int tx = 0; tx < kLevelW / 16; ++tx, ++t)
                b->Paste(tiles[t % kTileCount], 0, 0, 16, 16, tx * 16, ty * 16, limit);
        benchmark::DoNotOptimize(b->FPixels.data());
    }
}
void BM_LevelPasteTiles(benchmark::State& state) { PasteLevel(state, F().Tiles, 256); }
BENCHMARK(BM_LevelPasteTiles)->Unit(benchmark::kMicrosecond);
void BM_LevelPasteTilesLimit(benchmark::State& state) { PasteLevel(state, F().Tiles, 255); }
BENCHMARK(BM_LevelPasteTilesLimit)->Unit(benchmark::kMicrosecond);
void BM_LevelPasteMaskedTiles(benchmark::State& state) { PasteLevel(state, F().Masked, 255); }
BENCHMARK(BM_LevelPasteMaskedTiles)->Unit(benchmark::kMicrosecond);

// A vertical strip of 32768 tiles re-laid 256 a row (the size of the level
// image), and back again on the next pass.
void BM_LevelRearrangeTiles(benchmark::State& state) {
    auto b = CreateBitmap(16, kLevelW * kLevelH / 16, F().Palette, 0);
    std::memcpy(b->FPixels.data(), F().Level->FPixels.data(), b->FPixels.size());
    for (auto _ : state) {
        b->RearrangeTiles(16, 16, b->FWidth == 16 ? kLevelW / 16 : 1);
        benchmark::DoNotOptimize(b->FPixels.data());
    }
}
BENCHMARK(BM_LevelRearrangeTiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
