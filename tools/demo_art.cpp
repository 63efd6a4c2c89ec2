/*
 * Draws the art of the demo game in code: tiles, sprites, pictures and fonts, each built from a
 * few shapes on a TDemoImage. All drawing ends in Set, which clips at the edges and makes a masked
 * pixel opaque, so shapes may hang over the border and later calls cover earlier ones. Texture
 * comes from a fixed hash, so each run gives the same pixels. Text and fonts share the 5x7 glyphs
 * of DemoGlyph. The index of an image in its returned vector is its number in the game.
 */
#include "demo_art.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "demo_glyphs.inc"
#include "graphics/font_encode.h"

// Mask holds 1 for a transparent pixel and 0 for a drawn one, so a masked image starts out wholly
// transparent. Without a mask the vector stays empty and the image is solid in the given colour.
TDemoImage::TDemoImage(int width, int height, bool masked, uint8_t colour)
    : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, colour) {
    if (masked) Mask.assign(Pixels.size(), 1);
}

// Points outside the image are dropped, and the shape methods rely on this for their clipping.
void TDemoImage::Set(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    size_t i = static_cast<size_t>(y) * Width + x;
    Pixels[i] = colour;
    if (Masked()) Mask[i] = 0;
}

// The opposite of Set, and without effect on an image that has no mask. The colour goes back to
// Black along with the mask bit, so no old colour stays under a transparent pixel.
void TDemoImage::Clear(int x, int y) {
    if (!Masked() || x < 0 || y < 0 || x >= Width || y >= Height) return;
    size_t i = static_cast<size_t>(y) * Width + x;
    Pixels[i] = Black;
    Mask[i] = 1;
}

void TDemoImage::FillRect(int x, int y, int w, int h, uint8_t colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, colour);
}

// The added r / 2 rounds small circles out. With r = 1 it adds 0 and gives a plus of 5 pixels;
// with r = 2 the limit is 5, so (2, 1) is in and only the corners of the 5x5 square stay out.
void TDemoImage::FillCircle(int cx, int cy, int r, uint8_t colour) {
    for (int j = cy - r; j <= cy + r; ++j)
        for (int i = cx - r; i <= cx + r; ++i)
            if ((i - cx) * (i - cx) + (j - cy) * (j - cy) <= r * r + r / 2) Set(i, j, colour);
}

// Both ends are included, and x1 below x0 draws nothing. Some of the shapes below count on the
// empty case.
void TDemoImage::HLine(int x0, int x1, int y, uint8_t colour) {
    for (int x = x0; x <= x1; ++x) Set(x, y, colour);
}

void TDemoImage::VLine(int x, int y0, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y) Set(x, y, colour);
}

// Transparent source pixels are skipped and leave the target as it was; the rest is clipped by
// Set.
void TDemoImage::Paste(const TDemoImage& src, int x, int y) {
    for (int j = 0; j < src.Height; ++j)
        for (int i = 0; i < src.Width; ++i)
            if (!src.Transparent(i, j)) Set(x + i, y + j, src.At(i, j));
}

namespace {

// A repeatable pseudo-random value for texture: the same pixel always gets the same value.
uint32_t Noise(int x, int y, int seed) {
    // The arithmetic is unsigned and meant to wrap. The shifts then mix high bits into the low
    // ones, because callers look only at small remainders such as % 23.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A dark outline around the opaque pixels of a masked image: every
// transparent pixel that touches an opaque one (4-neighbourhood) turns black.
void Outline(TDemoImage& img, uint8_t colour = Black) {
    // Neighbours are judged on this copy. If they were read from img itself, each new outline
    // pixel would count as opaque for the next one and the outline would spread right and down.
    TDemoImage before = img;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            if (!before.Transparent(x, y)) continue;
            bool touches = false;
            const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                // The bounds are tested before the neighbour is read, so the edge of the image
                // never counts as an opaque neighbour.
                if (nx >= 0 && ny >= 0 && nx < img.Width && ny < img.Height && !before.Transparent(nx, ny))
                    touches = true;
            }
            if (touches) img.Set(x, y, colour);
        }
}

void Dirt(TDemoImage& t, int fromRow = 0) {
    for (int y = fromRow; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Of the 23 values one gives Black, two DarkGrey and one Red; the other 19 stay Brown.
            uint32_t n = Noise(x, y, 3) % 23;
            t.Set(x, y, n == 0 ? Black : n < 3 ? DarkGrey : n == 3 ? Red : Brown);
        }
}

