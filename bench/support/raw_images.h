// The raw image data of PNG files (the scanlines zlib compresses inside
// them: a filter byte and the row's indices) for the zlib baselines the
// image-writing benchmarks are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"

// The scanlines of a PNG of the bitmap: a filter byte and the row's indices.
std::vector<uint8_t> RawImage(const TBitmap& bitmap);
// The raw image data of every PNG file under dir (all folders below it).
std::vector<std::vector<uint8_t>> RawImagesOfPngFiles(const std::string& dir);
// Their bytes together, for a counter.
int64_t TotalBytes(const std::vector<std::vector<uint8_t>>& images);
// zlib's compress over each image once, into packed: the baseline the
// PNG writing of a command is measured against.
void CompressEach(const std::vector<std::vector<uint8_t>>& images, std::vector<uint8_t>& packed);
// The same as a benchmark's body, with the images' count and bytes as counters.
void TimeCompressEach(benchmark::State& state, const std::vector<std::vector<uint8_t>>& images);
