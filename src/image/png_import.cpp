/*
 * Decodes PNG data through libpng into either palette indices or ARGB pixels, and can read just
 * the declared size from a file's first bytes. LoadImportedPng reads a file within the size limit
 * and passes it to DecodeImportedPng, which creates the libpng structures and runs Decode on them.
 * A libpng error jumps back into Decode, which returns false with the reason in the shared
 * context; the structures are then destroyed on success and failure alike.
 */
#include "image/png_import.h"

#include "streams/byte_reader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "image/png_format.h"
#include "platform/stream.h"

namespace {

// Everything the libpng callbacks and the decoding step share. libpng leaves
// a failing step by longjmp, which skips destructors, so nothing that owns
// memory lives in the frames it leaves: the buffers are members of this
// context, which the caller owns.
struct TDecodeContext {
    std::span<const uint8_t> Input;
    // Never exceeds Input.size(), so the subtraction in OnRead cannot wrap.
    size_t Position = 0;
    std::string Error;
    TImportedPng* Image = nullptr;
    std::vector<png_bytep> Rows;
};

// libpng requires that this handler does not return, hence the jump to the setjmp in Decode. The
// first message is kept.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* c = static_cast<TDecodeContext*>(png_get_error_ptr(png));
    if (c && c->Error.empty()) c->Error = message ? message : "damaged PNG data";
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, a bad ancillary CRC, ...) do not stop the reading.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t count) {
    auto* c = static_cast<TDecodeContext*>(png_get_io_ptr(png));
    if (c->Input.size() - c->Position < count) png_error(png, "the file ends early");
    std::memcpy(out, c->Input.data() + c->Position, count);
    c->Position += count;
}

// For refusals decided here and not by libpng: Decode returns normally, without a jump.
bool Fail(TDecodeContext* c, const std::string& reason) {
    c->Error = reason;
    return false;
}

