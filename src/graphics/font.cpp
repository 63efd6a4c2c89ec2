/*
 * Turns a font chunk held in memory into pictures of single glyphs or of all 256 on one sheet.
 * LoadHeader has to run first: it fills the tables and RawData, and DetectGraphType then picks the
 * encoding from them. Check tests that state without changing it. The drawing calls work from the
 * same tables, and GetGlyph and GetFont choose their renderer by GraphType.
 */
#include "graphics/font.h"

#include <algorithm>

#include "streams/byte_reader.h"

namespace {

constexpr uint32_t kCellBackground = 0x00FF55FF;  // transparent magenta
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCGAColours[4] = {0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF};

// A damaged header can claim glyphs of 65535 rows; a sheet beyond this many
// pixels is refused instead of allocated (the games' sheets are a few
// hundred pixels square).
constexpr int64_t kMaxSheetPixels = int64_t{1} << 24;

// Stored bytes of one glyph row of width w in each encoding.
int RowBytes(uint8_t kind, int w) {
    // Divisions round up to whole bytes: a row 9 pixels wide takes 3 bytes in CGA, 2 in EGA and 9
    // in VGA.
    switch (kind) {
        case GlyphCGA: return (w + 3) / 4;
        case GlyphEGA: return (w + 7) / 8;
        case GlyphVGA: return w;
        default: return 0;
    }
}

}  // namespace

TStatus TTxGAFont::LoadHeader(const TSource& source) {
    std::vector<uint8_t> raw;
    try {
        TOpenedSource in(source, TOpenMode::Read);
        if (!in) return TStatus::Fail("the font cannot be opened");
        int64_t pos = in->Pos();
        int64_t remaining = in->Size() - pos;
        if (remaining < kHeaderSize) return TStatus::Ok();
        if (remaining > INT32_MAX) return TStatus::Ok();
        raw.resize(static_cast<size_t>(remaining));
        in->Seek(pos);
        in->ReadExact(raw.data(), remaining);
    } catch (const TStreamReadError& e) {
        return TStatus::Fail(std::string("the font cannot be read: ") + e.what());
    }
    // The members change only from here on, so a failed or too short read leaves the font as it
    // was.
    RawData = std::move(raw);

    // The fields are read in stored order, 2 + 512 + 256 = 770 bytes, which the size test above
    // guarantees are there.
    TByteReader r(RawData);
    Height = r.u16le();
    for (auto& o : Offsets) o = r.u16le();
    for (auto& w : Widths) {
        w = r.u8();
        // The widest glyph sets the cell width for Glyph and Sheet.
        Width = std::max<uint16_t>(Width, w);
    }
    // Comes last because the vote needs the height, both tables and the size of RawData.
    DetectGraphType();
    return TStatus::Ok();
}

const char* GlyphKindName(uint8_t kind) {
    switch (kind) {
        case GlyphCGA: return "CGA";
        case GlyphEGA: return "EGA";
        case GlyphVGA: return "VGA";
        default: return "undecided";
    }
}

TStatus TTxGAFont::Check() const {
    if (RawData.size() < static_cast<size_t>(kHeaderSize))
        return TStatus::Fail("it is shorter than the " + std::to_string(kHeaderSize) + " bytes of a font's header");
    if (Height == 0) return TStatus::Fail("its glyph height is 0");
    if (GraphType == GlyphUndecided)
        return TStatus::Fail("its glyphs' data sizes fit no glyph encoding (CGA, EGA or VGA) at a height of " +
                             std::to_string(Height));
    for (int g = 0; g < 256; ++g) {
        if (Widths[g] == 0) continue;
        // Computed in 64 bits; an EGA glyph 9 wide and 8 high at 770 ends at 770 + 2 * 8 = 786,
        // and ending exactly at the chunk's end is allowed.
        const int64_t end = int64_t{Offsets[g]} + int64_t{RowBytes(GraphType, Widths[g])} * Height;
        if (Offsets[g] < kHeaderSize || end > static_cast<int64_t>(RawData.size()))
            return TStatus::Fail("glyph " + std::to_string(g) + " (" + std::to_string(Widths[g]) + " x " +
                                 std::to_string(Height) + " at " + std::to_string(Offsets[g]) +
                                 ") lies outside the glyph data");
    }
    return TStatus::Ok();
}

