/*
 * Compares the files of an export directory with the graphics of a loaded archive and collects new
 * chunk bytes for those that differ. Each pass takes the archive's present content, finds the file
 * under its export name, skips it when both agree, and otherwise encodes the edit and files it
 * under its chunk number. A picture whose size changed also patches an in-memory copy of its size
 * table, and these copies become replacements after the other passes. The archive itself is not
 * written here: the caller gets the replacements, the names looked for, the names changed and a
 * count of approximated pixels. The first refusal ends the run, and no partial result is returned.
 */
#include "graphics/graphics_import.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "graphics/export_all.h"
#include "graphics/font.h"
#include "graphics/planar_encode.h"
#include "graphics/tile_kinds.h"
#include "image/palette_match.h"
#include "image/png_import.h"
#include "names/graphics_names.h"
#include "platform/fs.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"

namespace {

// Raw chunk files larger than this are not chunks of a game.
constexpr int64_t kMaxChunkFileBytes = int64_t{16} << 20;

// Good for a single Run, which moves the collected result out. It keeps references to the graphics
// and the options, so both must outlive it.
class TCollector {
public:
    TCollector(const TGraphics& graphics, std::string directory, const TGraphicsImportOptions& options)
        : g_(graphics),
          a_(graphics.Archive()),
          r_(graphics.Layout()),
          dir_(std::move(directory)),
          options_(options),
          layout_(graphics.Kind().Layout),
          ppb_(graphics.Kind().PixelsPerByte) {
        // File names are appended straight to the directory, so it needs its slash. An empty
        // directory stays empty, as a lone slash would turn it into the root.
        if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    }

    // DeclaredSizes goes first so that oversized pictures are refused before any is decoded.
    // Tables goes last because each changed picture size patches the same table, which may be
    // filed just once. QUILL_TRY leaves at the first failure, so later passes can count on the
    // earlier ones having succeeded.
    TOutcome<TGraphicsImport> Run() {
        QUILL_TRY(DeclaredSizes());
        QUILL_TRY(Pictures(0, TPictureFileKind::Unmasked, r_.Unmasked.Count, r_.Unmasked.Start, false));
        QUILL_TRY(Pictures(1, TPictureFileKind::Masked, r_.Masked.Count, r_.Masked.Start, true));
        QUILL_TRY(Pictures(2, TPictureFileKind::Sprite, r_.Sprites.Count, r_.Sprites.Start, true));
        QUILL_TRY(Fonts());
        QUILL_TRY(Tiles());
        QUILL_TRY(Chunks());
        QUILL_TRY(Tables());
        return std::move(result_);
    }

private:
    static TStatus Refuse(const std::string& file, const std::string& why) { return TStatus::Fail(file + ": " + why); }

    // The export file `name` in the directory, in any case; none when it is
    // absent and not every file is needed.
    TOutcome<std::optional<std::string>> Find(const std::string& name) {
        // The name is recorded before the search, so Looked also lists files that turn out to be
        // absent.
        result_.Looked.push_back(name);
        if (!options_.EveryFileNeeded) {
            std::string path = FindFileNoCase(dir_, name);
            if (path.empty()) return std::optional<std::string>();
            return std::optional<std::string>(std::move(path));
        }
        TOutcome<std::string> path = FindNeededFile(dir_, name, "the archive");
        if (!path) return TFailure{name + ": " + path.error()};
        return std::optional<std::string>(std::move(*path));
    }

    // Files new bytes for a chunk, at most once per chunk number. try_emplace keeps an entry that
    // is already there, and the second change is refused, because neither file can be preferred
    // over the other. `tile` marks a chunk of the form that carries no length of its own.
    TStatus Replace(int32_t chunk, std::vector<uint8_t> bytes, bool tile) {
        auto [at, added] = result_.Chunks.try_emplace(chunk, TChunkReplacement{std::move(bytes), tile});
        (void)at;
        if (!added) return Refuse("chunk " + std::to_string(chunk), "changed twice, by two files of the export");
        return TStatus::Ok();
    }

