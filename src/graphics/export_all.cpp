// Export of every graphic of an archive into one directory.
#include <algorithm>
#include <string>
#include <thread>

#include "graphics/export_all.h"
#include "graphics/font.h"
#include "graphics/tile_kinds.h"
#include "image/png_writer.h"
#include "names/graphics_names.h"
#include "platform/atomic_file.h"
#include "streams/memory_stream.h"

bool IsTextBytes(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](uint8_t b) { return b == 9 || b == 10 || b == 13 || b == 26 || b >= 32; });
}

bool IsTextChunk(const TSource& source) {
    TOpenedSource in(source, TOpenMode::Read);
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

// Decoded pictures waiting for the workers are held up to this many bytes;
// the decoding waits for room beyond it.
constexpr uint64_t kMaxQueuedBytes = uint64_t{16} << 20;

// The pool's jobs: each one whole file, owning its data and its path,
// written under a temporary name and renamed when complete; the report
// learns whether it was.
void SubmitPNG(TJobPool& pool, TWriteReport& report, TBitmapPtr bitmap, std::string path, bool transparency) {
    if (!bitmap) return;
    const uint64_t size = bitmap->FPixels.size() + 1;
    pool.Submit(size, [&report, bitmap = std::move(bitmap), path = std::move(path), transparency] {
        report.Add(SaveBitmapPNGFile(*bitmap, path, transparency));
    });
}

void SubmitBytes(TJobPool& pool, TWriteReport& report, std::vector<uint8_t> bytes, std::string path) {
    const uint64_t size = bytes.size() + 1;
    pool.Submit(size, [&report, bytes = std::move(bytes), path = std::move(path)] {
        report.Add(WriteFileAtomic(path, bytes));
    });
}

// The workers for this machine when the export has a pool of its own (at
// most 4: beside one decoding thread, more find nothing to do).
unsigned ExportWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Which chunks the export puts into a file or reads as a table, so that the
// chunks no part of the layout claims can be reported: an archive whose
// layout could not be worked out (a damaged header) would otherwise export
// a fraction of itself and say nothing.
class TChunkCoverage {
public:
    explicit TChunkCoverage(const TEGAHEAD* head) : head_(head) {
        if (head_) claimed_.assign(static_cast<size_t>(std::max(head_->EntryCount, 0)), false);
    }
    void Claim(int64_t first, int64_t count = 1) {
        for (int64_t c = std::max<int64_t>(first, 0); c < first + count && c < Size(); ++c)
            claimed_[static_cast<size_t>(c)] = true;
    }
    // A chunk that exists: not sparse and holding coded bytes.
    bool Exists(int64_t c) const {
        return c >= 0 && c < Size() && head_->Offsets[static_cast<size_t>(c)] >= 0 && head_->SizeOf(c) > 0;
    }
    void ReportUnclaimed(TWriteReport& report) const {
        // The last entry is the end of the coded data, not a chunk.
        for (int64_t c = 0; c + 1 < Size(); ++c)
            if (!claimed_[static_cast<size_t>(c)] && Exists(c)) report.Skipped(c);
    }

private:
    int64_t Size() const { return static_cast<int64_t>(claimed_.size()); }
    const TEGAHEAD* head_;
    std::vector<bool> claimed_;
};

}  // namespace

TStatus ExportAllGraphics(const TGraphics& graphics, const std::string& directory) {
    TWriteReport report;
    return ExportAllGraphics(graphics, directory, report);
}

TStatus ExportAllGraphics(const TGraphics& graphics, const std::string& directory, TWriteReport& report) {
    {
        TJobPool pool(ExportWorkers(), kMaxQueuedBytes);
        ExportAllGraphics(graphics, directory, pool, report);
        pool.Wait();
    }
    if (report.Ok()) return TStatus::Ok();
    std::string reason = report.UnwrittenSummary();
    const std::string skipped = report.SkippedSummary("chunk");
    if (!skipped.empty()) reason += (reason.empty() ? "" : "; ") + skipped;
    return TStatus::Fail(reason);
}