// Grass over dirt: a light top, a darker band and a ragged lower edge.
void GrassTop(TDemoImage& t, int top = 0) {
    for (int x = 0; x < 16; ++x) {
        // The depth, 4 to 6 rows, is chosen once per column, which makes the lower edge ragged.
        // Dirt has to be drawn first, since only these rows are covered.
        int depth = 4 + static_cast<int>(Noise(x, 0, 5) % 3);
        for (int y = top; y < top + depth; ++y)
            t.Set(x, y, y == top || (y == top + 1 && x % 3 == 0) ? LightGreen : Green);
    }
}

void Bricks(TDemoImage& t, uint8_t brick, uint8_t light, uint8_t mortar, int rows = 16) {
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 16; ++x) {
            // Courses are 4 rows high and every other one is shifted by half a brick. In row 0 the
            // upright joints fall at x = 7 and 15, in row 4 at x = 3 and 11. Row 3 of each course
            // is all mortar.
            int shift = (y / 4) % 2 ? 4 : 0;
            bool joint = y % 4 == 3 || (x + shift) % 8 == 7;
            bool top = y % 4 == 0 && !joint;
            t.Set(x, y, joint ? mortar : top ? light : brick);
        }
}

void Stone(TDemoImage& t, int x0 = 0, int x1 = 15) {
    for (int y = 0; y < 16; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The later tests win: the dark bottom and right edges cover the light top and left
            // ones where they meet. Columns outside x0 to x1 are not touched, so a masked tile can
            // carry a narrow wall.
            uint8_t c = LightGrey;
            if (Noise(x, y, 9) % 17 == 0) c = DarkGrey;
            if (y == 0 || x == x0) c = White;
            if (y == 15 || x == x1) c = DarkGrey;
            t.Set(x, y, c);
        }
}

// A solid slope: ground below the surface row surf(x), grass along it.
template <typename Surface>
TDemoImage Slope(Surface surf) {
    TDemoImage t(16, 16, true);
    for (int x = 0; x < 16; ++x) {
        // The grass bands are measured from the surface row and follow the slope: two rows
        // LightGreen, two Green, then dirt. Nothing is drawn above s, so the sky there stays
        // transparent.
        int s = surf(x);
        for (int y = std::max(s, 0); y < 16; ++y) {
            uint32_t n = Noise(x, y, 3) % 23;
            uint8_t c = y < s + 2 ? LightGreen : y < s + 4 ? Green : n == 0 ? Black : n < 3 ? DarkGrey : Brown;
            t.Set(x, y, c);
        }
    }
    return t;
}

// An object icon: a coloured square with a letter, as the editor shows objects.
TDemoImage Icon(char letter, uint8_t back, uint8_t ink) {
    // The outermost ring of pixels stays transparent. The glyph covers columns 6 to 10 and rows 4
    // to 10 of the 12x12 field.
    TDemoImage t(16, 16, true);
    t.FillRect(1, 1, 14, 14, Black);
    t.FillRect(2, 2, 12, 12, back);
    DrawDemoText(t, 6, 4, std::string(1, letter), ink);
    return t;
}

// Twice a tile wide: DemoTiles16 cuts it into two tiles, while DemoPictures pastes it whole.
TDemoImage Cloud32() {
    TDemoImage c(32, 16, true);
    c.FillCircle(8, 10, 4, White);
    c.FillCircle(15, 7, 6, White);
    c.FillCircle(23, 8, 5, White);
    c.FillCircle(27, 11, 3, White);
    c.FillRect(5, 10, 24, 4, White);
    c.HLine(5, 28, 14, LightGrey);
    return c;
}

}  // namespace

// Returns 7 rows with bit 0x10 as the leftmost of 5 columns. Small letters are drawn as capitals,
// and a character without a glyph gives 7 empty rows.
std::vector<uint8_t> DemoGlyph(char c) {
    std::vector<uint8_t> rows(7, 0);
    int code = static_cast<unsigned char>(c);
    if (code >= 'a' && code <= 'z') code -= 32;
    const char* g = nullptr;
    // The range test guards the table index. Codes 97 to 122 were folded to capitals above, so the
    // second table can start at 123.
    if (code >= 32 && code <= 96) g = kGlyphs5x7[code - 32];
    else if (code >= 123 && code <= 126) g = kGlyphs5x7High[code - 123];
    if (!g) return rows;
    // A glyph is one string of 35 characters, row after row, with '#' for a set pixel.
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
            if (g[r * 5 + col] == '#') rows[r] |= static_cast<uint8_t>(0x10 >> col);
    return rows;
}

