// The PNG writer. Indexed bitmaps become 8-bit palette files: signature,
// IHDR, PLTE, tRNS when asked for, one IDAT of unfiltered rows compressed by
// zlib at its default level, IEND. Pixmaps (screenshots of the frame) become
// true-colour files, 8 bits a channel, RGB for a 24-bit pixmap and RGBA for a
// 32-bit one, the same chunks without PLTE and tRNS. Nothing else, no
// interlacing.
#pragma once

#include <cstdint>
#include <string>

#include "image/bitmap.h"
#include "platform/atomic_file.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "streams/outcome.h"

// Writes the bitmap at path; transparency adds a tRNS chunk with the alpha of
// every colour-table entry. The file is written under a temporary name and
// renamed when complete, so a failed write leaves nothing (or the previous
// file) under the name. Fails with the file and the reason when it could not
// be written whole; a null bitmap writes nothing and succeeds.
Status SaveBitmapPNG(const TBitmapPtr& bitmap, const std::string& path, uint8_t transparency);
// The same for a bitmap that is there.
Status SaveBitmapPNGFile(const TBitmap& bitmap, const std::string& path, bool transparency);
// The same file layout into any readable, seekable stream at its position
// (the CRCs are read back from it).
void WriteBitmapPNG(const TBitmap& bitmap, Stream& out, bool transparency);
// A pixmap as a true-colour file; fails when the pixmap has no true-colour
// form or the file cannot be written.
// The program's libraries register it as the scripted platform's screenshot
// writer (platform/screenshot.h).
Status SavePixmapPNG(const Pixmap& pixmap, const std::string& path);

// Chunk framing: BeginPNGChunk writes a zero length and the type (four
// letters as a big-endian value) and remembers where the chunk starts;
// EndPNGChunk patches the length and appends the CRC of type and data, read
// back from the stream. One chunk at a time.
void BeginPNGChunk(Stream& out, uint32_t type);
void EndPNGChunk(Stream& out);
// CRC-32 (the PNG and zlib checksum) of the next count bytes of the stream.
uint32_t StreamCRC32(Stream& stream, int64_t count);
