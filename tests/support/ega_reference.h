// A reference reader of an EGA graphics archive, written from the format
// alone and sharing nothing with the product's reader, for checking the
// exported pictures against the game's own bytes:
//
// - the header: one 3-byte little-endian offset per chunk into the archive,
//   $FFFFFF for a chunk the game leaves out;
// - a chunk: a 32-bit little-endian expanded length, then the Huffman code
//   of that many bytes (tile chunks have no length: their size is fixed by
//   their kind);
// - the dictionary: 255 nodes of two 16-bit links (bit 0, bit 1); the walk
//   starts at node 254, a link below 256 is a byte, 256 + n is node n;
// - the picture table (chunk 0): 16-bit width in bytes and height per
//   picture; the sprite table (chunk 2): 18 bytes per sprite, width in bytes
//   and height first;
// - pixels: planes of width-in-bytes x height bytes one after the other, a
//   byte holding 8 pixels with the leftmost in bit 7; colour planes blue,
//   green, red, intensity (bits 0 to 3 of the colour index); masked
//   pictures put a mask plane first, a set bit marking a transparent pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/huffman.h"

struct TEgaReferenceArchive {
    std::vector<uint8_t> Graph;
    std::vector<int64_t> Offsets;  // -1 for a chunk left out
    THuffTree Dict;

    // The archive, its header and its dictionary as files.
    static TEgaReferenceArchive Load(const std::string& graph, const std::string& head, const std::string& dict);

    // The chunk's expanded bytes: the length its first 4 bytes give, or
    // `fixedLength` bytes of code from the chunk's start for a tile chunk.
    // Empty for a chunk left out.
    std::vector<uint8_t> Expand(int64_t chunk, std::optional<size_t> fixedLength = std::nullopt) const;
};

// One picture in colour indices (0 to 15), row by row; `Transparent` marks
// the pixels of a masked picture whose mask bit is set.
struct TEgaReferencePicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Colors;
    std::vector<bool> Transparent;
};

// The planes of a picture of widthBytes x height bytes each from the start
// of bytes, with a mask plane first when `masked`.
TEgaReferencePicture EgaPlanesToPicture(const std::vector<uint8_t>& bytes, int widthBytes, int height, bool masked);

// The 16 colours of the EGA as ARGB.
extern const uint32_t kEgaReferenceColors[16];
