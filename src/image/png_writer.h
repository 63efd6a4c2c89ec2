// The PNG writer. Indexed bitmaps become 8-bit palette files: signature,
// IHDR, PLTE, tRNS when asked for, one IDAT of unfiltered rows compressed at
// zlib's default level, IEND. The rows stream through zlib as they come
// (PngRowWriter), so a large image need never be held whole; a bitmap or a
// pixmap in memory goes through the same writer, and when it is small its
// rows are compressed in one piece by libdeflate instead (faster, other
// bytes, the same pixels). Pixmaps (screenshots of the frame) become
// true-colour files, 8 bits a channel, RGB for a 24-bit pixmap and RGBA for a
// 32-bit one, the same chunks without PLTE and tRNS. Nothing else, no
// interlacing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "platform/atomic_file.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "base/outcome.h"

// The layout of a file: an indexed image has a colour table (PLTE, and
// tRNS when asked for); a true-colour one has none.
struct TPngLayout {
    uint32_t Width = 0, Height = 0;
    uint8_t ColourType = 3;  // 3 palette, 2 RGB, 6 RGBA
    const TColorTable* Palette = nullptr;
    bool Transparency = false;
    size_t RowBytes() const { return size_t{Width} * (ColourType == 6 ? 4 : ColourType == 2 ? 3 : 1); }
};

// A PNG file written row by row into a stream (at its position, which must
// be seekable when the image data outgrows the writer's buffer): the chunks
// before the image data, then each batch of rows as it comes, deflated with
// Z_NO_FLUSH, which gives the same bytes as zlib's one-shot compress of all
// rows at once; all rows of an image of at most a megabyte in one call go
// through libdeflate in one piece. The bytes go out in pieces of a few hundred kilobytes; a
// small file goes out in one write at Finish. The IDAT length is patched at
// the end.
class TPngRowWriter {
public:
    TPngRowWriter(TStream& out, const TPngLayout& layout);
    ~TPngRowWriter();
    TPngRowWriter(const TPngRowWriter&) = delete;
    TPngRowWriter& operator=(const TPngRowWriter&) = delete;

    // count rows of layout.RowBytes() bytes, the first at `first`, each
    // `stride` bytes after the one before. Rows beyond the height are ignored.
    void AddRows(const uint8_t* first, size_t stride, uint32_t count);
    // Ends the image data and writes IEND; fails when rows are missing or
    // zlib failed (the stream then holds an incomplete file).
    TStatus Finish();

private:
    void Deflate(const uint8_t* data, size_t size, int flush);
    // The whole image in one piece through libdeflate; false when that
    // could not be done (zlib then takes the rows).
    bool DeflateWhole(const uint8_t* first, size_t stride);
    void Drain(bool all);

    TStream& out_;
    TPngLayout layout_;
    struct TZlib;
    std::unique_ptr<TZlib> z_;
    std::vector<uint8_t> pending_;  // bytes not yet written to out_
    std::vector<uint8_t> raw_;      // a batch of rows with their filter bytes
    int64_t start_ = 0;             // out_'s position at the signature
    size_t lengthAt_ = 0;           // the IDAT length's offset from start_
    uint64_t written_ = 0;          // bytes already written to out_
    uint64_t dataSize_ = 0;         // IDAT data so far
    uint32_t crc_ = 0;              // of "IDAT" and its data so far
    uint32_t rows_ = 0;
    bool failed_ = false;
    bool whole_ = false;  // the image data made in one piece
};

// Writes the bitmap at path; transparency adds a tRNS chunk with the alpha of
// every colour-table entry. The file is written under a temporary name and
// renamed when complete, so a failed write leaves nothing (or the previous
// file) under the name. Fails with the file and the reason when it could not
// be written whole; a null bitmap writes nothing and succeeds.
TStatus SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency);
// The same for a bitmap that is there.
TStatus SaveBitmapPNGFile(const TBitmap& bitmap, const std::string& path, bool transparency);
// The same file layout into any stream at its position (seekable when the
// image data outgrows the row writer's buffer: its length is patched).
void WriteBitmapPNG(const TBitmap& bitmap, TStream& out, bool transparency);
// A pixmap as a true-colour file; fails when the pixmap has no true-colour
// form or the file cannot be written.
// The program's libraries register it as the scripted platform's screenshot
// writer (platform/screenshot.h).
TStatus SavePixmapPNG(const TPixmap& pixmap, const std::string& path);

// Chunk framing: BeginPNGChunk writes a zero length and the type (four
// letters as a big-endian value) and remembers where the chunk starts;
// EndPNGChunk patches the length and appends the CRC of type and data, read
// back from the stream. One chunk at a time.
void BeginPNGChunk(TStream& out, uint32_t type);
void EndPNGChunk(TStream& out);
// CRC-32 (the PNG and zlib checksum) of the next count bytes of the stream.
uint32_t StreamCRC32(TStream& stream, int64_t count);
