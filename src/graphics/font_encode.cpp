#include "graphics/font_encode.h"

#include <limits>

#include "streams/byte_writer.h"

std::vector<uint8_t> EncodeFontChunk(uint16_t height, const std::array<TFontGlyph, 256>& glyphs, uint8_t kind) {
    if (kind != GlyphCGA && kind != GlyphEGA && kind != GlyphVGA) return {};
    std::vector<uint8_t> chunk(TTxGAFont::kHeaderSize, 0);
    TByteWriter::StoreLE(std::span(chunk).first(2), height);
    for (int g = 0; g < 256; ++g) {
        const TFontGlyph& glyph = glyphs[static_cast<size_t>(g)];
        const size_t w = glyph.Width;
        if (glyph.Pixels.size() != w * height) return {};
        const size_t at = chunk.size();
        if (at > std::numeric_limits<uint16_t>::max()) return {};
        TByteWriter::StoreLE(std::span(chunk).subspan(2 + 2 * static_cast<size_t>(g), 2), static_cast<uint32_t>(at));
        chunk[514 + g] = glyph.Width;
        for (size_t y = 0; y < height; ++y) {
            const uint8_t* row = glyph.Pixels.data() + y * w;
            if (kind == GlyphVGA) {
                chunk.insert(chunk.end(), row, row + w);
                continue;
            }
            // 8 pixels of 1 bit or 4 of 2 bits a byte, the first pixel highest.
            const size_t bits = kind == GlyphEGA ? 1 : 2;
            const size_t perByte = 8 / bits;
            for (size_t x0 = 0; x0 < w; x0 += perByte) {
                uint8_t b = 0;
                for (size_t i = 0; i < perByte; ++i) {
                    const size_t x = x0 + i;
                    const uint8_t v = x < w ? (kind == GlyphEGA ? (row[x] != 0) : (row[x] & 3)) : 0;
                    b = static_cast<uint8_t>((b << bits) | v);
                }
                chunk.push_back(b);
            }
        }
    }
    // The last glyph's data runs to the end of the chunk, so it may end past
    // 65535; only where a glyph starts must fit.
    return chunk;
}