// Returns the distance moved, which includes the empty column after the last glyph: 8 letters at
// scale 2 give 96, although the ink ends at least 2 pixels earlier.
int DrawDemoText(TDemoImage& image, int x, int y, const std::string& text, uint8_t colour, int scale) {
    int start = x;
    for (char ch : text) {
        std::vector<uint8_t> rows = DemoGlyph(ch);
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (rows[r] & (0x10 >> col)) image.FillRect(x + col * scale, y + r * scale, scale, scale, colour);
        x += 6 * scale;
    }
    return x - start;
}

std::vector<TDemoImage> DemoTiles16() {
    // 36 tiles make two full rows of 18. They start as plain sky, which is all that tile 0 ever
    // gets.
    std::vector<TDemoImage> t(36, TDemoImage(16, 16, false, LightBlue));
    TDemoImage cloud = Cloud32();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!cloud.Transparent(x, y)) t[1].Set(x, y, cloud.At(x, y));
            if (!cloud.Transparent(x + 16, y)) t[2].Set(x, y, cloud.At(x + 16, y));
        }
    Dirt(t[3]);
    Dirt(t[4]);
    GrassTop(t[4]);
    // The two ends of a grass strip, mirrored. The corner cut shrinks from 6 pixels in row 0 to 1
    // in row 5 and must follow the grass it removes.
    for (int k : {5, 6}) {
        Dirt(t[k]);
        GrassTop(t[k]);
        for (int y = 0; y < 6; ++y)  // the rounded end of the grass shows sky
            for (int x = 0; x < 6 - y; ++x) t[k].Set(k == 5 ? x : 15 - x, y, LightBlue);
    }
    Bricks(t[7], Red, LightRed, LightGrey);
    Bricks(t[8], DarkGrey, LightGrey, Black);
    Stone(t[9]);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            t[10].Set(x, y, (y % 6 == 2 && (x + y) % 8 < 4) ? LightBlue : Blue);
            t[11].Set(x, y,
                      y < 6                             ? LightBlue
                      : y == 6                          ? ((x % 8) < 5 ? LightCyan : White)
                      : (y % 6 == 2 && (x + y) % 8 < 4) ? LightBlue
                                                        : Blue);
            t[12].Set(x, y, Noise(x, y, 12) % 9 == 0 ? LightGreen : Green);
            // A parabola for the top of the bush: row 4 at x = 8, falling to row 12 at x = 0 and
            // row 10 at x = 15.
            int hump = 4 + (x - 8) * (x - 8) / 8;
            t[13].Set(x, y,
                      y < hump                   ? LightBlue
                      : y == hump                ? LightGreen
                      : Noise(x, y, 12) % 9 == 0 ? LightGreen
                                                 : Green);
            uint32_t n = Noise(x, y, 14) % 61;
            t[14].Set(x, y, n == 0 ? White : n == 1 ? Yellow : n == 2 ? DarkGrey : Black);
            // Boards of 4 rows with a black line below each. The noise is asked per cell of 3x5
            // pixels, so a grain mark runs the full height of its board.
            t[15].Set(x, y, y % 5 == 4 ? Black : (Noise(x / 3, y / 5, 15) % 7 == 0 && x % 3 == 1) ? DarkGrey : Brown);
            uint32_t m = Noise(x, y, 17) % 13;
            t[17].Set(x, y, m == 0 ? Black : m == 1 ? Brown : DarkGrey);
        }
    // The nail heads come after the loop, which would otherwise paint over them.
    t[15].Set(2, 1, LightGrey);
    t[15].Set(13, 6, LightGrey);
    Bricks(t[16], DarkGrey, LightGrey, Black);
    // The window covers the bricks drawn just before: a black frame, a yellow pane, then the bars.
    t[16].FillRect(3, 2, 10, 12, Black);
    t[16].FillRect(4, 3, 8, 10, Yellow);
    t[16].VLine(7, 3, 12, Brown);
    t[16].HLine(4, 11, 7, Brown);
    for (int k = 0; k < 16; ++k) {  // one swatch of every palette colour
        TDemoImage& s = t[18 + k];
        // The frame is black except around the black swatch, which would not stand out from it.
        s.FillRect(0, 0, 16, 16, k == Black ? DarkGrey : Black);
        s.FillRect(1, 1, 14, 14, static_cast<uint8_t>(k));
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            t[34].Set(x, y, Noise(x, y, 34) % 11 == 0 ? Brown : Yellow);
            // Halving the coordinates gives each 2x2 block one value, so the texture is coarser
            // than that of the other tiles.
            uint32_t n = Noise(x / 2, y / 2, 35) % 7;
            t[35].Set(x, y, n == 0 ? Yellow : n < 3 ? LightRed : Red);
        }
    return t;
}

