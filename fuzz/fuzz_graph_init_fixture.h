// A small EGA graphics archive for the reader fuzz targets, built in code: a
// complete dictionary of depth 8 (every byte one 8-bit code, so coding a byte
// reverses its bits), and chunks for every part of a layout: the three
// tables, a font, pictures, a sprite, both 8x8 chunks, 16x16 tiles (one
// sparse) and masked ones, and a text chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/chunk_survey.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"
#include "graphics/tile_kinds.h"
#include "streams/memory_stream.h"

namespace fuzzfixture {

inline THuffTreePtr CompleteTree() {
    auto t = std::make_shared<THuffTree>();
    // Heap numbering: the root is heap index 1 (node 254), index h is node
    // 255 - h, its children are 2h and 2h + 1; indices 256 and up are leaves.
    for (int h = 1; h < 256; ++h) {
        auto link = [](int child) { return static_cast<uint16_t>(child >= 256 ? child - 256 : 256 + 255 - child); };
        t->Nodes[static_cast<size_t>(255 - h)] = {link(2 * h), link(2 * h + 1)};
    }
    return t;
}

inline uint8_t Code(uint8_t v) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((v >> i) & 1) << (7 - i)));
    return r;
}

struct TArchive {
    std::vector<uint8_t> Graph;
    std::vector<int32_t> Offsets;  // with the end entry
};

inline TArchive BuildArchive() {
    uint32_t x = 7;
    auto varied = [&](size_t n) {
        std::vector<uint8_t> v(n);
        for (auto& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345) >> 16);
        return v;
    };
    std::vector<std::pair<std::optional<std::vector<uint8_t>>, bool>> chunks;  // data, tile
    chunks.push_back({std::vector<uint8_t>{1, 0, 4, 0, 2, 0, 3, 0}, false});   // pictures 1x4, 2x3
    chunks.push_back({std::vector<uint8_t>{1, 0, 2, 0}, false});               // masked picture 1x2
    std::vector<uint8_t> sprites(18, 0);
    sprites[0] = 1, sprites[2] = 3;
    chunks.push_back({sprites, false});
    std::vector<uint8_t> font(778, 0);
    font[0] = 8, font[2 + 2 * 65] = 0x02, font[3 + 2 * 65] = 0x03, font[514 + 65] = 8;
    chunks.push_back({font, false});
    for (size_t n : {16, 24, 10, 15}) chunks.push_back({varied(n), false});
    chunks.push_back({varied(3 * 32), true});
    chunks.push_back({varied(2 * 40), true});
    for (int i = 0; i < 4; ++i) chunks.push_back({i == 2 ? std::nullopt : std::optional(varied(128)), true});
    for (int i = 0; i < 4; ++i) chunks.push_back({varied(160), true});
    chunks.push_back({std::vector<uint8_t>{'H', 'E', 'L', 'L', 'O', '\r', '\n'}, false});

    TArchive a;
    for (const auto& [data, tile] : chunks) {
        if (!data) {
            a.Offsets.push_back(-1);
            continue;
        }
        a.Offsets.push_back(static_cast<int32_t>(a.Graph.size()));
        if (!tile) {
            uint32_t n = static_cast<uint32_t>(data->size());
            for (int i = 0; i < 4; ++i) a.Graph.push_back(static_cast<uint8_t>(n >> (8 * i)));
        }
        for (uint8_t b : *data) a.Graph.push_back(Code(b));
    }
    a.Offsets.push_back(static_cast<int32_t>(a.Graph.size()));
    return a;
}

inline std::vector<uint8_t> HeaderBytes(const std::vector<int32_t>& offsets) {
    std::vector<uint8_t> h;
    for (int32_t o : offsets)
        for (int i = 0; i < 3; ++i) h.push_back(static_cast<uint8_t>(static_cast<uint32_t>(o) >> (8 * i)));
    return h;
}

inline TGraphicsInfoPtr ExactInfo() {
    auto g = std::make_shared<TGraphicsInfo>();
    *g = {3, 2, 4, 4, 0, 0, 8, 9, 10, 14, 18, 18, 2, 1, 1, 4, 6, 7, 0, 1, 2, 1, 18};
    return g;
}

inline TStreamPtr StreamOf(const uint8_t* data, size_t size) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer.assign(data, data + size);
    s->FSize = static_cast<int32_t>(size);
    return s;
}

// Every picture, sprite and tile set the layout names, decoded (each
// bounded by the chunk lengths its table entry had to match).
inline void DecodeEverything(const TGraphics& g) {
    const TGraphicsLayout& l = g.Layout();
    for (int32_t i = 0; i < l.Unmasked.Count; ++i) (void)UnmaskedBitmap(g, i);
    for (int32_t i = 0; i < l.Masked.Count; ++i) (void)MaskedBitmap(g, i);
    for (int32_t i = 0; i < l.Sprites.Count; ++i) (void)SpriteBitmap(g, i);
    for (uint8_t kind = 0; kind < 6; ++kind) (void)TilesetBitmap(g, kind);
    for (int32_t c = 0; c < g.Archive().Entries(); ++c) (void)g.Archive().Chunk(c);
}

// Layout detection over the archive through the chunk survey and, with
// `compare`, again asking the archive itself (one full decode per question,
// so only for inputs whose chunks are small); the two must find the same
// layout. With `decode`, every graphic of the layout is decoded in the
// video kind `kind` (0 EGA, 1 CGA, 2 VGA).
inline void InitBothWays(const TEGAHEADPtr& head, const uint8_t* data, size_t size, bool withInfo, bool compare,
                         bool decode = false, unsigned kind = 0) {
    const TGraphArchive archive(head, CompleteTree(), std::make_shared<const std::vector<uint8_t>>(data, data + size));
    const TGraphicsInfoPtr info = withInfo ? ExactInfo() : nullptr;
    const TVideoKind& video = VideoKinds()[kind % 3];
    TDetectedLayout fast = DetectLayout(archive, video, info.get(), {});
    if (decode) DecodeEverything(TGraphics(archive, fast.Layout, video, video.DefaultPalette()));
    if (!compare) return;
    TArchiveChunkQuestions questions(archive);
    TDetectedLayout direct = DetectLayoutWith(archive, video, info.get(), {}, questions);
    auto fields = GraphicsInfoFields();
    for (int i = 0; i < kGraphicsInfoValues; ++i)
        if ((*fast.Layout.Info).*fields[i] != (*direct.Layout.Info).*fields[i]) __builtin_trap();
    const TGraphicsLayout& a = fast.Layout;
    const TGraphicsLayout& b = direct.Layout;
    if (fast.Usable != direct.Usable || a.FontStart != b.FontStart || a.FontCount != b.FontCount ||
        a.Unmasked.Count != b.Unmasked.Count || a.Masked.Count != b.Masked.Count ||
        a.Sprites.Count != b.Sprites.Count || a.Sprites.Entries.size() != b.Sprites.Entries.size())
        __builtin_trap();
}

}  // namespace fuzzfixture
