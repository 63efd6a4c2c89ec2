// Export of every graphic of an archive into one directory.
#include <algorithm>
#include <string>
#include <thread>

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

// Every chunk read seeks the archive and asks for its size; on a file each
// of those is a system call, which costs more than decoding a small tile.
// The export reads every chunk, so it decodes from a copy of the archive in
// memory (the same bytes, so the same results) and puts the file back after.
class ArchiveInMemory {
public:
    static constexpr int64_t kMaxCopy = int64_t{64} << 20;

    explicit ArchiveInMemory(StreamPtr& in) : in_(in), saved_(in) {
        if (!in || dynamic_cast<TMemoryStream*>(in.get())) return;
        const int64_t size = in->Size();
        if (size <= 0 || size > kMaxCopy) return;
        auto copy = std::make_shared<TMemoryStream>();
        copy->FBuffer.resize(static_cast<size_t>(size));
        const int64_t pos = in->Pos();
        in->Seek(0);
        int64_t got = 0;
        while (got < size) {
            int64_t n = in->Read(copy->FBuffer.data() + got, size - got);
            if (n <= 0) break;
            got += n;
        }
        in->Seek(pos);
        if (got != size) return;
        copy->FSize = static_cast<int32_t>(size);
        in_ = copy;
    }
    ~ArchiveInMemory() { in_ = saved_; }
    ArchiveInMemory(const ArchiveInMemory&) = delete;
    ArchiveInMemory& operator=(const ArchiveInMemory&) = delete;

private:
    StreamPtr& in_;
    StreamPtr saved_;
};

// Decoded pictures waiting for the workers are held up to this many bytes;
// the decoding waits for room beyond it.
constexpr uint64_t kMaxQueuedBytes = uint64_t{16} << 20;

// The pool's jobs: each one whole file, owning its data and its path.
void SubmitPNG(TJobPool& pool, TBitmapPtr bitmap, std::string path, bool transparency) {
    if (!bitmap) return;
    const uint64_t size = bitmap->fPixels.size() + 1;
    pool.Submit(size, [bitmap = std::move(bitmap), path = std::move(path), transparency] {
        SaveBitmapPNG(bitmap, path, transparency);
    });
}

void SubmitBytes(TJobPool& pool, std::vector<uint8_t> bytes, std::string path) {
    const uint64_t size = bytes.size() + 1;
    pool.Submit(size, [bytes = std::move(bytes), path = std::move(path)] {
        auto file = FileStream::Open(path, OpenMode::Write);
        if (!file) return;
        if (!bytes.empty()) file->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        file->Close();
    });
}

// The workers for this machine when the export has a pool of its own (at
// most 4: beside one decoding thread, more find nothing to do).
unsigned ExportWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

}  // namespace

int TEGAGraphReader::ExportAll(const std::string& directory) {
    TJobPool pool(ExportWorkers(), kMaxQueuedBytes);
    const int status = ExportAll(directory, pool);
    pool.Wait();
    return status;
}

int TEGAGraphReader::ExportAll(const std::string& directory, TJobPool& pool) {
    // Decoding stays on this thread, in the order below (so the message
    // boxes come in that order); encoding and writing the files go to the
    // pool.
    ArchiveInMemory archive(in);
    auto path = [&](const std::string& name) { return JoinPath(directory, name); };
    auto number = [](const char* stem, int64_t i, const char* ext) { return stem + std::to_string(i) + ext; };

    for (int32_t i = 0; i < UnmaskCount; ++i)
        SubmitPNG(pool, GetUnMaskedBitmap(i), path(number("UNMASKED ", i, ".PNG")), false);
    for (int32_t i = 0; i < MaskedCount; ++i)
        SubmitPNG(pool, GetMaskedBitmap(i), path(number("MASKED ", i, ".PNG")), true);
    for (int32_t i = 0; i < SpriteCount; ++i)
        SubmitPNG(pool, GetSpriteBitmap(i), path(number("SPRITE ", i, ".PNG")), true);

    // A font is expanded once: the raw file and the sheet come from the same
    // bytes that a second expansion would give.
    const TColorTable palette(Palette.begin(), Palette.end());
    for (int32_t i = 0; i < FontCount; ++i) {
        std::vector<uint8_t> chunk = ExpandChunk(*this, FontStart + i);
        TMemoryStream stream;
        stream.FBuffer = chunk;
        stream.FSize = static_cast<int32_t>(chunk.size());
        SubmitBytes(pool, std::move(chunk), path(number("FONT ", i, ".BIN")));
        TxGAFont font;
        font.LoadHeader(Source(stream));
        if (PixmapPtr sheet = font.GetFont())
            SubmitPNG(pool, PixmapToMaskedBitmap(*sheet, palette), path(number("FONT ", i, ".PNG")), false);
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
        SubmitPNG(pool, std::move(tiles), path(kTileFiles[kind]), kTileKinds[kind].masked);
    }

    // The remaining chunks: text when every byte is a text byte. One
    // expansion serves both the test and the file.
    if (head && info) {
        for (int64_t c = info->ExternStart; c < int64_t{head->EntryCount} - 1; ++c) {
            if (static_cast<size_t>(c) >= head->Offsets.size() || head->Offsets[static_cast<size_t>(c)] < 0) continue;
            std::vector<uint8_t> chunk = ExpandChunk(*this, static_cast<int32_t>(c));
            const char* ext = IsTextBytes(chunk) ? ".TXT" : ".BIN";
            SubmitBytes(pool, std::move(chunk), path(number("CHUNK ", c, ext)));
        }
    }
    return 0;
}