    // A chunk as far as it expands: the bytes an edit is laid over.
    std::vector<uint8_t> Expanded(int32_t chunk) const { return a_.ChunkPrefix(chunk); }

    // A tile chunk states no length, so it has to be worked out from the kind and the layout
    // before expanding. For an 8x8 kind the result holds the whole set, for the others one tile.
    std::vector<uint8_t> ExpandedTile(int32_t chunk, uint8_t kind) const {
        return a_.TileChunk(chunk, TileChunkBytes(g_.Kind(), g_.Info(), kind));
    }

    // The colour table the decoder gives graphics decoded with these flags.
    TColorTable TableFor(uint8_t flags) const {
        // Decodes a 1 x 1 image from no bytes just to obtain its colour table; the pixel is thrown
        // away. If the decoder gives no bitmap, the table is empty.
        TBitmapPtr b = DecodePixels(g_, {}, flags, 1, 1);
        return b ? *b->FColorTable : TColorTable();
    }

    // VGA graphics are matched and encoded without a mask even when their table or tile kind is a
    // masked one. Load and Shape both ask here, so that matching and encoding agree.
    bool HasMask(bool masked) const { return masked && layout_ != TVideoLayout::VGA; }

    // The image file mapped onto the table.
    TStatus Load(const std::string& name, const std::string& path, const TColorTable& table,
                 std::span<const uint8_t> reference, bool masked, TImportedPng& image, std::vector<uint8_t>& pixels) {
        TOutcome<TImportedPng> loaded = LoadImportedPng(path);
        if (!loaded) return Refuse(name, loaded.error());
        image = std::move(*loaded);
        TPaletteMatchOptions match;
        match.Nearest = options_.Nearest;
        match.Masked = HasMask(masked);
        // A transparent pixel of unknown colour: the full mask over colour 0.
        match.TransparentIndex = layout_ == TVideoLayout::EGA ? 16 : 12;
        // The reference holds the archive's present colour indices and is passed on only when it
        // has one for each pixel of the image: a 16 x 16 image needs 256. A resized picture is
        // therefore matched without one.
        if (static_cast<int64_t>(reference.size()) != int64_t{image.Width} * image.Height) reference = {};
        TOutcome<TPaletteMatch> m = MatchToPalette(image, table, reference, match);
        if (!m) return Refuse(name, m.error());
        // Added before the caller compares pixels, so the count covers each file that was matched,
        // including those that prove unchanged.
        result_.NearestPixels += m->Changed;
        pixels = std::move(m->Pixels);
        return TStatus::Ok();
    }

    // rowWidth is in the layout's own unit, as in the size tables: bytes of a row for EGA and CGA,
    // pixels for VGA.
    TPlanarShape Shape(int32_t rowWidth, int32_t height, bool masked) const {
        TPlanarShape s;
        s.Layout = layout_;
        s.RowWidth = rowWidth;
        s.height = height;
        s.Masked = HasMask(masked);
        return s;
    }

