// The VSWAP page file: walls (64 x 64, stored column by column), sprites in
// the post format, and digitised sounds, all addressed by a page table at
// the start of the file. The file is read into memory once; every getter
// decodes from that copy and never reads outside it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/bitmap.h"
#include "base/outcome.h"
#include "platform/audio_sample.h"
#include "platform/stream.h"
#include "platform/write_report.h"

// The rate of the page file's digitised sounds: 8-bit unsigned mono samples.
constexpr int32_t kPageFileSoundRate = 7000;

// The colours of the exported walls: the game's first 256 (padded with
// zero entries), or a grey ramp when the game has none. Sprites use the
// same with entry 255 transparent (PageFileSpriteColors).
TColorTable PageFileColors(const TColorTable& table);
TColorTable PageFileSpriteColors(const TColorTable& table);

class TVSwap {
public:
    uint16_t ChunksTotal = 0;
    uint16_t SpriteStart = 0;
    uint16_t SoundStart = 0;
    std::vector<int32_t> PageOffsets;
    std::vector<uint16_t> PageLengths;
    std::vector<uint8_t> data;
    uint16_t LastChunk = 0;
    uint16_t SoundCount = 0;

    virtual ~TVSwap() = default;

    // Little-endian reads from data at pos, advancing it; a read past the end
    // of data gives 0 (and still advances).
    virtual uint8_t ReadByte(int64_t& pos) const;
    virtual uint16_t ReadShort(int64_t& pos) const;
    virtual uint32_t ReadInt(int64_t& pos) const;
    // 64 x 64 over the table (shared), fill 255; the sprite drawn in when the
    // page is a sprite page.
    virtual TBitmapPtr GetSpriteBitmap(int page, const TColorTablePtr& table) const;
    // 64 x 64 over the table (shared); pixel (x, y) is byte 64 x + y of the page.
    virtual TBitmapPtr GetWallBitmap(int page, const TColorTablePtr& table) const;
    // 8-bit unsigned mono at 7000 Hz; null for a number beyond the table or a
    // sound whose first page the file does not hold. The sound's pages are
    // read one after another (4096 bytes each, the last one the rest), so
    // they need not follow each other in the file; a page missing from the
    // file, or shorter than its share, ends the sound there.
    virtual TAudioSamplePtr GetSoundSample(int n) const;
    // Writes wallN.png, spriteN.png and soundN.wav into directory (created
    // with its parents), each under a temporary name until complete. Pages
    // the file does not hold (a shareware release leaves the full game's
    // pages empty) give no file. Fails with the first file that could not be
    // written whole (the report names each).
    TStatus Export(const std::string& directory, const TColorTable& table) const;
    virtual TStatus Export(const std::string& directory, const TColorTable& table, TWriteReport& report) const;
    // True when the page is in the table and holds bytes inside the file: a
    // release may leave pages of its full set empty (offset and length 0).
    bool HasPage(int page) const;
    // The bytes of page `page` ({} when it has none), and the number of
    // pages of sound n with its first page (0 pages for a number beyond
    // the table).
    std::span<const uint8_t> PageBytes(int page) const;
    struct TSoundPages {
        int first = 0, count = 0;
        uint16_t length = 0;
    };
    TSoundPages SoundPagesOf(int n) const;

private:
    // Offset of page within data, or -1 when the page is not in the table.
    int64_t PageOffset(int page) const;
};

using TVSwapPtr = std::shared_ptr<TVSwap>;

// The page file, or why there is none: "VSWAP Error: data size is larger
// than file!" when the file ends before its last page (or inside its page
// table), "<location>: cannot be read" when the source cannot be opened.
TOutcome<TVSwapPtr> LoadVSwap(const TSource& source);