std::vector<TDemoImage> DemoTiles16Masked() {
    // Tile 0 is never drawn on and stays wholly transparent.
    std::vector<TDemoImage> t(36, TDemoImage(16, 16, true));
    t[1] = Icon('P', Green, White);
    t[2] = Icon('G', Cyan, White);
    t[3] = Icon('C', Red, White);
    t[4] = Icon('F', Blue, White);
    t[5] = Icon('K', Yellow, Black);
    t[6] = Icon('?', Magenta, White);
    t[7] = Icon('B', Brown, White);
    // 8 grass ledge: a thin strip of grass and dirt, walkable from above.
    for (int x = 0; x < 16; ++x) {
        // The lower edge is ragged, between 6 and 8 rows; everything below it stays transparent.
        int bottom = 6 + static_cast<int>(Noise(x, 8, 8) % 3);
        for (int y = 0; y < bottom; ++y) t[8].Set(x, y, y < 2 ? LightGreen : y < 4 ? Green : Brown);
    }
    Bricks(t[9], Red, LightRed, LightGrey);
    Stone(t[10]);
    // The functions give the surface row for each column. Tiles 11 and 12 climb and fall one row
    // per column. The gentle slopes take two tiles: 13 climbs from row 15 to 8 and 14 goes on from
    // 7 to 0, while 15 and 16 lead down again the same way.
    t[11] = Slope([](int x) { return 15 - x; });
    t[12] = Slope([](int x) { return x; });
    t[13] = Slope([](int x) { return 15 - x / 2; });
    t[14] = Slope([](int x) { return 7 - x / 2; });
    t[15] = Slope([](int x) { return x / 2; });
    t[16] = Slope([](int x) { return 8 + x / 2; });
    // 17 ladder
    for (int y = 0; y < 16; ++y) {
        t[17].Set(2, y, Brown);
        t[17].Set(3, y, Yellow);
        t[17].Set(12, y, Brown);
        t[17].Set(13, y, Yellow);
        if (y % 4 == 1) t[17].HLine(4, 11, y, Brown);
    }
    // 18 pole
    t[18].VLine(7, 0, 15, White);
    t[18].VLine(8, 0, 15, LightGrey);
    // 19 plank bridge with its ropes
    t[19].FillRect(0, 2, 16, 4, Brown);
    t[19].HLine(0, 15, 0, LightGrey);
    for (int x = 0; x < 16; x += 4) t[19].VLine(x, 1, 5, Black);
    t[19].HLine(0, 15, 6, Black);
    // 20 gem
    for (int y = 0; y < 12; ++y) {
        // Half the width: 2 to 5 in the first four rows, then 7 at the widest, shrinking to 1. The
        // last pass has half = 0 and draws nothing.
        int half = y < 4 ? y + 2 : 11 - y;
        for (int x = 8 - half; x < 8 + half; ++x)
            t[20].Set(x, y + 2, x < 8 ? (y < 4 ? White : LightCyan) : (y < 4 ? LightCyan : Cyan));
    }
    Outline(t[20]);
    // 21 flower
    t[21].VLine(7, 8, 15, Green);
    t[21].Set(6, 12, LightGreen);
    t[21].Set(8, 11, LightGreen);
    for (auto [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}}) t[21].FillCircle(7 + dx, 5 + dy, 1, LightMagenta);
    t[21].Set(7, 5, Yellow);
    // 22 bush
    t[22].FillCircle(5, 11, 4, Green);
    t[22].FillCircle(10, 10, 5, Green);
    t[22].FillCircle(8, 12, 4, Green);
    // Speckles go only on opaque pixels, and before the outline, which would otherwise be speckled
    // too.
    for (int y = 5; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!t[22].Transparent(x, y) && Noise(x, y, 22) % 5 == 0) t[22].Set(x, y, LightGreen);
    Outline(t[22]);
    // 23 mushroom
    t[23].FillRect(6, 9, 4, 6, White);
    t[23].VLine(9, 9, 14, LightGrey);
    // The cap widens by one pixel on each side per row, from columns 6 to 9 in row 3 to columns 1
    // to 14 in row 8.
    for (int y = 3; y < 9; ++y) t[23].HLine(8 - (y - 1), 7 + (y - 1), y, Red);
    t[23].Set(5, 5, White);
    t[23].Set(9, 4, White);
    t[23].Set(11, 7, White);
    Outline(t[23]);
    // 24 spikes
    for (int s = 0; s < 4; ++s)
        for (int y = 8; y < 16; ++y) {
            // Each of the four spikes is 2 pixels wide in rows 8 to 11 and 4 in rows 12 to 15, so
            // their feet meet.
            int half = (y - 8) / 4 + 1;
            for (int x = s * 4 + 2 - half; x < s * 4 + 2 + half; ++x)
                t[24].Set(x, y, x < s * 4 + 2 ? White : LightGrey);
        }
    // 25/26 door
    t[25].FillRect(1, 4, 14, 12, DarkGrey);
    t[25].FillRect(3, 6, 10, 10, Brown);
    // The dark circle and the smaller brown one inside it turn the square top of the door into an
    // arch, so they must follow the rectangles.
    t[25].FillCircle(8, 6, 5, DarkGrey);
    t[25].FillCircle(8, 7, 4, Brown);
    t[26].FillRect(1, 0, 14, 16, DarkGrey);
    t[26].FillRect(3, 0, 10, 16, Brown);
    // The same columns, 5, 8 and 11, in both halves, so the board lines run on when tile 25 stands
    // on tile 26.
    for (int x = 5; x < 13; x += 3) t[25].VLine(x, 8, 15, Black), t[26].VLine(x, 0, 15, Black);
    t[26].FillRect(10, 7, 2, 2, Yellow);
    // 27 sign
    t[27].VLine(7, 9, 15, Brown);
    t[27].VLine(8, 9, 15, Brown);
    t[27].FillRect(1, 1, 14, 8, Black);
    t[27].FillRect(2, 2, 12, 6, Yellow);
    t[27].HLine(4, 11, 4, Brown);
    t[27].HLine(4, 9, 6, Brown);
    // 28 ceiling brick (upper half)
    Bricks(t[28], Red, LightRed, LightGrey, 8);
    // 29/30 walls
    Stone(t[29], 0, 5);
    // Two walls 6 pixels wide, tile 29 against the left edge and tile 30 against the right.
    Stone(t[30], 10, 15);
    // 31 torch
    t[31].FillRect(7, 8, 2, 8, Brown);
    t[31].FillCircle(7, 5, 3, Red);
    t[31].FillCircle(7, 5, 2, LightRed);
    t[31].FillRect(7, 4, 1, 2, Yellow);
    // 32 chain
    for (int y = 0; y < 16; y += 4) {
        t[32].FillRect(6, y, 4, 3, LightGrey);
        t[32].FillRect(7, y + 1, 2, 1, Black);
        t[32].Set(7, y + 3, DarkGrey);
        t[32].Set(8, y + 3, DarkGrey);
    }
    // 33 crate
    t[33].FillRect(0, 0, 16, 16, Black);
    t[33].FillRect(1, 1, 14, 14, Brown);
    for (int i = 1; i < 15; ++i) t[33].Set(i, i, Black), t[33].Set(15 - i, i, Black);
    // Drawn after the diagonals, so the yellow edge covers their upper ends.
    t[33].HLine(1, 14, 1, Yellow);
    // 34 reed
    for (int x : {3, 7, 11}) {
        // x % 3 is 0, 1 and 2 for the three stalks, so their tops step down a row each. The brown
        // head is drawn second and covers the first pixel of the stalk.
        t[34].VLine(x, 4 + x % 3, 15, Green);
        t[34].FillRect(x, 2 + x % 3, 1, 3, Brown);
    }
    t[34].VLine(5, 9, 15, LightGreen);
    t[34].VLine(9, 8, 15, LightGreen);
    // 35 cloud ledge
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) t[35].Set(x, y, y == 7 ? LightGrey : White);
    // Takes single pixels out of the top edge again, at x = 0, 5, 10 and 15, to make it uneven.
    for (int x = 0; x < 16; x += 5) t[35].Clear(x, 0);
    return t;
}

