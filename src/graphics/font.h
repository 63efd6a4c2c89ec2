// Proportional bitmap fonts of the graphics archives: a 770-byte header
// (glyph height, 256 glyph offsets, 256 glyph widths) followed by the glyph
// rows, each row padded to whole bytes. The glyph encoding (CGA 2 bits a
// pixel, EGA 1 bit, VGA 1 byte) is not stored; it is decided by which
// encoding's row sizes match the glyphs' data sizes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "platform/pixmap.h"
#include "platform/stream.h"

enum TGlyphKind : uint8_t { GlyphUndecided = 0, GlyphCGA = 1, GlyphEGA = 2, GlyphVGA = 3 };

class TTxGAFont {
public:
    static constexpr int kHeaderSize = 770;

    uint16_t Height = 0;
    uint16_t Width = 0;
    std::array<uint8_t, 256> Widths{};
    std::array<uint16_t, 256> Offsets{};
    std::vector<uint8_t> RawData;
    uint8_t GraphType = GlyphUndecided;

    virtual ~TTxGAFont() = default;

    // Reads the chunk from the source's position to its end and decides
    // GraphType. A chunk shorter than the header leaves the font as it was
    // (a new font stays undecided; Check says why it is none). Fails when
    // the source cannot be opened or ends before its stated size.
    virtual TStatus LoadHeader(const TSource& source);
    // Whether the chunk read by LoadHeader is a font, or why not: it holds
    // the header, a glyph height of at least 1, a decided encoding, and every
    // glyph of non-zero width lies whole past the header inside the chunk.
    TStatus Check() const;
    virtual uint8_t DetectGraphType();
    virtual TPixmapPtr GetGlyphEGA(int glyph);
    virtual TPixmapPtr GetGlyphCGA(int glyph);
    virtual TPixmapPtr GetGlyphVGA(int glyph);
    // Null while the encoding is undecided.
    virtual TPixmapPtr GetGlyph(int glyph);
    virtual TPixmapPtr GetFontCGA();
    virtual TPixmapPtr GetFontEGA();
    virtual TPixmapPtr GetFontVGA();
    virtual TPixmapPtr GetFont();

private:
    TPixmapPtr Glyph(uint8_t kind, int glyph) const;
    TPixmapPtr Sheet(uint8_t kind) const;
    void DrawGlyph(uint8_t kind, int glyph, TPixmap& target, int x0, int y0) const;
};

// "CGA", "EGA", "VGA"; "undecided".
const char* GlyphKindName(uint8_t kind);

using TTxGAFontPtr = std::shared_ptr<TTxGAFont>;
