#include "resources/embedded_images.h"

#include <array>
#include <vector>

#include "image/image_module.h"
#include "image/png_writer.h"
#include "platform/embedded.h"
#include "streams/memory_stream.h"

namespace {

constexpr uint8_t kClear = 0, kRed = 1, kYellow = 2;

// The line of a collision cell, as the pixels (column, row) it sets.
enum class TLine {
    TopRow,         // row 0
    BottomRow,      // row 15
    LeftColumn,     // column 0
    RightColumn,    // column 15
    Diagonal,       // (r, r): top-left to bottom-right
    AntiDiagonal,   // (15 - r, r): bottom-left to top-right
    FallUpperHalf,  // rows 0-7, columns 2r and 2r + 1: top-left corner to the middle of the right side
    FallLowerHalf,  // rows 8-15, columns 2(r - 8) and +1: middle of the left side to the bottom-right corner
    RiseUpperHalf,  // rows 0-7, columns 14 - 2r and 15 - 2r: middle of the left side to the top-right corner
    RiseLowerHalf,  // rows 8-15, columns 14 - 2(r - 8) and +1: bottom-left corner to the middle of the right side
};

struct TCollisionCell {
    uint8_t Colour;
    TLine Line;
};

// Yellow marks top sides and the right side, red bottom sides and the left side.
constexpr std::array<TCollisionCell, 16> kCollisionCells = {{
    {kYellow, TLine::TopRow},
    {kYellow, TLine::FallUpperHalf},
    {kYellow, TLine::FallLowerHalf},
    {kYellow, TLine::Diagonal},
    {kYellow, TLine::RiseUpperHalf},
    {kYellow, TLine::RiseLowerHalf},
    {kYellow, TLine::AntiDiagonal},
    {kYellow, TLine::RightColumn},
    {kRed, TLine::BottomRow},
    {kRed, TLine::RiseLowerHalf},
    {kRed, TLine::RiseUpperHalf},
    {kRed, TLine::AntiDiagonal},
    {kRed, TLine::FallLowerHalf},
    {kRed, TLine::FallUpperHalf},
    {kRed, TLine::Diagonal},
    {kRed, TLine::LeftColumn},
}};

bool OnLine(TLine line, int c, int r) {
    const int half = r % 8;  // the row within its half of the cell
    switch (line) {
        case TLine::TopRow: return r == 0;
        case TLine::BottomRow: return r == 15;
        case TLine::LeftColumn: return c == 0;
        case TLine::RightColumn: return c == 15;
        case TLine::Diagonal: return c == r;
        case TLine::AntiDiagonal: return c == 15 - r;
        case TLine::FallUpperHalf: return r < 8 && c / 2 == half;
        case TLine::FallLowerHalf: return r >= 8 && c / 2 == half;
        case TLine::RiseUpperHalf: return r < 8 && c / 2 == 7 - half;
        case TLine::RiseLowerHalf: return r >= 8 && c / 2 == 7 - half;
    }
    return false;
}

// Rows of the digits 0 to F, most significant bit the leftmost pixel, set = black.
constexpr uint8_t kHexDigits[16][8] = {
    {0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00}, {0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00},
    {0x3C, 0x66, 0x06, 0x1C, 0x30, 0x66, 0x7E, 0x00}, {0x7C, 0xC6, 0x06, 0x3C, 0x06, 0xC6, 0x7C, 0x00},
    {0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x0C, 0x00}, {0x7E, 0x60, 0x7C, 0x06, 0x06, 0x66, 0x3C, 0x00},
    {0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00}, {0xFE, 0xC6, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00},
    {0x7C, 0xC6, 0xC6, 0x7C, 0xC6, 0xC6, 0x7C, 0x00}, {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00},
    {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}, {0xFC, 0xC6, 0xC6, 0xFC, 0xC6, 0xC6, 0xFC, 0x00},
    {0x7C, 0xC6, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x00}, {0xF8, 0xCC, 0xC6, 0xC6, 0xC6, 0xCC, 0xF8, 0x00},
    {0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xFE, 0x00}, {0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xC0, 0x00},
};

std::vector<uint8_t> EncodePNG(const TBitmap& bitmap, bool transparency) {
    TDynamicMemoryStream out;
    WriteBitmapPNG(bitmap, out, transparency);
    return out.ToVector();
}

}  // namespace

TBitmapPtr BuildCollisionSheet() {
    auto table = std::make_shared<TColorTable>(TColorTable{0x00FFFFFF, 0xFFFF5555, 0xFFFFFF55});
    auto sheet = CreateBitmap(256, 16, table, kClear);
    for (int k = 0; k < 16; ++k)
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (OnLine(kCollisionCells[k].Line, c, r))
                    sheet->FPixels[r * 256 + k * 16 + c] = kCollisionCells[k].Colour;
    return sheet;
}

TBitmapPtr BuildHexDigitSheet() {
    auto table = std::make_shared<TColorTable>(TColorTable{0xFFFFFFFF, 0xFF000000});
    auto sheet = CreateBitmap(8, 128, table, 0);
    for (int d = 0; d < 16; ++d)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) sheet->FPixels[(d * 8 + r) * 8 + c] = (kHexDigits[d][r] >> (7 - c)) & 1;
    return sheet;
}

void RegisterEmbeddedImages() {
    InitImageModule();
    // The encoded files live as long as the process: the embedded-file
    // streams read them in place.
    static const std::vector<uint8_t> collision = EncodePNG(*BuildCollisionSheet(), true);
    static const std::vector<uint8_t> hexdigits = EncodePNG(*BuildHexDigitSheet(), false);
    RegisterEmbeddedFile("collision.png", collision);
    RegisterEmbeddedFile("hexdigits.png", hexdigits);
}