std::vector<TDemoImage> DemoTiles8() {
    std::vector<TDemoImage> t(16, TDemoImage(8, 8, false, Black));
    // The digit d is tile 1 + d; tile 0 stays black.
    for (int d = 0; d < 10; ++d) DrawDemoText(t[1 + d], 1, 0, std::string(1, static_cast<char>('0' + d)), White);
    // Tiles 11 to 14 are edges of a raised panel: light at the top and left, dark at the bottom
    // and right.
    t[11].HLine(0, 7, 0, LightGrey), t[11].VLine(0, 0, 7, LightGrey);
    t[12].HLine(0, 7, 0, LightGrey), t[12].HLine(0, 7, 7, DarkGrey);
    t[13].VLine(0, 0, 7, LightGrey), t[13].VLine(7, 0, 7, DarkGrey);
    t[14].HLine(0, 7, 7, DarkGrey), t[14].VLine(7, 0, 7, DarkGrey);
    t[15].FillRect(0, 0, 8, 8, LightGrey);
    t[15].HLine(0, 7, 0, White);
    return t;
}

std::vector<TDemoImage> DemoTiles8Masked() {
    std::vector<TDemoImage> t(8, TDemoImage(8, 8, true));
    t[1].FillCircle(2, 2, 1, Red), t[1].FillCircle(5, 2, 1, Red);
    for (int y = 3; y < 7; ++y) t[1].HLine(y - 2, 9 - y - 1, y, Red);
    // min(y, 5 - y) runs 0, 1, 2, 2, 1, 0, which gives rows 2, 4, 6, 6, 4 and 2 pixels wide.
    for (int y = 0; y < 6; ++y) t[2].HLine(3 - std::min(y, 5 - y), 4 + std::min(y, 5 - y), y + 1, LightCyan);
    t[3].HLine(0, 7, 3, Yellow), t[3].VLine(3, 0, 7, Yellow), t[3].VLine(4, 1, 6, Yellow), t[3].HLine(1, 6, 4, Yellow);
    t[4].HLine(0, 5, 3, White), t[4].HLine(0, 5, 4, White);
    for (int i = 0; i < 3; ++i) t[4].VLine(4 + i, 1 + i, 6 - i, White);
    t[5].FillCircle(3, 3, 2, LightGreen);
    for (int i = 0; i < 8; ++i) t[6].Set(i, i, LightRed), t[6].Set(7 - i, i, LightRed);
    // The hole in the ring of the key is cleared last, since filling the circle would close it.
    t[7].FillCircle(2, 3, 2, Yellow), t[7].HLine(4, 7, 3, Yellow), t[7].VLine(6, 4, 5, Yellow), t[7].Clear(2, 3);
    return t;
}

