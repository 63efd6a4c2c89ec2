// The 2-D drawing layer: one window (or full screen), drawable images made
// of equal cells, and the few state settings the viewer draws with.
//
// Coordinates are window pixels. The layer's scale enlarges every image and
// every text it draws, but it does not move the position passed to a draw
// call: an image drawn at (x, y) with scale (sx, sy) has its handle point at
// origin + (x, y), and each image pixel covers sx × sy window pixels. Images
// are sampled without filtering (nearest pixel), pixels of alpha 0 leave what
// lies below visible, every other pixel is blended by its alpha. A window
// pixel belongs to the image pixel under its centre; at scales that are not
// whole, renderers may share the extra pixels out differently.
//
// Open starts with scale 1, origin (0, 0) and the whole window as clip
// rectangle; the clear colour (black at first) and the text colour (white at
// first) keep what was set before.
//
// The real layer (SDL2) lives in platform/native; SoftwareVideo
// (software_video.h) draws the same way into a pixmap and serves scripted
// runs and tests. Code outside the platform only uses Video().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixmap.h"

class TStream;

// An image of one or more equal cells cut from a pixmap, with a handle point.
// Cells are numbered row by row over the pixmap's grid of whole cells (a
// single column of 16×16 tiles: cell k is rows 16k to 16k + 15; a strip:
// cell k is columns 16k to 16k + 15).
class TImage {
public:
    // Cells first .. first + count - 1 of the grid of cellWidth × cellHeight
    // cells of pixmap. Null when a size is not positive or the pixmap does not
    // hold that many cells. The pixels are copied (as 32-bit ARGB); a 24-bit
    // pixmap gives opaque cells.
    static std::shared_ptr<TImage> Create(const TPixmap& pixmap, int cellWidth, int cellHeight, int first = 0,
                                          int count = 1);
    // The whole pixmap as a single cell.
    static std::shared_ptr<TImage> Create(const TPixmap& pixmap);
    // count cells of cellWidth × cellHeight given as ARGB values, stacked
    // vertically (cell k at rows k × cellHeight); null when a size is not
    // positive or argb does not hold exactly that many pixels.
    static std::shared_ptr<TImage> CreateFromArgb(std::vector<uint32_t> argb, int cellWidth, int cellHeight, int count);

    int CellWidth() const { return cellW_; }
    int CellHeight() const { return cellH_; }
    int Frames() const { return frames_; }

    // The point of a cell (in image pixels, may lie outside it) that sits at
    // the position passed to a draw call. Starts at (0, 0).
    void SetHandle(float x, float y) {
        handleX_ = x;
        handleY_ = y;
    }
    float HandleX() const { return handleX_; }
    float HandleY() const { return handleY_; }

    // ARGB pixel (x, y) of a cell; frame and position must be in range.
    uint32_t Pixel(int frame, int x, int y) const {
        return argb_[(static_cast<size_t>(frame) * cellH_ + y) * cellW_ + x];
    }
    // The cells stacked vertically, cell k at rows k × CellHeight().
    const uint32_t* Data() const { return argb_.data(); }

    // A drawing layer may keep its own form of the image here (a texture).
    struct TDeviceData {
        virtual ~TDeviceData() = default;
    };
    mutable std::shared_ptr<TDeviceData> DeviceData;

private:
    TImage() = default;
    int cellW_ = 0, cellH_ = 0, frames_ = 0;
    float handleX_ = 0, handleY_ = 0;
    std::vector<uint32_t> argb_;
};

using TImagePtr = std::shared_ptr<TImage>;

inline TImagePtr CreateImage(const TPixmap& pixmap, int cellWidth, int cellHeight, int first = 0, int count = 1) {
    return TImage::Create(pixmap, cellWidth, cellHeight, first, count);
}
inline TImagePtr CreateImage(const TPixmap& pixmap) { return TImage::Create(pixmap); }

// The drawing layer. One is in use at a time (Video()).
class TVideoDevice {
public:
    virtual ~TVideoDevice() = default;

    // Opens the window of width × height pixels, or the full screen at that
    // size when depth (bits per pixel) is not 0. hz is the frame rate that
    // Flip waits for (0: no wait). The window title is AppTitle(). False when
    // no window could be opened.
    virtual bool Open(int width, int height, int depth, int hz) = 0;
    // Whether there is a display to open a window on (an X or Wayland
    // session for the native window); a device that draws into memory
    // always has one.
    virtual bool HasDisplay() { return true; }
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // The user resized the window: its drawing area is now width × height
    // and later frames have that size (scale 1, origin (0, 0), the whole
    // area as clip rectangle). Nothing when no window is open or a size is
    // not positive.
    virtual void Resize(int width, int height) = 0;
    // Size of the drawing area (0 × 0 before Open).
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetClearColor(int r, int g, int b) = 0;
    // Fills the whole window with the clear colour, whatever the clip rectangle.
    virtual void Clear() = 0;
    // Colour of text (images are drawn with their own colours).
    virtual void SetColor(int r, int g, int b) = 0;
    virtual void SetScale(float sx, float sy) = 0;
    // Added to every draw position.
    virtual void SetOrigin(float x, float y) = 0;
    // The clip rectangle in window pixels; nothing is drawn outside it.
    virtual void SetViewport(int x, int y, int width, int height) = 0;

    // Draws cell frame of image (nothing for a frame out of range).
    virtual void DrawImage(const TImage& image, float x, float y, int frame = 0) = 0;
    // Draws one line of Latin-1 text in the default font with its top-left
    // corner at (x, y), in the colour of SetColor, enlarged by the scale.
    virtual void DrawText(const std::string& text, float x, float y) = 0;
    // Width and height of text at scale 1.
    virtual int TextWidth(const std::string& text) const;
    virtual int TextHeight(const std::string& text) const;

    // Shows the back buffer, then waits for the frame time.
    virtual void Flip() = 0;
    // A copy of the frame being drawn (the back buffer, before Flip) as a
    // 24-bit pixmap; null when no window is open.
    virtual TPixmapPtr ReadPixels() = 0;
};

// The layer in use (video_in_use.cpp): a closed software layer until one is set.
TVideoDevice& Video();
// Replaces the layer in use (null: back to a closed software layer).
void SetVideoDevice(std::shared_ptr<TVideoDevice> device);

// Pixmap loading from a location ("incbin::name", a path, anything
// OpenStream knows). Loaders are tried in the order they were registered,
// each from the start of the stream; the first pixmap wins.
class TPixmapLoader {
public:
    virtual ~TPixmapLoader() = default;
    // Reads from the stream's current position; null when it cannot.
    virtual TPixmapPtr LoadPixmap(TStream& stream) = 0;
};
void RegisterPixmapLoader(std::shared_ptr<TPixmapLoader> loader);
void UnregisterPixmapLoader(const TPixmapLoader* loader);
TPixmapPtr LoadPixmapURL(const std::string& url);
// An image of count cells from the location (null when it cannot be loaded
// or does not hold the cells).
TImagePtr LoadImageURL(const std::string& url, int cellWidth, int cellHeight, int first = 0, int count = 1);