    // Before any picture is decoded: the sizes every picture file declares
    // must fit in an archive this program can read back (kMaxArchiveInMemory).
    // Each expanded byte costs at least one bit in the archive's Huffman
    // code, and a picture expands to at least its pixels times the layout's
    // bits a pixel, so pictures that declare more than this can never fit,
    // however well they compress.
    TStatus DeclaredSizes() {
        const int bitsPerPixel = layout_ == TVideoLayout::VGA ? 8 : layout_ == TVideoLayout::EGA ? 4 : 2;
        // The first 8 turns archive bytes into bits, each worth at most one expanded byte; the
        // second turns expanded bytes into bits of pixel data. 64 MiB thus allows 536,870,912
        // expanded bytes, which is 1,073,741,824 pixels at EGA's 4 bits, half that for VGA and
        // twice that for CGA. Mask data is not counted, so the limit errs on the generous side.
        const int64_t limit = kMaxArchiveInMemory * 8 * 8 / bitsPerPixel;  // in pixels
        int64_t pixels = 0, largest = 0;
        std::string largestName;
        const struct {
            TPictureFileKind kind;
            int32_t count;
        } tables[] = {{TPictureFileKind::Unmasked, r_.Unmasked.Count},
                      {TPictureFileKind::Masked, r_.Masked.Count},
                      {TPictureFileKind::Sprite, r_.Sprites.Count}};
        for (const auto& t : tables) {
            for (int32_t i = 0; i < t.count; ++i) {
                const std::string name = PictureFileName(t.kind, i);
                const std::string path = FindFileNoCase(dir_, name);
                if (path.empty()) continue;  // the picture pass names a missing file
                const TOutcome<TPngSize> size = ReadImportedPngSize(path);
                if (!size) return Refuse(name, size.error());
                const int32_t w = size->Width, h = size->Height;
                const int64_t n = int64_t{w} * h;
                // The total is tested after each file, so it never exceeds the limit by more than
                // one picture. Two 32-bit sides multiply to less than 2^62, which leaves the
                // 64-bit sum room.
                pixels += n;
                if (n > largest)
                    largest = n, largestName = name + " (" + std::to_string(w) + " x " + std::to_string(h) + ")";
                if (pixels > limit)
                    return Refuse(name, "the pictures up to this one declare " + std::to_string(pixels) +
                                            " pixels, more than an archive of " +
                                            std::to_string(kMaxArchiveInMemory >> 20) +
                                            " MB can hold at the best compression (the largest is " + largestName +
                                            "); nothing was decoded");
            }
        }
        return TStatus::Ok();
    }

