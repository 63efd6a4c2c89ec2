#include "pagefile/sprite_shape.h"

#include <algorithm>
#include <string>

#include "streams/byte_writer.h"

namespace {

// A column of 64 rows holds at most 32 runs; a list longer than this is
// damaged and not followed further.
constexpr int kMaxPostsPerColumn = 64;

struct TReader {
    std::span<const uint8_t> Bytes;
    // 0 past the end, as a damaged shape reads.
    uint16_t Word(int64_t at) const {
        if (at < 0 || at + 2 > static_cast<int64_t>(Bytes.size())) return 0;
        return static_cast<uint16_t>(Bytes[static_cast<size_t>(at)] | Bytes[static_cast<size_t>(at) + 1] << 8);
    }
};

}  // namespace

void DrawSpriteShape(std::span<const uint8_t> shape, std::span<uint8_t> pixels) {
    if (pixels.size() < kSpritePixels || shape.size() < 4) return;
    const TReader r{shape};
    const int64_t size = static_cast<int64_t>(shape.size());
    const int left = r.Word(0);
    const int right = r.Word(2);
    // Columns outside the 64 of the picture are not drawn, so the column list
    // is walked only as far as the picture's right edge.
    for (int x = left; x <= right && x < kSpriteSide; ++x) {
        const int64_t entry = 4 + 2 * int64_t{x - left};
        if (entry + 2 > size) break;
        int64_t p = r.Word(entry);
        for (int post = 0; post < kMaxPostsPerColumn && p + 2 <= size; ++post, p += 6) {
            const int end = r.Word(p) / 2;
            if (end == 0) break;
            const uint16_t base = r.Word(p + 2);
            const int start = r.Word(p + 4) / 2;
            // The row's pixel is at (base + row) modulo 65536: the base may
            // lie below the start row.
            int64_t src = static_cast<uint16_t>(base + start);
            for (int row = start; row < end && row < kSpriteSide && src < size; ++row, ++src)
                pixels[static_cast<size_t>(row * kSpriteSide + x)] = shape[static_cast<size_t>(src)];
        }
    }
}

TOutcome<std::vector<uint8_t>> EncodeSpriteShape(std::span<const uint8_t> pixels) {
    if (pixels.size() != kSpritePixels) return TOutcome<std::vector<uint8_t>>::Fail("a sprite is 64 x 64 pixels");
    auto opaque = [&](int x, int y) { return pixels[static_cast<size_t>(y * kSpriteSide + x)] != kSpriteTransparent; };
    int left = kSpriteSide, right = -1;
    for (int x = 0; x < kSpriteSide; ++x)
        for (int y = 0; y < kSpriteSide; ++y)
            if (opaque(x, y)) {
                left = std::min(left, x);
                right = x;
                break;
            }
    // A sprite with nothing to draw keeps one empty column.
    if (right < 0) left = right = 0;
    const size_t columns = static_cast<size_t>(right - left + 1);

    struct TRun {
        int Start, end;
        size_t at;  // page offset of the first pixel
    };
    std::vector<std::vector<TRun>> runs(columns);
    TByteWriter page;
    page.u16le(static_cast<uint16_t>(left)).u16le(static_cast<uint16_t>(right)).zeros(2 * columns);
    for (int x = left; x <= right; ++x) {
        for (int y = 0; y < kSpriteSide;) {
            if (!opaque(x, y)) {
                ++y;
                continue;
            }
            const int start = y;
            while (y < kSpriteSide && opaque(x, y)) ++y;
            runs[static_cast<size_t>(x - left)].push_back({start, y, page.size()});
            for (int row = start; row < y; ++row) page.u8(pixels[static_cast<size_t>(row * kSpriteSide + x)]);
        }
    }
    if (page.size() % 2) page.u8(0);  // the post lists start on a word
    for (size_t c = 0; c < columns; ++c) {
        page.put_u16le(4 + 2 * c, static_cast<uint16_t>(page.size()));
        for (const TRun& run : runs[c])
            page.u16le(static_cast<uint16_t>(2 * run.end))
                .u16le(static_cast<uint16_t>(run.at - static_cast<size_t>(run.Start)))
                .u16le(static_cast<uint16_t>(2 * run.Start));
        page.u16le(0);
    }
    if (page.size() > kPageBytes)
        return TOutcome<std::vector<uint8_t>>::Fail("the sprite needs " + std::to_string(page.size()) +
                                                    " bytes, more than the " + std::to_string(kPageBytes) +
                                                    " of a page: make more of it transparent");
    return page.take();
}
