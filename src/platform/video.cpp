/*
 * Turns pixmaps into cell images and finds a loader that can read the picture at a location.
 * LoadImageURL gets its pixmap from LoadPixmapURL, which offers the opened stream to the
 * registered loaders in turn, then has TImage::Create cut the cells out into one block of ARGB
 * values. The loader list is shared by the whole process, so a loader must be registered before a
 * load can find it.
 */
#include "platform/video.h"

#include <algorithm>
#include <vector>

#include "platform/font.h"
#include "platform/stream.h"

std::shared_ptr<TImage> TImage::Create(const TPixmap& pixmap, int cellWidth, int cellHeight, int first, int count) {
    if (cellWidth <= 0 || cellHeight <= 0 || first < 0 || count <= 0) return nullptr;
    // Whole cells only: a pixmap 40 pixels wide with cells of 16 has 2 columns, and its last 8
    // pixels belong to no cell.
    const int columns = pixmap.Width() / cellWidth;
    const int rows = pixmap.Height() / cellHeight;
    if (columns == 0 || rows == 0) return nullptr;
    // In 64 bits: a huge count must not wrap past the check.
    if (static_cast<int64_t>(first) + count > static_cast<int64_t>(columns) * rows) return nullptr;
    std::shared_ptr<TImage> image(new TImage);
    image->cellW_ = cellWidth;
    image->cellH_ = cellHeight;
    image->frames_ = count;
    image->argb_.resize(static_cast<size_t>(count) * cellWidth * cellHeight);
    uint32_t* out = image->argb_.data();
    for (int f = 0; f < count; ++f) {
        const int cell = first + f;
        // With 4 columns of 16 × 16 cells, cell 6 starts at x0 = 32, y0 = 16.
        const int x0 = (cell % columns) * cellWidth, y0 = (cell / columns) * cellHeight;
        // The cell lies inside the pixmap (checked above): read its rows directly.
        const int bpp = pixmap.BytesPerPixel();
        for (int y = 0; y < cellHeight; ++y) {
            const uint8_t* p = pixmap.Row(y0 + y) + static_cast<size_t>(x0) * bpp;
            for (int x = 0; x < cellWidth; ++x, p += bpp) {
                const uint32_t a = bpp == 4 ? p[3] : 255;
                *out++ = (a << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            }
        }
    }
    return image;
}

std::shared_ptr<TImage> TImage::CreateFromArgb(std::vector<uint32_t> argb, int cellWidth, int cellHeight, int count) {
    if (cellWidth <= 0 || cellHeight <= 0 || count <= 0) return nullptr;
    if (static_cast<uint64_t>(count) * static_cast<uint64_t>(cellWidth) * static_cast<uint64_t>(cellHeight) !=
        argb.size())
        return nullptr;
    std::shared_ptr<TImage> image(new TImage);
    image->cellW_ = cellWidth;
    image->cellH_ = cellHeight;
    image->frames_ = count;
    image->argb_ = std::move(argb);
    return image;
}

std::shared_ptr<TImage> TImage::Create(const TPixmap& pixmap) {
    return Create(pixmap, pixmap.Width(), pixmap.Height(), 0, 1);
}

// Counts bytes, one fixed-width cell each, which fits Latin-1; a two-byte UTF-8 letter would
// measure as two cells.
int TVideoDevice::TextWidth(const std::string& text) const { return static_cast<int>(text.size()) * kFontCellWidth; }
int TVideoDevice::TextHeight(const std::string&) const { return kFontCellHeight; }

namespace {
std::vector<std::shared_ptr<TPixmapLoader>>& Loaders() {
    // Made on first use, so a static initialiser of another source file can already register a
    // loader.
    static std::vector<std::shared_ptr<TPixmapLoader>> loaders;
    return loaders;
}
}  // namespace

void RegisterPixmapLoader(std::shared_ptr<TPixmapLoader> loader) {
    if (loader) Loaders().push_back(std::move(loader));
}

void UnregisterPixmapLoader(const TPixmapLoader* loader) {
    auto& list = Loaders();
    // Matches by address: a loader registered twice loses both entries, and an unknown pointer
    // changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == loader; }), list.end());
}

TPixmapPtr LoadPixmapURL(const std::string& url) {
    TStreamPtr stream = OpenStream(url, TOpenMode::Read);
    if (!stream) return nullptr;
    const int64_t start = stream->Pos();
    for (const auto& loader : Loaders()) {
        // A loader that gave up may have read part of the stream, so the next one needs the
        // position put back.
        stream->Seek(start);
        TPixmapPtr pixmap;
        try {
            // Only TStreamReadError passes the turn to the next loader; another exception ends the
            // search and reaches the caller.
            pixmap = loader->LoadPixmap(*stream);
        } catch (const TStreamReadError&) {
            // A loader that ran off the end of a damaged file simply did not load it.
        }
        if (pixmap) return pixmap;
    }
    return nullptr;
}

TImagePtr LoadImageURL(const std::string& url, int cellWidth, int cellHeight, int first, int count) {
    TPixmapPtr pixmap = LoadPixmapURL(url);
    return pixmap ? TImage::Create(*pixmap, cellWidth, cellHeight, first, count) : nullptr;
}