    // Pictures, masked pictures or sprites (table k).
    TStatus Pictures(int k, TPictureFileKind kind, int32_t count, int32_t start, bool masked) {
        // These must be the flags UnmaskedBitmap, MaskedBitmap and SpriteBitmap decode with. The
        // file's pixels are matched to this table and then compared with the original's indices,
        // which mean the same colours only under the same table.
        const uint8_t flags = masked ? 3 : 0;
        const TColorTable table = TableFor(flags);
        for (int32_t i = 0; i < count; ++i) {
            TBitmapPtr original = k == 0 ? UnmaskedBitmap(g_, i) : k == 1 ? MaskedBitmap(g_, i) : SpriteBitmap(g_, i);
            if (!original) continue;  // the export writes no file for it
            const std::string name = PictureFileName(kind, i);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the chunk keeps its bytes
            const std::string& path = *found;
            TImportedPng image;
            std::vector<uint8_t> pixels;
            QUILL_TRY(Load(name, path, table, original->FPixels, masked, image, pixels));
            const bool sameSize = image.Width == original->FWidth && image.Height == original->FHeight;
            // Pixels are compared, not encoded bytes, so a file that was exported and left alone
            // counts as unchanged whatever extra bytes its chunk carries.
            if (sameSize && pixels == original->FPixels) continue;
            result_.ChangedFiles.push_back(name);

            int32_t rowWidth = 0;
            if (sameSize) {
                // With the size unchanged the entry's own width is used, and the table needs no
                // edit.
                rowWidth = k == 2 ? r_.Sprites.Entries[static_cast<size_t>(i)].Width
                                  : (k == 0 ? r_.Unmasked : r_.Masked).Entries[static_cast<size_t>(i)].Width;
            } else {
                // The table stores EGA bytes of a plane row, CGA bytes of a
                // row or VGA pixels; VGA rows are kept whole planes of 4.
                const int unit = layout_ == TVideoLayout::VGA ? 4 : ppb_;
                // `unit` is what the width must be a multiple of, `perUnit` what it is divided by
                // for the table. At 8 pixels a byte, 320 is stored as 40 and 324 is refused; in
                // VGA 324 passes the test for 4 and is stored as 324.
                const int32_t perUnit = layout_ == TVideoLayout::VGA ? 1 : ppb_;
                // The table holds the width (in its units) and the height in 16 bits each.
                if (image.Height > 0xFFFF)
                    return Refuse(name, "a height of " + std::to_string(image.Height) +
                                            " pixels cannot be stored; the archive holds at most 65535");
                if (image.Width % unit != 0)
                    return Refuse(name, "a width of " + std::to_string(image.Width) +
                                            " pixels cannot be stored; the archive needs a multiple of " +
                                            std::to_string(unit));
                if (image.Width / perUnit > 0xFFFF)
                    return Refuse(name, "a width of " + std::to_string(image.Width) +
                                            " pixels cannot be stored; the archive holds at most " +
                                            std::to_string(int64_t{0xFFFF} * perUnit));
                // Tested before TableBytes is reached, since a table that was not found has chunk
                // number -1 and there would be nothing to patch.
                if (TableChunkOf(k) < 0)
                    return Refuse(name, "its size changed, but the archive's table of these sizes was not found");
                rowWidth = image.Width / perUnit;
            }
            const std::vector<uint8_t> encoded = EncodePlanar(Shape(rowWidth, image.Height, masked), pixels);
            std::vector<uint8_t> bytes;
            if (sameSize) {
                // The new pixels are laid over the start of the old expansion, so bytes stored
                // past the picture survive the edit. An expansion shorter than the picture is
                // lengthened first to make room for the copy.
                bytes = Expanded(start + i);
                if (bytes.size() < encoded.size()) bytes.resize(encoded.size());
                std::copy(encoded.begin(), encoded.end(), bytes.begin());
            } else {
                // The new table entry; its size rule gives the chunk's length.
                std::vector<uint8_t>& t = TableBytes(k);
                // Entries lie back to back, 4 bytes for a picture and 18 for a sprite: sprite 5
                // starts at byte 90. Only the first 4 bytes, width and height, are overwritten, so
                // a sprite's offsets, clip bounds and shifts keep their stored values.
                const size_t entry = static_cast<size_t>(i) * (k == 2 ? kSpriteEntryBytes : kPictureEntryBytes);
                if (t.size() < entry + 4) t.resize(entry + (k == 2 ? kSpriteEntryBytes : kPictureEntryBytes), 0);
                // The casts lose nothing, as sizes above 65535 were refused earlier.
                TByteWriter::StoreLE(std::span(t).subspan(entry, 2), static_cast<uint16_t>(rowWidth));
                TByteWriter::StoreLE(std::span(t).subspan(entry + 2, 2), static_cast<uint16_t>(image.Height));
                tableChanged_[k] = true;
                bytes = encoded;
                // SizeRule reads the dimensions back from the entry, so both stores must come
                // before it. Where the rule asks for more bytes than the encoder gave, zeros fill
                // the rest; a longer encoding is not cut.
                bytes.resize(std::max(bytes.size(), static_cast<size_t>(SizeRule(k, t, entry))), 0);
            }
            QUILL_TRY(Replace(start + i, std::move(bytes), false));
        }
        return TStatus::Ok();
    }

    int32_t TableChunkOf(int k) const { return r_.TableChunks[static_cast<size_t>(k)]; }

    // Expands table k on first use and returns the same buffer from then on. Several resized
    // pictures share it, and expanding it again would drop the entries already patched. Callers
    // change it in place and must set tableChanged_ for Tables to pick it up.
    std::vector<uint8_t>& TableBytes(int k) {
        if (!tableLoaded_[k]) {
            tables_[k] = Expanded(TableChunkOf(k));
            tableLoaded_[k] = true;
        }
        return tables_[k];
    }

