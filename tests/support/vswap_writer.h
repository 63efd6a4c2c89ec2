// Builds small page files for the tests: a page table followed by the
// pages, and sprite pages in the post format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The page file bytes: header (page count, first sprite page, first sound
// page), the offsets and lengths, then the pages one after another.
std::vector<uint8_t> BuildVSwap(uint16_t spriteStart, uint16_t soundStart,
                                const std::vector<std::vector<uint8_t>>& pages);

struct TSpritePost {
    int StartRow = 0;
    std::vector<uint8_t> pixels;  // rows startRow .. startRow + size - 1
};

struct TSpriteColumn {
    std::vector<TSpritePost> Posts;
};

// A sprite page whose left-most column is `left` and which has one entry per
// column. The pixel bytes come first, right after the column offsets, so the
// pixel base of a post (pixel offset - start row) wraps below 0 in 16 bits
// whenever the start row lies beyond the pixel offset.
std::vector<uint8_t> EncodeSpritePage(int left, const std::vector<TSpriteColumn>& columns);

// The sound table page: one (start page, byte length) pair per sound.
std::vector<uint8_t> EncodeSoundTable(const std::vector<std::pair<uint16_t, uint16_t>>& sounds);
