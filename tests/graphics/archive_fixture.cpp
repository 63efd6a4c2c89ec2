/*
 * Turns chunk contents into the three byte arrays of a graphics archive, then loads them back
 * through the real readers. The constructor fills dictionary, graph and header once. The accessors
 * decode those bytes afresh on each call, so a test that edits them must do so before asking for
 * an archive.
 */
#include "archive_fixture.h"

#include "reference_decoders.h"
#include "maps/huffman.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

TFixtureChunk Normal(std::vector<uint8_t> data, std::vector<uint8_t> trailer) {
    return {std::move(data), false, std::move(trailer)};
}
TFixtureChunk TileChunk(std::vector<uint8_t> data) { return {std::move(data), true, {}}; }
TFixtureChunk Sparse() { return {std::nullopt, false, {}}; }

std::vector<uint8_t> Varied(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345;
        // The low bits of such a generator repeat after short cycles, so bits 16 to 23 are taken.
        b = static_cast<uint8_t>(x >> 16);
    }
    return v;
}

std::vector<uint8_t> FontBytes(uint32_t seed) {
    std::vector<uint8_t> f(770, 0);
    f[0] = 8;               // height
    // Little-endian at 2 + 2 * 65 = 132: 0x02, 0x03 reads as 0x0302 = 770, just past the 256
    // widths that start at 514.
    f[2 + 2 * 'A'] = 0x02;  // offset of glyph 'A' = 770
    f[3 + 2 * 'A'] = 0x03;
    f[514 + 'A'] = 8;  // width
    auto glyph = Varied(8, seed);
    f.insert(f.end(), glyph.begin(), glyph.end());
    return f;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TArchiveFixture::TArchiveFixture(const std::vector<TFixtureChunk>& chunks) {
    std::vector<uint8_t> sample;
    for (const auto& c : chunks)
        if (c.data) sample.insert(sample.end(), c.data->begin(), c.data->end());
    // Built from all chunks before any is coded, so every byte that occurs has a code.
    THuffTree tree = BuildHuffTree(sample);
    dict_ = HuffTreeBytes(tree);
    TByteWriter entries;
    auto put = [&](uint32_t v) { entries.u24le(v); };
    for (const auto& c : chunks) {
        if (!c.data) {
            // Sparse chunks store nothing, so the next chunk's offset is unaffected.
            put(0xFFFFFF);
            continue;
        }
        put(static_cast<uint32_t>(Graph.size()));
        auto coded = (c.Tile ? HuffCompress(*c.data, tree) : HuffCompressChunk(*c.data, tree)).value();
        Graph.insert(Graph.end(), coded.begin(), coded.end());
        Graph.insert(Graph.end(), c.Trailer.begin(), c.Trailer.end());
    }
    // The closing entry marks where the last chunk and its trailer end; n chunks give n + 1
    // entries.
    put(static_cast<uint32_t>(Graph.size()));
    head_ = entries.take();
}

TStreamPtr MemoryStreamOf(const std::vector<uint8_t>& bytes) {
    auto s = CreateMemoryStream(static_cast<int32_t>(std::max<size_t>(bytes.size(), 1)));
    s->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, and loaders read from the current one.
    s->Seek(0);
    return s;
}

TEGAHEADPtr TArchiveFixture::Head() const { return LoadEGAHead(TSource(MemoryStreamOf(head_)), kEgaHeadThreeBytes); }

THuffTreePtr TArchiveFixture::Dict() const { return LoadHuffTree(TSource(MemoryStreamOf(dict_))).value(); }

TGraphArchive TArchiveFixture::Archive(TEGAHEADPtr damaged) const {
    // Graph is copied but a passed header is shared, so later edits to that header still reach the
    // archive.
    return TGraphArchive(damaged ? damaged : Head(), Dict(), std::make_shared<const std::vector<uint8_t>>(Graph));
}

TDetectedLayout TArchiveFixture::Detect(TVideoLayout kind, const TGraphicsInfo* info) const {
    return DetectLayout(Archive(), VideoKindOf(kind), info, {});
}

TGraphics TArchiveFixture::Graphics(TVideoLayout kind, const TGraphicsInfo* info) const {
    return GraphicsOf(Archive(), Detect(kind, info).Layout, kind);
}

TGraphics GraphicsOf(const TGraphArchive& archive, TGraphicsLayout layout, TVideoLayout kind) {
    const TVideoKind& video = VideoKindOf(kind);
    return TGraphics(archive, std::move(layout), video, video.DefaultPalette());
}
