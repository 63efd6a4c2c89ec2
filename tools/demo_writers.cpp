#include "demo_writers.h"

#include <stdexcept>

#include "map_encoders.h"

void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    AppendU16(out, static_cast<uint16_t>(value & 0xFFFF));
    AppendU16(out, static_cast<uint16_t>(value >> 16));
}

ArchiveFiles BuildEgaArchive(const std::vector<ArchiveChunk>& chunks) {
    std::vector<uint8_t> sample;
    for (const ArchiveChunk& chunk : chunks) sample.insert(sample.end(), chunk.data.begin(), chunk.data.end());
    const THuffTree tree = BuildHuffTree(sample);

    ArchiveFiles files;
    files.Dict = HuffTreeBytes(tree);
    for (const ArchiveChunk& chunk : chunks) {
        if (chunk.form == ArchiveChunk::Sparse) {
            files.Offsets.push_back(-1);
            continue;
        }
        files.Offsets.push_back(static_cast<int32_t>(files.Graph.size()));
        std::vector<uint8_t> coded =
            chunk.form == ArchiveChunk::Explicit ? HuffCompressChunk(chunk.data, tree) : HuffCompress(chunk.data, tree);
        files.Graph.insert(files.Graph.end(), coded.begin(), coded.end());
    }
    if (files.Graph.size() >= 0xFFFFFF) throw std::length_error("archive too large for 3-byte header entries");
    files.Offsets.push_back(static_cast<int32_t>(files.Graph.size()));
    files.Head = EncodeEgaHead3(files.Offsets);
    return files;
}

std::vector<uint8_t> EncodeEgaHead3(const std::vector<int32_t>& offsets) {
    std::vector<uint8_t> out;
    for (int32_t offset : offsets) {
        const uint32_t v = offset < 0 ? 0xFFFFFFu : static_cast<uint32_t>(offset);
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
    }
    return out;
}

std::vector<uint8_t> EncodeGfxInfo(const GfxLayout& l) {
    std::vector<uint8_t> out;
    for (uint16_t v : {l.Tile8Count, l.Tile8MCount, l.Tile16Count, l.Tile16MCount, l.Tile32Count, l.Tile32MCount,
                       l.Tile8Start, l.Tile8MStart, l.Tile16Start, l.Tile16MStart, l.Tile32Start, l.Tile32MStart,
                       l.PicCount, l.PicMCount, l.SpriteCount, l.PicStart, l.PicMStart, l.SpriteStart, l.PicInfo,
                       l.PicMInfo, l.SpriteInfo, l.ExternCount, l.ExternStart})
        AppendU16(out, v);
    return out;
}

std::vector<uint8_t> EncodeTileInfo(uint16_t unmaskedCount, const TileSides& sides) {
    std::vector<uint8_t> out(2u * unmaskedCount, 0);
    for (const std::vector<uint8_t>* plane : {&sides.Top, &sides.Right, &sides.Bottom, &sides.Left}) {
        if (plane->size() != sides.Top.size()) throw std::invalid_argument("tile side planes differ in length");
        out.insert(out.end(), plane->begin(), plane->end());
    }
    return out;
}

void AppendPictureEntry(std::vector<uint8_t>& table, uint16_t widthBytes, uint16_t height) {
    AppendU16(table, widthBytes);
    AppendU16(table, height);
}

void AppendSpriteEntry(std::vector<uint8_t>& table, const SpriteEntry& e) {
    for (uint16_t v : {e.Width, e.Height, static_cast<uint16_t>(e.XOff), static_cast<uint16_t>(e.YOff), e.ClipLeft,
                       e.ClipTop, e.ClipRight, e.ClipBottom, e.Shifts})
        AppendU16(table, v);
}
