// The pixel art of the demo game, drawn in code: tiles, sprites, pictures
// and fonts in the 16 EGA colours. Everything is deterministic (the texture
// noise is a hash of the pixel position), so the generated files are the same
// on every build and can be pinned by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 16 colours of the EGA default palette, by name.
enum TEgaColour : uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White
};

// An image of colour indices 0 to 15, row by row. A masked image also holds
// one mask byte per pixel (1 = transparent); an unmasked one has no mask.
struct TDemoImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
    std::vector<uint8_t> Mask;

    TDemoImage() = default;
    TDemoImage(int width, int height, bool masked, uint8_t colour = Black);

    bool Masked() const { return !Mask.empty(); }
    // Drawing clips to the image; drawing a pixel makes it opaque.
    void Set(int x, int y, uint8_t colour);
    void Clear(int x, int y);  // transparent (masked images only)
    uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
    bool Transparent(int x, int y) const { return Masked() && Mask[static_cast<size_t>(y) * Width + x] != 0; }
    void FillRect(int x, int y, int w, int h, uint8_t colour);
    void FillCircle(int cx, int cy, int r, uint8_t colour);
    void HLine(int x0, int x1, int y, uint8_t colour);
    void VLine(int x, int y0, int y1, uint8_t colour);
    void Paste(const TDemoImage& src, int x, int y);  // transparent source pixels are skipped
};

// The tiles of the demo. Unmasked 16x16 tiles (36, two rows of 18):
//   0 sky, 1/2 cloud left/right, 3 dirt, 4 grass on dirt, 5/6 grass edge left/right,
//   7 red brick, 8 dark brick, 9 stone, 10 water, 11 water surface, 12 hill,
//   13 hill top, 14 night sky, 15 planks, 16 lit window, 17 cave wall,
//   18..33 swatches of the EGA colours 0..15, 34 sand, 35 lava.
// Masked 16x16 tiles (36): 0 empty (stored as a sparse chunk), 1..7 object
// icons (player, gem, creature, flag, key, question, bird), 8 grass ledge,
// 9 brick block, 10 stone block, 11 steep slope up, 12 steep slope down,
// 13/14 gentle slope up (low, high half), 15/16 gentle slope down (high, low
// half), 17 ladder, 18 pole, 19 plank bridge, 20 gem, 21 flower, 22 bush,
// 23 mushroom, 24 spikes, 25 door top, 26 door bottom, 27 sign, 28 ceiling
// brick, 29 wall left, 30 wall right, 31 torch, 32 chain, 33 crate, 34 reed,
// 35 cloud ledge.
std::vector<TDemoImage> DemoTiles16();
std::vector<TDemoImage> DemoTiles16Masked();
// 8x8 tiles: 16 unmasked (frames and digits of a status bar), 8 masked (small icons).
std::vector<TDemoImage> DemoTiles8();
std::vector<TDemoImage> DemoTiles8Masked();

// Sprites (masked): 0 figure 16x24, 1 gem 16x16, 2 creature 16x16, 3 flag 16x32, 4 bird 24x16.
std::vector<TDemoImage> DemoSprites();
// Pictures: 0 title banner 160x40, 1 landscape 96x48, 2 colour chart 128x16.
std::vector<TDemoImage> DemoPictures();
// Masked pictures: 0 emblem 32x32, 1 pointer 16x16.
std::vector<TDemoImage> DemoMaskedPictures();

// Fonts as expanded chunks (height, 256 offsets, 256 widths, then the glyph
// rows, 1 bit a pixel): 0 a proportional 8-row font, 1 the same doubled
// (16 rows), 2 a fixed-width 10-row font. Glyphs exist for the characters
// 32 to 126; the other glyphs have width 0.
std::vector<std::vector<uint8_t>> DemoFonts();

// The 5x7 glyph of a character of 32..126 as 7 rows of 5 bits (bit 4 the
// leftmost column); lower case is drawn as upper case. Zero rows otherwise.
std::vector<uint8_t> DemoGlyph(char c);
// Draws text with the 5x7 glyphs, one blank column between characters;
// scale enlarges each pixel. Returns the width drawn.
int DrawDemoText(TDemoImage& image, int x, int y, const std::string& text, uint8_t colour, int scale = 1);