std::vector<TDemoImage> DemoSprites() {
    std::vector<TDemoImage> s;
    // 0 the figure: helmet, face, shirt, trousers, shoes.
    TDemoImage f(16, 24, true);
    f.FillRect(5, 1, 6, 4, Yellow);
    f.FillRect(4, 3, 8, 2, Yellow);
    f.FillRect(5, 5, 6, 5, LightRed);
    f.Set(6, 7, Black), f.Set(9, 7, Black);
    f.HLine(7, 8, 9, Red);
    f.FillRect(4, 10, 8, 7, Red);
    f.FillRect(2, 11, 2, 4, LightRed), f.FillRect(12, 11, 2, 4, LightRed);
    f.FillRect(4, 17, 8, 4, Blue);
    f.VLine(7, 18, 20, Black);
    f.FillRect(3, 21, 4, 2, DarkGrey), f.FillRect(9, 21, 4, 2, DarkGrey);
    // The outline follows all the fills, so it runs around the finished shape, and precedes
    // push_back, which stores a copy.
    Outline(f);
    s.push_back(f);
    // 1 the gem
    TDemoImage g(16, 16, true);
    for (int y = 0; y < 12; ++y) {
        // As for the gem tile, but one pixel wider on each side in the upper four rows.
        int half = y < 4 ? y + 3 : 11 - y;
        for (int x = 8 - half; x < 8 + half; ++x) g.Set(x, y + 2, (x + y) % 5 == 0 ? White : x < 8 ? LightCyan : Cyan);
    }
    g.HLine(6, 9, 3, White);
    Outline(g);
    s.push_back(g);
    // 2 the creature: a green slime with eyes
    TDemoImage c(16, 16, true);
    c.FillCircle(8, 10, 5, Green);
    // Fills out the lower half of the circle, so the slime sits flat on the ground.
    c.FillRect(3, 10, 11, 5, Green);
    c.FillCircle(7, 9, 3, LightGreen);
    c.FillRect(5, 7, 2, 3, White), c.FillRect(9, 7, 2, 3, White);
    c.Set(6, 8, Black), c.Set(10, 8, Black);
    c.HLine(6, 10, 12, Black);
    Outline(c);
    s.push_back(c);
    // 3 the flag on its pole
    TDemoImage fl(16, 32, true);
    fl.FillRect(2, 2, 2, 29, LightGrey);
    fl.VLine(2, 2, 30, White);
    fl.FillCircle(3, 1, 1, Yellow);
    fl.FillRect(4, 3, 10, 9, Red);
    // The free edge of the flag alternates row by row between two reds, which makes it look
    // uneven. Column 15 is left for the outline.
    for (int y = 3; y < 12; ++y) fl.Set(14, y, y % 2 ? Red : LightRed);
    DrawDemoText(fl, 6, 4, "*", Yellow);
    Outline(fl);
    s.push_back(fl);
    // 4 the bird, 24 pixels wide
    TDemoImage b(24, 16, true);
    b.FillCircle(11, 9, 5, Red);
    b.FillCircle(17, 6, 3, Red);
    b.FillRect(6, 3, 7, 4, LightRed);
    b.Set(18, 5, White), b.Set(19, 5, Black);
    b.FillRect(20, 6, 3, 2, Yellow);
    b.FillRect(2, 8, 4, 2, Red);
    Outline(b);
    s.push_back(b);
    return s;
}