void ExportAllGraphics(const TGraphics& graphics, const std::string& directory, TJobPool& pool, TWriteReport& report) {
    // Decoding stays on this thread, in the order below (so the report's
    // warnings come in that order); encoding and writing the files go to the
    // pool.
    const TGraphArchive& archive = graphics.Archive();
    const TGraphicsLayout& layout = graphics.Layout();
    const TEGAHEAD* head = archive.Head();
    const TGraphicsInfo* info = graphics.Info();
    auto path = [&](const std::string& name) { return JoinPath(directory, name); };
    TChunkCoverage chunks(head);
    for (int32_t table : layout.TableChunks) chunks.Claim(table);
    // A picture that exists in the header but gives no bitmap was damaged;
    // a sparse one is simply absent from the game.
    auto picture = [&](TBitmapPtr bitmap, int32_t chunk, std::string file, bool transparency) {
        chunks.Claim(chunk);
        if (!bitmap && chunks.Exists(chunk)) report.Skipped(chunk);
        SubmitPNG(pool, report, std::move(bitmap), std::move(file), transparency);
    };

    for (int32_t i = 0; i < layout.Unmasked.Count; ++i)
        picture(UnmaskedBitmap(graphics, i), layout.Unmasked.Start + i,
                path(PictureFileName(TPictureFileKind::Unmasked, i)), false);
    for (int32_t i = 0; i < layout.Masked.Count; ++i)
        picture(MaskedBitmap(graphics, i), layout.Masked.Start + i, path(PictureFileName(TPictureFileKind::Masked, i)),
                true);
    for (int32_t i = 0; i < layout.Sprites.Count; ++i)
        picture(SpriteBitmap(graphics, i), layout.Sprites.Start + i, path(PictureFileName(TPictureFileKind::Sprite, i)),
                true);

    // A font is expanded once: the raw file and the sheet come from the same
    // bytes that a second expansion would give.
    const TColorTable palette(graphics.Palette().begin(), graphics.Palette().end());
    for (int32_t i = 0; i < layout.FontCount; ++i) {
        const int32_t c = layout.FontStart + i;
        chunks.Claim(c);
        TOutcome<std::vector<uint8_t>> expanded = archive.Chunk(c);
        if (!expanded) {
            if (chunks.Exists(c)) report.Skipped(c);
            continue;
        }
        std::vector<uint8_t> chunk = std::move(*expanded);
        TMemoryStream stream;
        stream.FBuffer = chunk;
        stream.FSize = static_cast<int32_t>(chunk.size());
        SubmitBytes(pool, report, std::move(chunk), path(FontFileName(i)));
        TTxGAFont font;
        (void)font.LoadHeader(TSource(stream));  // from memory: nothing to fail
        if (TPixmapPtr sheet = font.GetFont())
            SubmitPNG(pool, report, PixmapToMaskedBitmap(*sheet, palette), path(FontSheetFileName(i)), false);
    }

    for (uint8_t kind = 0; kind < 6 && info; ++kind) {
        const uint16_t count = (*info).*kTileKinds[kind].count;
        if (count == 0) continue;
        const int32_t start = (*info).*kTileKinds[kind].Start;
        chunks.Claim(start, kTileKinds[kind].OneChunk ? 1 : count);
        TBitmapPtr tiles;
        if (kind == Tile16 || kind == Tile16M) {
            if (count % 18 != 0)
                report.Warn(kind == Tile16 ? "WARNING: Tile16 <> 0 (mod 18)" : "WARNING: Tile16m <> 0 (mod 18)");
            tiles = TilesetBitmap(graphics, kind);
            if (tiles) tiles->RearrangeTiles(16, 16, 18);
        } else {
            tiles = TilesetBitmap(graphics, kind);
        }
        if (!tiles) report.Skipped(start);
        SubmitPNG(pool, report, std::move(tiles), path(TileSheetFileName(kind)), kTileKinds[kind].Masked);
    }

    // The remaining chunks: text when every byte is a text byte. One
    // expansion serves both the test and the file; a chunk that cannot be
    // expanded whole gives no file.
    if (head && info) {
        chunks.Claim(info->ExternStart, int64_t{head->EntryCount} - 1 - info->ExternStart);
        for (int64_t c = info->ExternStart; c < int64_t{head->EntryCount} - 1; ++c) {
            if (static_cast<size_t>(c) >= head->Offsets.size() || head->Offsets[static_cast<size_t>(c)] < 0) continue;
            TOutcome<std::vector<uint8_t>> expanded = archive.Chunk(static_cast<int32_t>(c));
            if (!expanded) {
                report.Skipped(c);
                continue;
            }
            std::vector<uint8_t> chunk = std::move(*expanded);
            const bool text = IsTextBytes(chunk);
            SubmitBytes(pool, report, std::move(chunk), path(ChunkFileName(c, text)));
        }
    }
    chunks.ReportUnclaimed(report);
}
