// A 24-bit (RGB) or 32-bit (RGBA) image in memory, rows aligned to 4 bytes.
// Pixels are read and written as 32-bit ARGB values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPixmap {
public:
    // bytesPerPixel is 3 or 4; width and height must be positive. Creation
    // fails (null) for sizes whose buffer could not reasonably be allocated.
    static std::shared_ptr<TPixmap> Create(int width, int height, int bytesPerPixel);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bpp_; }
    bool HasAlpha() const { return bpp_ == 4; }
    int Pitch() const { return pitch_; }

    // Byte order in memory: R, G, B (, A).
    uint8_t* Row(int y) { return data_.data() + static_cast<size_t>(y) * pitch_; }
    const uint8_t* Row(int y) const { return data_.data() + static_cast<size_t>(y) * pitch_; }

    // Out-of-range reads give 0; out-of-range writes are ignored. A 24-bit
    // pixmap reads back with alpha 255.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t argb);
    void Fill(uint32_t argb);
    // Copies src with its top-left corner at (x, y), clipped to this pixmap.
    void Paste(const TPixmap& src, int x, int y);

private:
    TPixmap(int w, int h, int bpp);
    int width_, height_, bpp_, pitch_;
    std::vector<uint8_t> data_;
};

using TPixmapPtr = std::shared_ptr<TPixmap>;