std::vector<TDemoImage> DemoPictures() {
    std::vector<TDemoImage> p;
    TDemoImage title(160, 40, false, Blue);
    // Water below the title: scattered light pixels in rows 25 to 30, solid LightBlue in 31 to 34
    // and Cyan from 35 on.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x)
            if (y > 30 || ((x + y) % 4 == 0 && y > 24)) title.Set(x, y, y > 34 ? Cyan : LightBlue);
    // Eight letters of 12 pixels, less the 2 empty ones after the last: 94, so the text starts at
    // x = 33. The black copy, one pixel right and down, is drawn first as the shadow.
    int w = 8 * 12 - 2;  // "QUILLMAP" at scale 2
    DrawDemoText(title, (160 - w) / 2 + 1, 5, "QUILLMAP", Black, 2);
    DrawDemoText(title, (160 - w) / 2, 4, "QUILLMAP", Yellow, 2);
    DrawDemoText(title, (160 - 9 * 6) / 2, 24, "DEMO GAME", White);
    p.push_back(title);
    TDemoImage land(96, 48, false, LightBlue);
    land.FillCircle(74, 12, 7, Yellow);
    for (int x = 0; x < 96; ++x) {
        // Hills 40 pixels apart, with the top at row 26 and the valley at row 36. The valley stays
        // above row 38, where the ground begins, so some hillside shows in each column.
        int hill = 26 + (x % 40 - 20) * (x % 40 - 20) / 40;
        for (int y = hill; y < 48; ++y) land.Set(x, y, y == hill ? LightGreen : Green);
        for (int y = 38; y < 48; ++y) land.Set(x, y, y < 40 ? LightGreen : Noise(x, y, 3) % 9 == 0 ? DarkGrey : Brown);
    }
    TDemoImage cloud = Cloud32();
    land.Paste(cloud, 10, 4);
    p.push_back(land);
    TDemoImage chart(128, 16, false);
    // Sixteen bars of 8 pixels, each in the colour of its own index.
    for (int k = 0; k < 16; ++k) chart.FillRect(k * 8, 0, 8, 16, static_cast<uint8_t>(k));
    p.push_back(chart);
    return p;
}

std::vector<TDemoImage> DemoMaskedPictures() {
    std::vector<TDemoImage> p;
    TDemoImage e(32, 32, true);
    e.FillCircle(16, 16, 15, Brown);
    // The smaller disc on the larger leaves a brown rim. The letter, at scale 3, is 15x21 pixels
    // and centred on the coin.
    e.FillCircle(16, 16, 13, Yellow);
    DrawDemoText(e, 9, 6, "Q", Brown, 3);
    p.push_back(e);
    TDemoImage arrow(16, 16, true);
    // Row y is y pixels wide up to 8 and keeps that width to row 11, which gives the slanted head
    // of the pointer.
    for (int y = 1; y < 12; ++y) arrow.HLine(1, std::min(y, 8), y, White);
    arrow.FillRect(5, 9, 3, 6, White);
    Outline(arrow);
    p.push_back(arrow);
    return p;
}

