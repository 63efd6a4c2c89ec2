/*
 * Assembles page files, sprite pages and sound tables as little-endian byte vectors. Sizes and
 * positions are narrowed to 16 bits without a check, except page offsets, which take 32.
 * EncodeSpritePage reserves its column table first and fills it in once the post lists have known
 * positions.
 */
#include "vswap_writer.h"

namespace {
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Overwrites two bytes that must already exist; PutU16 appends instead.
void SetU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

std::vector<uint8_t> BuildVSwap(uint16_t spriteStart, uint16_t soundStart,
                                const std::vector<std::vector<uint8_t>>& pages) {
    std::vector<uint8_t> out;
    const auto count = static_cast<uint16_t>(pages.size());
    PutU16(out, count);
    PutU16(out, spriteStart);
    PutU16(out, soundStart);
    // Each page takes 4 offset bytes and 2 length bytes after the 6-byte header, so with 2 pages
    // the first begins at 18.
    uint32_t offset = 6 + 6u * count;
    for (const auto& p : pages) {
        PutU16(out, static_cast<uint16_t>(offset));
        PutU16(out, static_cast<uint16_t>(offset >> 16));
        offset += static_cast<uint32_t>(p.size());
    }
    for (const auto& p : pages) PutU16(out, static_cast<uint16_t>(p.size()));
    for (const auto& p : pages) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> EncodeSpritePage(int left, const std::vector<TSpriteColumn>& columns) {
    std::vector<uint8_t> page;
    PutU16(page, static_cast<uint16_t>(left));
    // The last column is inclusive: left 10 with 3 columns gives 12.
    PutU16(page, static_cast<uint16_t>(left + static_cast<int>(columns.size()) - 1));
    const size_t table = page.size();
    page.resize(page.size() + 2 * columns.size());
    // Pixel bytes of every post, remembering where each begins.
    std::vector<std::vector<size_t>> pixelAt(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        for (const auto& post : columns[c].Posts) {
            pixelAt[c].push_back(page.size());
            page.insert(page.end(), post.pixels.begin(), post.pixels.end());
        }
    }
    // Post lists: end row x 2, pixel base, start row x 2; a 0 ends the list.
    for (size_t c = 0; c < columns.size(); ++c) {
        SetU16(page, table + 2 * c, static_cast<uint16_t>(page.size()));
        for (size_t k = 0; k < columns[c].Posts.size(); ++k) {
            const auto& post = columns[c].Posts[k];
            // The end row is exclusive: start row 4 with 3 pixels gives 7, stored as 14.
            int end = post.StartRow + static_cast<int>(post.pixels.size());
            PutU16(page, static_cast<uint16_t>(end * 2));
            // Adding a row to this base gives its pixel's offset modulo 65536: pixels at 8 with
            // start row 20 store 65524, and 65524 + 20 wraps to 8.
            PutU16(page, static_cast<uint16_t>(pixelAt[c][k] - post.StartRow));
            PutU16(page, static_cast<uint16_t>(post.StartRow * 2));
        }
        // A column without posts consists of this 0 alone, and its table entry still points at it.
        PutU16(page, 0);
    }
    return page;
}

std::vector<uint8_t> EncodeSoundTable(const std::vector<std::pair<uint16_t, uint16_t>>& sounds) {
    std::vector<uint8_t> page;
    for (auto [start, length] : sounds) {
        PutU16(page, start);
        PutU16(page, length);
    }
    return page;
}
