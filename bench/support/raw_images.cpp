/*
 * Rebuilds the uncompressed rows of PNG images and times zlib's compress over them, as a yardstick
 * for image writing. Images loaded from a directory are held in memory, so the timed loop does no
 * decoding or file access.
 */
#include "raw_images.h"

#include <zlib.h>

#include <filesystem>

#include "image/image_module.h"

std::vector<uint8_t> RawImage(const TBitmap& b) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < b.FHeight; ++y) {
        // Each row starts with filter byte 0, so an image of 3 x 2 pixels becomes 8 bytes.
        raw.push_back(0);
        raw.insert(raw.end(), b.FPixels.begin() + int64_t{y} * b.FWidth, b.FPixels.begin() + int64_t{y + 1} * b.FWidth);
    }
    return raw;
}

std::vector<std::vector<uint8_t>> RawImagesOfPngFiles(const std::string& dir) {
    InitImageModule();
    std::vector<std::vector<uint8_t>> images;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".png" && ext != ".PNG") continue;
        // Files that yield no bitmap are left out, and so are missing from both counters.
        if (TBitmapPtr b = LoadBitmapURL(TSource(e.path().string()))) images.push_back(RawImage(*b));
    }
    return images;
}

int64_t TotalBytes(const std::vector<std::vector<uint8_t>>& images) {
    int64_t bytes = 0;
    for (const auto& raw : images) bytes += static_cast<int64_t>(raw.size());
    return bytes;
}

void CompressEach(const std::vector<std::vector<uint8_t>>& images, std::vector<uint8_t>& packed) {
    for (const auto& raw : images) {
        // compress reads size as the room available and overwrites it with the packed length, so
        // it is set afresh for each image.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        packed.resize(size);
        compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    }
}

void TimeCompressEach(benchmark::State& state, const std::vector<std::vector<uint8_t>>& images) {
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        CompressEach(images, packed);
        benchmark::DoNotOptimize(packed.data());
    }
    state.counters["images"] = static_cast<double>(images.size());
    state.counters["raw_bytes"] = static_cast<double>(TotalBytes(images));
}