    // The expanded size the video kind's table rule gives the entry at `entry`.
    int32_t SizeRule(int k, const std::vector<uint8_t>& t, size_t entry) const {
        // `entry` must lie within the table; Pictures makes sure by lengthening the buffer first.
        // An entry that cannot be read gives 0, which leaves the encoded length as it is.
        const std::span<const uint8_t> bytes = std::span(t).subspan(entry);
        if (k == 2) {
            const std::optional<TSpriteInfo> e = ReadSpriteEntry(bytes, 0, g_.Kind());
            return e ? e->size : 0;
        }
        const std::optional<TPictureInfo> e =
            ReadPictureEntry(bytes, 0, g_.Kind(), k == 1 ? TPictureTable::Masked : TPictureTable::Unmasked);
        return e ? e->size : 0;
    }

    // Files each patched table once, however many of its entries changed. If a raw chunk file has
    // already replaced the same chunk, Replace refuses the import rather than letting one edit
    // overwrite the other.
    TStatus Tables() {
        for (int k = 0; k < 3; ++k)
            if (tableChanged_[k]) QUILL_TRY(Replace(TableChunkOf(k), tables_[k], false));
        return TStatus::Ok();
    }

    // Whole files of at most kMaxChunkFileBytes.
    static TOutcome<std::vector<uint8_t>> ReadBytes(const std::string& name, const std::string& path) {
        try {
            auto in = TFileStream::Open(path, TOpenMode::Read);
            if (!in) return TFailure{name + ": cannot be read"};
            const int64_t size = in->Size();
            // The size is tested before the buffer is allocated, so a huge file costs no memory.
            if (size < 0 || size > kMaxChunkFileBytes) return TFailure{name + ": too large for a chunk of the archive"};
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            // A file that gives fewer bytes than its size is a failure, not a shorter chunk.
            const bool ok = in->ReadAvailable(bytes.data(), size) == size;
            in->Close();
            if (!ok) return TFailure{name + ": cannot be read"};
            return bytes;
        } catch (const TStreamReadError& e) {
            return TFailure{name + ": " + e.what()};
        }
    }

    // A raw chunk file against the chunk's expanded bytes.
    TStatus RawChunk(int32_t chunk, const std::string& name, const std::string& path, const std::vector<uint8_t>& now) {
        // The file need not have the chunk's present length: whatever it holds becomes the chunk's
        // whole expanded content.
        std::vector<uint8_t> bytes = QUILL_TRY(ReadBytes(name, path));
        if (bytes == now) return TStatus::Ok();
        result_.ChangedFiles.push_back(name);
        return Replace(chunk, std::move(bytes), false);
    }

    // The font a chunk's bytes give, its header read.
    static TTxGAFont FontOf(const std::vector<uint8_t>& bytes) {
        TMemoryStream stream;
        // The stream keeps its length apart from its buffer, so both have to be set.
        stream.FBuffer = bytes;
        stream.FSize = static_cast<int32_t>(bytes.size());
        TTxGAFont font;
        (void)font.LoadHeader(TSource(stream));  // from memory: nothing to fail
        return font;
    }

    // A changed font file is taken only when it decodes as a font of the
    // archive's glyph encoding: the game would draw a damaged one from
    // whatever bytes its offsets point at.
    TStatus Fonts() {
        for (int32_t i = 0; i < r_.FontCount; ++i) {
            // A font chunk that does not expand whole is passed over, and no file is looked for.
            const TOutcome<std::vector<uint8_t>> chunk = a_.Chunk(r_.FontStart + i);
            if (!chunk) continue;
            const std::string name = FontFileName(i);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the chunk keeps its bytes
            const std::string& path = *found;
            const std::vector<uint8_t>& now = *chunk;
            std::vector<uint8_t> bytes = QUILL_TRY(ReadBytes(name, path));
            // Compared before the font is checked, so an untouched export is accepted even if the
            // archive's own font would fail that check.
            if (bytes == now) continue;
            const TTxGAFont edited = FontOf(bytes);
            if (const TStatus font = edited.Check(); !font) return Refuse(name, "not a font: " + font.error());
            const TTxGAFont old = FontOf(now);
            // When the archive's font does not settle its glyph kind, there is nothing to hold the
            // edited one to, and either kind is taken.
            if (old.GraphType != GlyphUndecided && edited.GraphType != old.GraphType)
                return Refuse(name, std::string("its glyphs are stored as ") + GlyphKindName(edited.GraphType) +
                                        " ones, the archive's as " + GlyphKindName(old.GraphType) + " ones");
            result_.ChangedFiles.push_back(name);
            QUILL_TRY(Replace(r_.FontStart + i, std::move(bytes), false));
        }
        return TStatus::Ok();
    }

