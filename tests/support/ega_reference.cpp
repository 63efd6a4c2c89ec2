/*
 * Reads a graphics archive into memory, expands single chunks of it and turns their bit planes
 * into colour indices. Load fills the offsets and dictionary that Expand relies on; the bytes
 * Expand returns are what EgaPlanesToPicture takes.
 */
#include "ega_reference.h"

#include <stdexcept>

#include "huff_walk_reference.h"
#include "test_support.h"

const uint32_t kEgaReferenceColors[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

TEgaReferenceArchive TEgaReferenceArchive::Load(const std::string& graph, const std::string& head,
                                                const std::string& dict) {
    TEgaReferenceArchive a;
    a.Graph = ReadFileBytes(graph);
    const std::vector<uint8_t> h = ReadFileBytes(head);
    // A trailing piece shorter than 3 bytes is ignored. The bytes 34 12 00 give the offset 0x1234.
    for (size_t i = 0; i + 3 <= h.size(); i += 3) {
        const int64_t o = h[i] | h[i + 1] << 8 | h[i + 2] << 16;
        a.Offsets.push_back(o == 0xFFFFFF ? -1 : o);
    }
    const std::vector<uint8_t> d = ReadFileBytes(dict);
    if (d.size() < 1020) throw std::runtime_error("dictionary too short: " + dict);
    for (size_t n = 0; n < 255; ++n) {
        a.Dict.Nodes[n].Bit0 = static_cast<uint16_t>(d[4 * n] | d[4 * n + 1] << 8);
        a.Dict.Nodes[n].Bit1 = static_cast<uint16_t>(d[4 * n + 2] | d[4 * n + 3] << 8);
    }
    return a;
}

// An unknown chunk number gives an empty result too, and code that ends early gives fewer bytes
// than asked for.
std::vector<uint8_t> TEgaReferenceArchive::Expand(int64_t chunk, std::optional<size_t> fixedLength) const {
    if (chunk < 0 || static_cast<size_t>(chunk) >= Offsets.size() || Offsets[static_cast<size_t>(chunk)] < 0) return {};
    size_t at = static_cast<size_t>(Offsets[static_cast<size_t>(chunk)]);
    size_t length = 0;
    if (fixedLength) {
        length = *fixedLength;
    } else {
        if (at + 4 > Graph.size()) return {};
        length = Graph[at] | Graph[at + 1] << 8 | Graph[at + 2] << 16 | static_cast<size_t>(Graph[at + 3]) << 24;
        at += 4;
    }
    if (at > Graph.size()) return {};
    // The span runs to the end of the archive, not to the next chunk; the length is what stops the
    // decoder.
    return HuffWalkReference(std::span<const uint8_t>(Graph).subspan(at), Dict, length);
}

TEgaReferencePicture EgaPlanesToPicture(const std::vector<uint8_t>& bytes, int widthBytes, int height, bool masked) {
    TEgaReferencePicture p;
    p.Width = widthBytes * 8;
    p.Height = height;
    const size_t plane = static_cast<size_t>(widthBytes) * height;
    // Pixel x = 10 lies in byte 1 of its row, at bit 7 - 2 = 5. Bits past the end of the data read
    // as 0, so a short chunk still gives a full-size picture.
    auto bit = [&](size_t planeIndex, int x, int y) {
        const size_t at = planeIndex * plane + static_cast<size_t>(y) * widthBytes + x / 8;
        return at < bytes.size() && (bytes[at] >> (7 - x % 8) & 1) != 0;
    };
    const size_t first = masked ? 1 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            uint8_t color = 0;
            // Plane c supplies bit c of the index: a pixel set in colour planes 0 and 2 only gets
            // colour 5.
            for (size_t c = 0; c < 4; ++c) color = static_cast<uint8_t>(color | bit(first + c, x, y) << c);
            p.Colors.push_back(color);
            p.Transparent.push_back(masked && bit(0, x, y));
        }
    return p;
}