namespace {

// One EGA font chunk from a glyph renderer: width(g) and row bits (bit 7 of
// the first byte leftmost) for the characters 32 to 126.
template <typename Render>
std::vector<uint8_t> BuildFont(int height, Render render) {
    // Characters outside 32 to 126 keep this empty glyph with width 0.
    std::array<TFontGlyph, 256> glyphs{};
    for (int g = 32; g <= 126; ++g) {
        int width = 0;
        // render sets width through the reference, so width may be read only after the call. It
        // must return at least height rows, each with enough bytes for width bits.
        std::vector<std::vector<uint8_t>> rows = render(static_cast<char>(g), width);
        TFontGlyph& glyph = glyphs[static_cast<size_t>(g)];
        glyph.Width = static_cast<uint8_t>(width);
        // The packed bits become one byte per pixel, 0 or 1, row by row without padding.
        glyph.Pixels.resize(static_cast<size_t>(width) * height);
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < width; ++x)
                glyph.Pixels[static_cast<size_t>(r) * width + x] =
                    static_cast<uint8_t>((rows[r][x / 8] >> (7 - x % 8)) & 1);
    }
    return EncodeFontChunk(static_cast<uint16_t>(height), glyphs, GlyphEGA);
}

// The columns a 5x7 glyph uses: [first, last]; a blank glyph gives an empty range.
std::pair<int, int> GlyphColumns(const std::vector<uint8_t>& rows) {
    // All rows are merged, so a column counts as used if any row sets it. A blank glyph leaves
    // first = 5 and last = -1, and the callers test for last < 0.
    uint8_t all = 0;
    for (uint8_t r : rows) all |= r;
    int first = 5, last = -1;
    for (int col = 0; col < 5; ++col)
        if (all & (0x10 >> col)) first = std::min(first, col), last = col;
    return {first, last};
}

}  // namespace

std::vector<std::vector<uint8_t>> DemoFonts() {
    std::vector<std::vector<uint8_t>> fonts;
    // Font 0: proportional, 8 rows, one blank column after each glyph.
    fonts.push_back(BuildFont(8, [](char c, int& width) {
        std::vector<uint8_t> glyph = DemoGlyph(c);
        auto [first, last] = GlyphColumns(glyph);
        std::vector<std::vector<uint8_t>> rows(8, std::vector<uint8_t>(1, 0));
        if (last < 0) {
            width = 4;  // the space
            return rows;
        }
        // The used columns plus one blank: a glyph in columns 1 to 3 gets width 4.
        width = last - first + 2;
        // Moves the first used column to bit 7: column 0 is 0x10 and shifts by 3 to 0x80, column 1
        // is 0x08 and shifts by 4. No set bit is lost, because none lies left of first.
        for (int r = 0; r < 7; ++r) rows[r][0] = static_cast<uint8_t>((glyph[r] << (3 + first)) & 0xFF);
        return rows;
    }));
    // Font 1: font 0 with every pixel doubled, 16 rows.
    fonts.push_back(BuildFont(16, [](char c, int& width) {
        std::vector<uint8_t> glyph = DemoGlyph(c);
        auto [first, last] = GlyphColumns(glyph);
        // Two bytes per row, since a doubled glyph can be 12 pixels wide with its gap.
        std::vector<std::vector<uint8_t>> rows(16, std::vector<uint8_t>(2, 0));
        if (last < 0) {
            width = 8;
            return rows;
        }
        width = 2 * (last - first + 2);
        for (int r = 0; r < 7; ++r)
            for (int col = first; col <= last; ++col)
                if (glyph[r] & (0x10 >> col))
                    for (int dx = 0; dx < 2; ++dx) {
                        // Each source pixel fills columns x and x + 1 of two rows. The 7 glyph
                        // rows end at row 13, so the last two rows stay blank.
                        int x = 2 * (col - first) + dx;
                        rows[2 * r][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                        rows[2 * r + 1][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    }
        return rows;
    }));
    // Font 2: fixed width 8, 10 rows, the glyph framed by a row and a column of space.
    fonts.push_back(BuildFont(10, [](char c, int& width) {
        std::vector<uint8_t> glyph = DemoGlyph(c);
        std::vector<std::vector<uint8_t>> rows(10, std::vector<uint8_t>(1, 0));
        width = 8;
        // The shift by 2 puts the first glyph column at x = 1 and leaves x = 0, 6 and 7 empty. The
        // glyph fills rows 1 to 7 of 10. A blank character keeps the full width of 8.
        for (int r = 0; r < 7; ++r) rows[r + 1][0] = static_cast<uint8_t>(glyph[r] << 2);
        return rows;
    }));
    return fonts;
}