    TStatus Chunks() {
        const TEGAHEAD* head = a_.Head();
        const TGraphicsInfo* info = g_.Info();
        if (!head || !info) return TStatus::Ok();
        // The last header entry marks the end of the data and is no chunk: with 10 entries the
        // loop stops after chunk 8. Negative offsets are sparse entries without data.
        for (int64_t c = info->ExternStart; c < int64_t{head->EntryCount} - 1; ++c) {
            if (head->Offsets[static_cast<size_t>(c)] < 0) continue;
            const int32_t chunk = static_cast<int32_t>(c);
            const TOutcome<std::vector<uint8_t>> expanded = a_.Chunk(chunk);
            if (!expanded) continue;
            const std::vector<uint8_t>& now = *expanded;
            // Both forms of one chunk: which one is the edit cannot be told.
            result_.Looked.push_back(ChunkFileName(c, true));
            result_.Looked.push_back(ChunkFileName(c, false));
            // Find is not used here because a chunk may go by either of two names, and both have
            // to be looked up before one is chosen.
            if (!FindFileNoCase(dir_, ChunkFileName(c, true)).empty() &&
                !FindFileNoCase(dir_, ChunkFileName(c, false)).empty())
                return Refuse(ChunkFileName(c, true) + " and " + ChunkFileName(c, false),
                              "both are in the export directory; keep only the one to import");
            // The present content decides which name is tried first, and which one is reported if
            // neither exists.
            const bool text = IsTextBytes(now);
            // An edited text chunk may have become binary, or the other way round.
            std::string name = ChunkFileName(c, text);
            std::string path = FindFileNoCase(dir_, name);
            if (path.empty()) {
                const std::string other = ChunkFileName(c, !text);
                path = FindFileNoCase(dir_, other);
                if (!path.empty()) name = other;
            }
            if (path.empty()) {
                if (options_.EveryFileNeeded) return Refuse(name, "missing from " + dir_ + " (the archive needs it)");
                continue;
            }
            QUILL_TRY(RawChunk(chunk, name, path, now));
        }
        return TStatus::Ok();
    }