// The steps libpng may abandon. Only values set before setjmp and pointers
// to the context are used after it, so a longjmp back leaves them defined.
bool Decode(png_structp png, png_infop info, TDecodeContext* c) {
    // setjmp gives 0 when first called and 1 after the jump from OnError. It must come before the
    // libpng calls below, which can fail.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, c, OnRead);
    // Makes png_read_info fail on a side above the limit. The next two calls cap the memory of one
    // chunk at 8 MiB and the number of stored ancillary chunks at 256.
    png_set_user_limits(png, kMaxImportSide, kMaxImportSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_chunk_cache_max(png, 256);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    // Two permitted sides can still multiply to 2^32 pixels, so the product is taken in 64 bits
    // and tested before any pixel is allocated.
    if (static_cast<int64_t>(width) * height > kMaxImportPixels)
        return Fail(c, "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    const bool indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        // Spreads 1, 2 and 4-bit indices to one byte each without turning them into colours.
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        // png_set_expand already makes alpha from a tRNS chunk, so the filler is added only when
        // the file has neither. Every pixel is then four bytes: R, G, B, A.
        if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Both this and the transformations above must be set before png_read_update_info, which makes
    // the row size reflect them.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t pixelBytes = indexed ? 1 : 4;
    // The row pointers below are spaced by this width, so a longer row would write past its place.
    if (png_get_rowbytes(png, info) != size_t{width} * pixelBytes) return Fail(c, "unexpected PNG row layout");

    TImportedPng& image = *c->Image;
    image.Width = static_cast<int32_t>(width);
    image.Height = static_cast<int32_t>(height);
    image.Indexed = indexed;
    // Also serves as the temporary RGBA buffer of non-palette images; being a member of the image,
    // it survives a jump without leaking.
    std::vector<uint8_t>& bytes = image.Indices;
    bytes.assign(size_t{width} * height * pixelBytes, 0);
    c->Rows.resize(height);
    // The pointers lead into one block, so bytes must not be resized until the image is read.
    for (png_uint_32 y = 0; y < height; ++y) c->Rows[y] = bytes.data() + size_t{y} * width * pixelBytes;
    png_read_image(png, c->Rows.data());
    // Reads on to the end of the file's chunks, so an error after the pixels fails the import too.
    png_read_end(png, nullptr);

    if (indexed) {
        png_colorp palette = nullptr;
        int entries = 0;
        if (!png_get_PLTE(png, info, &palette, &entries)) return Fail(c, "the palette image has no palette");
        png_bytep alpha = nullptr;
        int alphas = 0;
        png_get_tRNS(png, info, &alpha, &alphas, nullptr);
        image.Palette.resize(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            // tRNS may be shorter than the palette: with three colours and one alpha value of 0,
            // entry 0 is transparent and entries 1 and 2 get 255.
            const uint32_t a = alpha && i < alphas ? alpha[i] : 0xFF;
            image.Palette[static_cast<size_t>(i)] =
                a << 24 | uint32_t{palette[i].red} << 16 | uint32_t{palette[i].green} << 8 | palette[i].blue;
        }
        // Indices past the palette are not refused here; ColourAt gives 0 for them and
        // MatchToPalette reports them.
        return true;
    }
    image.Argb.resize(size_t{width} * height);
    for (size_t i = 0; i < image.Argb.size(); ++i) {
        const uint8_t* p = bytes.data() + 4 * i;
        // Bytes 10 20 30 FF (hex) become 0xFF102030.
        image.Argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    bytes.clear();
    // clear alone would keep the capacity, four bytes a pixel, for as long as the image lives.
    bytes.shrink_to_fit();
    return true;
}

}  // namespace

uint32_t TImportedPng::ColourAt(size_t i) const {
    if (!Indexed) return i < Argb.size() ? Argb[i] : 0;
    if (i >= Indices.size() || Indices[i] >= Palette.size()) return 0;
    return Palette[Indices[i]];
}

TOutcome<TImportedPng> DecodeImportedPng(std::span<const uint8_t> bytes) {
    using TResult = TOutcome<TImportedPng>;
    TImportedPng image;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return TResult::Fail("not a PNG file");
    auto context = std::make_unique<TDecodeContext>();
    context->Input = bytes;
    context->Image = &image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context.get(), OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // png may exist without info when only the second allocation failed, and still has to be
        // released.
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        return TResult::Fail("out of memory");
    }
    // The setjmp frame lives only as long as Decode, so calls that may raise a libpng error belong
    // inside it.
    const bool ok = Decode(png, info, context.get());
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return TResult::Fail(context->Error.empty() ? "damaged PNG data" : context->Error);
    return image;
}

TOutcome<TImportedPng> LoadImportedPng(const std::string& path) {
    using TResult = TOutcome<TImportedPng>;
    auto in = TFileStream::Open(path, TOpenMode::Read);
    if (!in) return TResult::Fail("cannot be read");
    const int64_t size = in->Size();
    // Tested before the buffer is allocated; a negative size would turn huge in the cast to
    // size_t.
    if (size < 0 || size > kMaxImportFileBytes) {
        in->Close();
        return TResult::Fail("too large for an image of the game");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int64_t got = in->ReadAvailable(bytes.data(), size);
    in->Close();
    if (got != size) return TResult::Fail("cannot be read");
    return DecodeImportedPng(bytes);
}

TOutcome<TPngSize> ReadImportedPngSize(const std::string& path) {
    using TR = TOutcome<TPngSize>;
    auto in = TFileStream::Open(path, TOpenMode::Read);
    if (!in) return TR::Fail("cannot be read");
    // Signature, then the header chunk: length, type, width, height (big-endian).
    std::array<uint8_t, 24> head{};
    const int64_t got = in->ReadAvailable(head.data(), static_cast<int64_t>(head.size()));
    in->Close();
    TByteReader r(head);
    // Skips the 8-byte signature and the 4-byte chunk length; type, width and height fill the
    // remaining 12 of the 24 bytes.
    r.skip(12);
    const uint32_t type = r.u32be(), w = r.u32be(), h = r.u32be();
    // head starts as zeros, so a short file still parses; the byte count is what rejects it.
    if (got != static_cast<int64_t>(head.size()) ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin()) || type != PngChunkType("IHDR"))
        return TR::Fail("not a PNG file");
    if (w == 0 || h == 0)
        return TR::Fail("the image has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    // Only the sides are tested here; the limit on the pixel count is applied in Decode.
    if (w > kMaxImportSide || h > kMaxImportSide)
        return TR::Fail("the image is too large (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    return TPngSize{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}