uint8_t TTxGAFont::DetectGraphType() {
    int votes[4] = {0, 0, 0, 0};
    for (int g = 0; g < 256; ++g) {
        int w = Widths[g];
        if (w == 0) continue;
        // A glyph's data is taken to run to the next glyph's offset, the last one's to the end of
        // the chunk.
        int64_t next = g < 255 ? int64_t{Offsets[g + 1]} : static_cast<int64_t>(RawData.size());
        int64_t dataSize = next - Offsets[g];
        for (uint8_t kind : {GlyphCGA, GlyphEGA, GlyphVGA}) {
            // At 8 x 8 the sizes are 16 bytes for CGA, 8 for EGA and 64 for VGA. Widths 1 to 4
            // need one byte a row in both CGA and EGA, so such glyphs vote CGA, which is tried
            // first; the wider glyphs have to settle it.
            if (int64_t{RowBytes(kind, w)} * Height == dataSize) {
                ++votes[kind];
                break;
            }
        }
    }
    int c = votes[GlyphCGA], e = votes[GlyphEGA], v = votes[GlyphVGA];
    // An encoding must beat both others outright; a tie or no votes leaves GraphType unchanged.
    if (v > e && v > c) GraphType = GlyphVGA;
    else if (e > v && e > c) GraphType = GlyphEGA;
    else if (c > v && c > e) GraphType = GlyphCGA;
    return GraphType;
}

// Draws glyph g's rows into the cell at (x0, y0); only the glyph's first w
// pixels of a row are drawn. Rows whose data lies past the end of the chunk
// are left as they are.
void TTxGAFont::DrawGlyph(uint8_t kind, int glyph, TPixmap& target, int x0, int y0) const {
    // The mask keeps any glyph number inside the 256-entry tables.
    int w = Widths[glyph & 255];
    int rowBytes = RowBytes(kind, w);
    size_t cursor = Offsets[glyph & 255];
    for (int y = 0; y < Height; ++y) {
        // Later rows lie further on, so the first one that does not fit ends the glyph.
        if (cursor + rowBytes > RawData.size()) return;
        const uint8_t* row = RawData.data() + cursor;
        for (int x = 0; x < w; ++x) {
            uint32_t colour;
            switch (kind) {
                // The leftmost pixel sits in the highest bits: x = 5 takes row[1] shifted right by
                // 4.
                case GlyphCGA: colour = kCGAColours[(row[x / 4] >> (6 - 2 * (x % 4))) & 3]; break;
                case GlyphEGA: colour = (row[x / 8] >> (7 - x % 8)) & 1 ? kWhite : kBlack; break;
                default: colour = row[x] ? kWhite : kBlack; break;
            }
            target.SetPixel(x0 + x, y0 + y, colour);
        }
        cursor += rowBytes;
    }
}

TPixmapPtr TTxGAFont::Glyph(uint8_t kind, int glyph) const {
    // Uses the whole sheet's pixel count, so a glyph is refused exactly when its sheet would be.
    if (int64_t{Width} * Height * 256 > kMaxSheetPixels) return nullptr;
    TPixmapPtr p = TPixmap::Create(Width, Height, 4);
    if (!p) return nullptr;
    p->Fill(kCellBackground);
    DrawGlyph(kind, glyph, *p, 0, 0);
    return p;
}

TPixmapPtr TTxGAFont::Sheet(uint8_t kind) const {
    if (int64_t{Width} * Height * 256 > kMaxSheetPixels) return nullptr;
    TPixmapPtr sheet = TPixmap::Create(Width * 16, Height * 16, 4);
    if (!sheet) return nullptr;
    // Filling the sheet once and drawing each glyph into its cell gives the
    // same pixels as pasting 256 separately rendered cells.
    sheet->Fill(kCellBackground);
    // Cells run row by row: glyph 65 lands in row 4, column 1. Narrower glyphs leave background at
    // the right of their cell.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) DrawGlyph(kind, r * 16 + c, *sheet, c * Width, r * Height);
    return sheet;
}

// These three draw in the named encoding whatever GraphType says.
TPixmapPtr TTxGAFont::GetGlyphEGA(int glyph) { return Glyph(GlyphEGA, glyph); }
TPixmapPtr TTxGAFont::GetGlyphCGA(int glyph) { return Glyph(GlyphCGA, glyph); }
TPixmapPtr TTxGAFont::GetGlyphVGA(int glyph) { return Glyph(GlyphVGA, glyph); }

TPixmapPtr TTxGAFont::GetGlyph(int glyph) {
    switch (GraphType) {
        case GlyphCGA: return GetGlyphCGA(glyph);
        case GlyphEGA: return GetGlyphEGA(glyph);
        case GlyphVGA: return GetGlyphVGA(glyph);
        default: return nullptr;
    }
}

TPixmapPtr TTxGAFont::GetFontCGA() { return Sheet(GlyphCGA); }
TPixmapPtr TTxGAFont::GetFontEGA() { return Sheet(GlyphEGA); }
TPixmapPtr TTxGAFont::GetFontVGA() { return Sheet(GlyphVGA); }

// Goes through the virtual getters, so a subclass that overrides one of them changes this result
// too.
TPixmapPtr TTxGAFont::GetFont() {
    switch (GraphType) {
        case GlyphCGA: return GetFontCGA();
        case GlyphEGA: return GetFontEGA();
        case GlyphVGA: return GetFontVGA();
        default: return nullptr;
    }
}