    TStatus Tiles() {
        const TGraphicsInfo* info = g_.Info();
        // Without layout values the loop does not run at all, as counts and start chunks come from
        // them.
        for (uint8_t kind = 0; kind < 6 && info; ++kind) {
            const TTileKindParams& k = kTileKinds[kind];
            const int32_t count = (*info).*k.count;
            const int32_t start = (*info).*k.Start;
            const int32_t tileBytes = TileBytes(g_.Kind(), kind);
            if (count == 0 || tileBytes <= 0 || ppb_ <= 0) continue;
            TBitmapPtr column = TilesetBitmap(g_, kind);
            if (!column) continue;
            const int32_t size = k.pixels;
            const size_t tilePixels = static_cast<size_t>(size) * size;
            // TilesetBitmap may return a bitmap with fewer pixels than its tiles need. The
            // per-tile offsets below would then run past its end, so the kind is skipped.
            if (column->FPixels.size() != tilePixels * static_cast<size_t>(count)) continue;
            // The sheet as the export lays it out.
            TBitmapPtr sheet = column->Clone();
            // The sheet is a copy because the single column is needed again below, to tell which
            // tiles changed.
            if (kind == Tile16 || kind == Tile16M) sheet->RearrangeTiles(16, 16, 18);

            const std::string name = TileSheetFileName(kind);
            const std::optional<std::string> found = QUILL_TRY(Find(name));
            if (!found) continue;  // absent: the chunk keeps its bytes
            const std::string& path = *found;
            TImportedPng image;
            std::vector<uint8_t> pixels;
            QUILL_TRY(Load(name, path, TableFor(k.flags), sheet->FPixels, k.Masked, image, pixels));
            if (image.Width != sheet->FWidth || image.Height != sheet->FHeight)
                return Refuse(name, "is " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                                        " pixels; a tile sheet must keep its size (" + std::to_string(sheet->FWidth) +
                                        " x " + std::to_string(sheet->FHeight) + ")");
            if (pixels == sheet->FPixels) continue;
            result_.ChangedFiles.push_back(name);
            TBitmap edited;
            edited.FWidth = sheet->FWidth;
            edited.FHeight = sheet->FHeight;
            edited.FPixels = std::move(pixels);
            // Back to one tile per row, so that tile i starts at i * tilePixels as in `column`.
            // Tile 20 of a 16x16 sheet sits in its second row, third place; here it starts at
            // pixel 20 * 256 = 5120.
            edited.RearrangeTiles(size, size, 1);

            const TPlanarShape shape = Shape(size / ppb_, size, k.Masked);
            std::vector<uint8_t> all;
            if (k.OneChunk) {
                all = ExpandedTile(start, kind);
                // Brings the set to exactly `count` tiles, so the copy below stays inside the
                // buffer even when the stored codes ran out early.
                all.resize(static_cast<size_t>(count) * tileBytes, 0);
            }
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t* now = edited.FPixels.data() + static_cast<size_t>(i) * tilePixels;
                // Tiles whose pixels did not change are not encoded again. In a shared chunk they
                // keep their stored bytes, and those with chunks of their own get no replacement.
                if (std::memcmp(now, column->FPixels.data() + static_cast<size_t>(i) * tilePixels, tilePixels) == 0)
                    continue;
                const std::vector<uint8_t> encoded = EncodePlanar(shape, std::span<const uint8_t>(now, tilePixels));
                if (k.OneChunk) {
                    // At 40 bytes a tile, tile 3 is written at byte 120.
                    std::copy(encoded.begin(), encoded.end(), all.begin() + static_cast<long>(i) * tileBytes);
                    continue;
                }
                // A tile chunk keeps whatever its stored bytes hold past the
                // layout; a tile that had no chunk gets one.
                std::vector<uint8_t> bytes = ExpandedTile(start + i, kind);
                bytes.resize(static_cast<size_t>(tileBytes), 0);
                std::copy(encoded.begin(), encoded.end(), bytes.begin());
                QUILL_TRY(Replace(start + i, std::move(bytes), true));
            }
            // Filed after the loop because all tiles of the set share this chunk; a second Replace
            // for the same number would be refused.
            if (k.OneChunk) QUILL_TRY(Replace(start, std::move(all), true));
        }
        return TStatus::Ok();
    }

    const TGraphics& g_;
    // This and the layout reference point into g_ and are set from the same object in the
    // constructor.
    const TGraphArchive& a_;
    const TGraphicsLayout& r_;
    std::string dir_;
    const TGraphicsImportOptions& options_;
    TVideoLayout layout_;
    int32_t ppb_;
    TGraphicsImport result_;
    // The expanded size tables, indexed by k: 0 pictures, 1 masked pictures, 2 sprites. Each is
    // empty until TableBytes loads it, and only those marked changed are filed.
    std::vector<uint8_t> tables_[3];
    bool tableLoaded_[3] = {false, false, false};
    bool tableChanged_[3] = {false, false, false};
};

}  // namespace

// The collector lives just for this call, so the references it holds need not last beyond it. On
// failure the caller gets the message alone, led by the name of the file or chunk concerned.
TOutcome<TGraphicsImport> CollectGraphicsImport(const TGraphics& graphics, const std::string& directory,
                                                const TGraphicsImportOptions& options) {
    return TCollector(graphics, directory, options).Run();
}
