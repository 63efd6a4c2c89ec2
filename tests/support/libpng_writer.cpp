/*
 * Encodes images of several colour types and bit depths to PNG in memory with libpng. LibpngEncode
 * packs the rows and splits the palette into a TEncodeJob, Encode makes the libpng calls, and
 * OnWrite collects the bytes they produce. LibpngWriteFile puts the result on disk, and LibpngRgba
 * makes an image from ARGB pixels.
 */
#include "libpng_writer.h"

#include <png.h>

#include <fstream>
#include <stdexcept>

namespace {

struct TOutput {
    std::vector<uint8_t> Bytes;
};

// libpng calls this repeatedly with pieces of the file; png_get_io_ptr returns the pointer that
// Encode gave to png_set_write_fn.
void OnWrite(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<TOutput*>(png_get_io_ptr(png));
    out->Bytes.insert(out->Bytes.end(), data, data + n);
}
// Nothing to flush, as the output is a vector in memory.
void OnFlush(png_structp) {}

int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        default: return 4;
    }
}

// Rows packed as the PNG stores them: samples below 8 bits share bytes (first
// sample highest), 16-bit samples are two bytes, high byte first.
std::vector<std::vector<uint8_t>> PackRows(const TLibpngImage& image) {
    // Samples must hold Width x Height x perPixel values, since they are indexed without a check.
    const int perPixel = Channels(image.ColorType);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(image.Height));
    for (int y = 0; y < image.Height; ++y) {
        std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
        const size_t first = static_cast<size_t>(y) * image.Width * perPixel;
        const size_t n = static_cast<size_t>(image.Width) * perPixel;
        if (image.BitDepth == 16) {
            for (size_t i = 0; i < n; ++i) {
                row.push_back(static_cast<uint8_t>(image.Samples[first + i] >> 8));
                row.push_back(static_cast<uint8_t>(image.Samples[first + i]));
            }
        } else if (image.BitDepth == 8) {
            for (size_t i = 0; i < n; ++i) row.push_back(static_cast<uint8_t>(image.Samples[first + i]));
        } else {
            const int perByte = 8 / image.BitDepth;
            // Rounds up to whole bytes, as each row starts on a new byte: 5 samples of 2 bits take
            // (5 + 3) / 4 = 2 bytes.
            row.assign((n + perByte - 1) / perByte, 0);
            // At depth 2 the second sample (i = 1) is shifted by 8 - 2 * 2 = 4 and lands in bits 5
            // and 4. The mask keeps a value too large for the depth from spilling into its
            // neighbours.
            for (size_t i = 0; i < n; ++i)
                row[i / perByte] |= static_cast<uint8_t>((image.Samples[first + i] & ((1u << image.BitDepth) - 1))
                                                         << (8 - image.BitDepth * (1 + static_cast<int>(i % perByte))));
        }
    }
    return rows;
}

}  // namespace

namespace {

// What the libpng calls need, prepared before setjmp so that nothing the
// longjmp could skip is built after it.
struct TEncodeJob {
    const TLibpngImage* Image = nullptr;
    std::vector<std::vector<uint8_t>> Rows;
    // Each points into a row of Rows, so Rows must not change once these are filled.
    std::vector<png_bytep> Pointers;
    std::vector<png_color> Palette;
    // One alpha per palette entry, in palette order.
    std::vector<png_byte> Alpha;
    bool AnyAlpha = false;
    TOutput Out;
};

bool Encode(png_structp png, png_infop info, TEncodeJob* job) {
    // On an error libpng jumps back here and setjmp returns nonzero, so a failure in one of the
    // calls below ends as false.
    if (setjmp(png_jmpbuf(png))) return false;
    const TLibpngImage& image = *job->Image;
    png_set_write_fn(png, &job->Out, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height),
                 image.BitDepth, image.ColorType, image.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before its transparency, and both before png_write_info, which
    // writes their chunks ahead of the pixels.
    if (!job->Palette.empty()) png_set_PLTE(png, info, job->Palette.data(), static_cast<int>(job->Palette.size()));
    if (job->AnyAlpha) png_set_tRNS(png, info, job->Alpha.data(), static_cast<int>(job->Alpha.size()), nullptr);
    png_write_info(png, info);
    // Takes whole rows for interlaced images too; libpng picks out the pixels of each Adam7 pass
    // itself.
    png_write_image(png, job->Pointers.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> LibpngEncode(const TLibpngImage& image) {
    TEncodeJob job;
    job.Image = &image;
    job.Rows = PackRows(image);
    for (auto& r : job.Rows) job.Pointers.push_back(r.data());
    // An entry 0x80112233 gives the colour 11 22 33 and the alpha 80, and turns AnyAlpha on.
    // Opaque palettes leave it off, so they get no tRNS chunk.
    for (uint32_t c : image.Palette) {
        job.Palette.push_back(
            {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
        job.Alpha.push_back(static_cast<png_byte>(c >> 24));
        job.AnyAlpha = job.AnyAlpha || (c >> 24) != 0xFF;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = Encode(png, info, &job);
    // The libpng structures are released before the throw, so a failed encoding does not leak
    // them.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("libpng could not encode the test image");
    return job.Out.Bytes;
}

TLibpngImage LibpngRgba(int width, int height, const std::vector<uint32_t>& argb) {
    TLibpngImage image;
    image.Width = width;
    image.Height = height;
    for (uint32_t c : argb)
        image.Samples.insert(image.Samples.end(), {c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, c >> 24});
    return image;
}

bool LibpngWriteFile(const std::string& path, const TLibpngImage& image) {
    // Encoding comes before the file is opened: if it throws, an existing file at the path is left
    // as it was.
    const std::vector<uint8_t> bytes = LibpngEncode(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
