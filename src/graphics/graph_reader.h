// Readers of the graphics archives (xGAGRAPH): a run of Huffman-coded chunks
// described by the header (TEGAHEAD), the dictionary (THuffTree) and the
// layout (TGraphicsInfo). TEGAGraphReader reads EGA archives; TCGAGraphReader
// derives from it and TVGAGraphReader from TCGAGraphReader. They differ in
// their tile sizes, default palettes, pixel decoding and table size rules.
//
// Chunks come in two forms: explicit-length chunks start with a signed 32-bit
// expanded length (pictures, sprites, fonts, tables, everything else); tile
// chunks hold only the coded bits, their length fixed by the tile kind.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/egahead.h"
#include "graphics/graphics_info.h"
#include "graphics/palettes.h"
#include "graphics/planar.h"
#include "image/bitmap.h"
#include "jobs/job_pool.h"
#include "maps/huffman.h"
#include "platform/pixmap.h"
#include "platform/stream.h"
#include "platform/write_report.h"
#include "base/outcome.h"

// The six tile sets. The 8x8 kinds keep all their tiles in one chunk; the
// others one tile a chunk.
enum TileKind : uint8_t { Tile8 = 0, Tile8M = 1, Tile16 = 2, Tile16M = 3, Tile32 = 4, Tile32M = 5 };

// One entry of a picture table: width (EGA bytes of a plane row, CGA bytes of
// a row, VGA pixels), height in rows, and the expanded chunk size the class's
// size rule gives for them.
struct TPictureInfo {
    uint16_t Width = 0;
    uint16_t Height = 0;
    int32_t size = 0;
};

// One entry of the sprite table. The file holds Width, Height, XOff, YOff,
// the four clip bounds and then Shifts (18 bytes).
struct TSpriteInfo {
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint16_t XOff = 0;
    uint16_t YOff = 0;
    uint16_t Shifts = 0;
    uint16_t ClipLeft = 0;
    uint16_t ClipTop = 0;
    uint16_t ClipRight = 0;
    uint16_t ClipBottom = 0;
    int32_t size = 0;
};

using TPictureInfoPtr = std::shared_ptr<TPictureInfo>;
using TSpriteInfoPtr = std::shared_ptr<TSpriteInfo>;

constexpr int kPictureEntryBytes = 4;
constexpr int kSpriteEntryBytes = 18;

// Expanded bytes of one tile of each kind, and the pixels one byte of a plane
// row holds, per video layout.
struct TReaderTileSizes {
    int32_t T8S, T8MS, T16S, T16MS, T32S, T32MS, PPB;
};
constexpr TReaderTileSizes kEGATileSizes{32, 40, 128, 160, 512, 640, 8};
constexpr TReaderTileSizes kCGATileSizes{16, 32, 64, 128, 256, 512, 4};
constexpr TReaderTileSizes kVGATileSizes{64, 128, 256, 512, 1024, 2048, 1};

class TEGAGraphReader {
public:
    TEGAHEADPtr head;
    THuffTreePtr dict;
    TGraphicsInfoPtr info;

    int32_t UnmaskCount = 0;
    int32_t UnmaskStart = 0;
    std::vector<TPictureInfo> UnmaskInfo;
    int32_t MaskedCount = 0;
    int32_t MaskedStart = 0;
    std::vector<TPictureInfo> MaskedInfo;
    int32_t SpriteCount = 0;
    int32_t SpriteStart = 0;
    std::vector<TSpriteInfo> SpriteInfo;
    int32_t FontCount = 0;
    int32_t FontStart = 0;
    // The chunks the picture, masked picture and sprite tables were read
    // from by Init; -1 for a table not found.
    int32_t TableChunks[3] = {-1, -1, -1};

    // The open archive; every chunk operation seeks it first.
    StreamPtr in;
    TPalette Palette;

    int32_t T8S = 0, T8MS = 0, T16S = 0, T16MS = 0, T32S = 0, T32MS = 0;
    int32_t PPB = 0;

    TEGAGraphReader();
    virtual ~TEGAGraphReader() = default;

