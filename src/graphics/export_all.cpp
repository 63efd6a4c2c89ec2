// Export of every graphic of an archive into one directory.
#include <algorithm>
#include <string>

#include "graphics/export_all.h"
#include "graphics/font.h"
#include "graphics/graph_reader.h"
#include "graphics/tile_kinds.h"
#include "image/png_writer.h"
#include "platform/dialogs.h"
#include "streams/memory_stream.h"

bool IsTextBytes(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](uint8_t b) { return b == 9 || b == 10 || b == 13 || b == 26 || b >= 32; });
}

bool IsTextChunk(const Source& source) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return false;
    uint8_t buf[4096];
    for (;;) {
        int64_t n = in->Read(buf, sizeof buf);
        if (n <= 0) return true;
        if (!IsTextBytes(std::span<const uint8_t>(buf, static_cast<size_t>(n)))) return false;
    }
}

namespace {

// The directory and a file name joined with "/" (the names begin with no
// separator of their own).
std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::vector<uint8_t> ExpandChunk(TEGAGraphReader& reader, int32_t index) {
    TDynamicMemoryStream stream;
    reader.ReadNormalChunk(Source(stream), index);
    return stream.ToVector();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto file = FileStream::Open(path, OpenMode::Write);
    if (!file) return;
    if (!bytes.empty()) file->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    file->Close();
}

}  // namespace

int TEGAGraphReader::ExportAll(const std::string& directory) {
    auto path = [&](const std::string& name) { return JoinPath(directory, name); };
    auto number = [](const char* stem, int64_t i, const char* ext) { return stem + std::to_string(i) + ext; };

    for (int32_t i = 0; i < UnmaskCount; ++i)
        SaveBitmapPNG(GetUnMaskedBitmap(i), path(number("UNMASKED ", i, ".PNG")), 0);
    for (int32_t i = 0; i < MaskedCount; ++i)
        SaveBitmapPNG(GetMaskedBitmap(i), path(number("MASKED ", i, ".PNG")), 1);
    for (int32_t i = 0; i < SpriteCount; ++i)
        SaveBitmapPNG(GetSpriteBitmap(i), path(number("SPRITE ", i, ".PNG")), 1);

    // A font is expanded once: the raw file and the sheet come from the same
    // bytes that a second expansion would give.
    const TColorTable palette(Palette.begin(), Palette.end());
    for (int32_t i = 0; i < FontCount; ++i) {
        const std::vector<uint8_t> chunk = ExpandChunk(*this, FontStart + i);
        WriteBytes(path(number("FONT ", i, ".BIN")), chunk);
        TMemoryStream stream;
        stream.FBuffer = chunk;
        stream.FSize = static_cast<int32_t>(chunk.size());
        TxGAFont font;
        font.LoadHeader(Source(stream));
        if (PixmapPtr sheet = font.GetFont())
            SaveBitmapPNG(PixmapToMaskedBitmap(*sheet, palette), path(number("FONT ", i, ".PNG")), 0);
    }

    static const char* const kTileFiles[6] = {"TILE8.PNG", "TILE8M.PNG", "TILE16.PNG",
                                              "TILE16M.PNG", "TILE32.PNG", "TILE32M.PNG"};
    for (uint8_t kind = 0; kind < 6 && info; ++kind) {
        const uint16_t count = (*info).*kTileKinds[kind].count;
        if (count == 0) continue;
        TBitmapPtr tiles;
        if (kind == Tile16 || kind == Tile16M) {
            if (count % 18 != 0)
                Notify(kind == Tile16 ? "WARNING: Tile16 <> 0 (mod 18)" : "WARNING: Tile16m <> 0 (mod 18)", false);
            tiles = GetTilesetBitmap(kind);
            if (tiles) tiles->RearrangeTiles(16, 16, 18);
        } else {
            tiles = GetTilesetBitmap(kind);
        }
        SaveBitmapPNG(tiles, path(kTileFiles[kind]), kTileKinds[kind].masked ? 1 : 0);
    }

    // The remaining chunks: text when every byte is a text byte. One
    // expansion serves both the test and the file.
    if (head && info) {
        for (int64_t c = info->ExternStart; c < int64_t{head->EntryCount} - 1; ++c) {
            if (head->Offsets[static_cast<size_t>(c)] < 0) continue;
            const std::vector<uint8_t> chunk = ExpandChunk(*this, static_cast<int32_t>(c));
            WriteBytes(path(number("CHUNK ", c, IsTextBytes(chunk) ? ".TXT" : ".BIN")), chunk);
        }
    }
    return 0;
}
