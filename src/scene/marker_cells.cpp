/*
 * Draws a short label into a 16 x 16 indexed cell in two passes. The first sets the glyphs' pixels
 * to index 1, the second gives index 2 to the blank pixels touching them, and the rest stays at
 * the transparent index 0. The palette changes only the two colours in the table, not which pixels
 * are set.
 */
#include "scene/marker_cells.h"

#include <cctype>
#include <vector>

#include "game/object_sprites.h"
#include "image/palette_match.h"
#include "platform/font.h"

namespace {
// Capitals and digits fill the glyphs' first seven rows.
constexpr int kCapitalRows = 7;

// The opaque entry of palette nearest to colour; colour itself without one.
uint32_t Nearest(uint32_t colour, const TColorTable* palette) {
    const int32_t i = palette ? NearestOpaqueEntry(*palette, colour) : -1;
    return i >= 0 ? (*palette)[static_cast<size_t>(i)] : colour;
}

std::vector<std::string> LabelLines(const std::string& label) {
    std::vector<std::string> lines(1);
    for (char c : label) {
        if (c == '|') {
            // A third line is dropped, so "a|b|c" gives "A" and "B". An empty label still gives
            // one empty line, and so a blank cell.
            if (lines.size() == 2) break;
            lines.emplace_back();
        } else if (lines.back().size() < kLabelLineLength) {
            lines.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return lines;
}
}  // namespace

TBitmapPtr MarkerPicture(const std::string& label, const TColorTable* palette) {
    auto table = std::make_shared<TColorTable>(
        TColorTable{0x00000000u, Nearest(kMarkerInk, palette), Nearest(kMarkerHalo, palette)});
    TBitmapPtr cell = CreateBitmap(16, 16, table, 0);
    auto& pixels = cell->FPixels;
    const std::vector<std::string> lines = LabelLines(label);
    // Two lines fill rows 1 to 7 and 9 to 15, which leaves row 0 and row 8 for the halo. A single
    // line starts at (16 - 7) / 2 = 4 and fills rows 4 to 10.
    const int top = lines.size() == 2 ? 1 : (16 - kCapitalRows) / 2;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        const int width = line.empty() ? 0 : static_cast<int>(line.size()) * kFontCellWidth - 1;
        const int left = (16 - width) / 2;
        const int y0 = top + static_cast<int>(l) * (kCapitalRows + 1);
        for (size_t i = 0; i < line.size(); ++i) {
            const uint8_t* glyph = FontGlyph(static_cast<unsigned char>(line[i]));
            for (int row = 0; row < kCapitalRows; ++row)
                for (int col = 0; col < kFontGlyphWidth; ++col)
                    if (glyph[row] & (0x10 >> col))
                        pixels[static_cast<size_t>(y0 + row) * 16 + left + static_cast<int>(i) * kFontCellWidth + col] =
                            1;
        }
    }
    // The halo: every blank pixel next to ink (of its eight neighbours).
    std::vector<uint8_t> ink = pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (ink[static_cast<size_t>(y) * 16 + x]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The range tests come before the lookup: at x = 15 a neighbour at nx = 16
                    // would otherwise read the first pixel of the next row.
                    near = nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && ink[static_cast<size_t>(ny) * 16 + nx] == 1;
                }
            if (near) pixels[static_cast<size_t>(y) * 16 + x] = 2;
        }
    return cell;
}