    // Pixel decoding (flags: 1 = masked data, 4 = read the mask but leave it
    // out of the pixels). R is the row width in the layout's unit, H the rows,
    // offset where the data starts in source.
    virtual PixmapPtr PlanarToPixmap(Stream* source, uint8_t flags, int32_t R, int32_t H, int32_t offset);
    TBitmapPtr RawToBitmap(Stream* source, uint8_t flags, int32_t R, int32_t H, int32_t offset);
    // The same from the expanded bytes of a chunk, from their start.
    TBitmapPtr BytesToBitmap(std::span<const uint8_t> bytes, uint8_t flags, int32_t R, int32_t H);
    // How the class lays out its pixels.
    virtual VideoLayout Layout() const { return VideoLayout::EGA; }

    // One table entry from the source's position; null when it cannot be
    // opened or holds less than a whole entry.
    virtual TPictureInfoPtr ReadPictureInfo(const Source& source, uint8_t masked);
    virtual TSpriteInfoPtr ReadSpriteInfo(const Source& source);

    // Expands explicit-length chunk `index` into target. Returns 0, or 1 when
    // the chunk does not exist, cannot be read, or states a length below 0 or
    // beyond what its stored bytes can hold (then at most that much is
    // expanded).
    virtual int ReadNormalChunk(const Source& target, int32_t index);
    // Expands tile chunk `index` as `kind` (TileKind) into target. Returns 0.
    virtual int ReadTileChunk(const Source& target, int32_t index, uint8_t kind);
    // A font: at least 770 bytes, and the first non-zero glyph offset is 770.
    virtual bool IsFontChunk(int32_t index);
    // Whether chunk `index` is well formed for an expanded size (-1: an
    // explicit-length chunk). verbose logs each step.
    virtual bool CheckChunk(int32_t index, int32_t expectedSize, uint8_t verbose);
    // Works out the layout; true when the tile layout is usable.
    virtual bool Init(int32_t picTable, int32_t maskedTable, int32_t spriteTable);

    virtual TBitmapPtr GetUnMaskedBitmap(int32_t index);
    virtual TBitmapPtr GetMaskedBitmap(int32_t index);
    virtual TBitmapPtr GetSpriteBitmap(int32_t index);
    virtual TBitmapPtr GetTilesetBitmap(uint8_t kind);
    virtual PixmapPtr GetUnMasked(int32_t index);
    virtual PixmapPtr GetMasked(int32_t index);
    virtual PixmapPtr GetSprite(int32_t index);
    virtual PixmapPtr GetTileset(uint8_t kind);
    // Every graphic into one directory, the files encoded and written on a
    // pool of its own (or on the given one, which has not necessarily
    // finished writing them on return). The report counts the files written
    // whole, names those that could not be, and lists the chunks that gave
    // no file: chunks that could not be decoded, and chunks of the archive
    // that no part of the layout claims; its warnings (a 16x16 tile count
    // that is no multiple of 18) are the caller's to show. Fails when the
    // report is not clean, saying how many files were not written and which
    // chunks gave none.
    Status ExportAll(const std::string& directory);
    Status ExportAll(const std::string& directory, WriteReport& report);
    virtual void ExportAll(const std::string& directory, TJobPool& pool, WriteReport& report);

    // The size of the archive stream (0 without one).
    int64_t ArchiveSize() const;
    // The most bytes ReadNormalChunk writes for chunk `index` (8 per stored
    // coded byte), or -1 when it writes nothing at all.
    int64_t NormalChunkCap(int32_t index) const;

protected:
    TEGAGraphReader(TPalette palette, const TReaderTileSizes& sizes);
};

class TCGAGraphReader : public TEGAGraphReader {
public:
    TCGAGraphReader();
    VideoLayout Layout() const override { return VideoLayout::CGA; }
    TPictureInfoPtr ReadPictureInfo(const Source& source, uint8_t masked) override;
    TSpriteInfoPtr ReadSpriteInfo(const Source& source) override;

protected:
    TCGAGraphReader(TPalette palette, const TReaderTileSizes& sizes);
};

class TVGAGraphReader : public TCGAGraphReader {
public:
    TVGAGraphReader();
    VideoLayout Layout() const override { return VideoLayout::VGA; }
};

using TEGAGraphReaderPtr = std::shared_ptr<TEGAGraphReader>;

// NormalChunkCap for an archive of archiveSize bytes described by head.
int64_t NormalChunkLimit(const TEGAHEAD& head, int32_t index, int64_t archiveSize);
