#include "graphics/layout_detection.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "config/log.h"
#include "graphics/chunk_survey.h"
#include "graphics/tile_kinds.h"
#include "streams/hex.h"

namespace {

using TField = uint16_t TGraphicsInfo::*;

std::string Num(int64_t v) { return std::to_string(v); }

// "tile_8M", the stem of a kind's values in the log and the configuration.
std::string ValueName(const TTileKindParams& k) { return std::string("tile_") + k.Label; }

void LogTileValues(const TGraphicsInfo& g) {
    for (const TTileKindParams& k : kTileKinds) {
        LogWriteLine("  " + ValueName(k) + "_count = " + Num(g.*k.count));
        LogWriteLine("  " + ValueName(k) + "_start = " + Num(g.*k.Start));
    }
}

// The 8x8 kinds keep all tiles in one chunk, the others one tile a chunk (in
// detection order).
const std::span<const TTileKindParams> kTile8Kinds(kTileKinds, 2);
const std::span<const TTileKindParams> kRangeKinds(kTileKinds + 2, 4);

// The candidate counts of 8x8 tiles a chunk of `stored` bytes is tried for:
// each coded bit could at most complete one tile byte.
int64_t Tile8Limit(int32_t stored, int32_t tileSize) {
    if (tileSize <= 0) return 0;
    return std::min<int64_t>(65536, int64_t{stored} * 8 / tileSize);
}

// The three tables differ in their entries, their texts and the fields they fill.
enum class TTable { Pictures, Masked, Sprites };
TPictureTable PictureTableOf(TTable t) {
    return t == TTable::Pictures ? TPictureTable::Unmasked
           : t == TTable::Masked ? TPictureTable::Masked
                                 : TPictureTable::Sprites;
}

struct TTableTexts {
    const char* FromInfo;  // "Pic values from GFXINFO appear to be correct:"
    const char* Found;     // "These Pic values appear to be correct:"
    const char *CountLine, *StartLine, *TableLine;
    const char* Reading;
    int EntryBytes;
};
const TTableTexts kTableTexts[] = {
    {"Pic values from GFXINFO appear to be correct:", "These Pic values appear to be correct:", "  numpics   = ",
     "  offpic    = ", "  offpicstr = ", "Reading Pic info from chunk ", kPictureEntryBytes},
    {"PicM values from GFXINFO appear to be correct:", "These PicM values appear to be correct:", "  numpicm    = ",
     "  offpicm    = ", "  offpicmstr = ", "Reading PicM info from chunk ", kPictureEntryBytes},
    {"Sprite values from GFXINFO appear to be correct:", "These Sprite values appear to be correct:", "  numsprites = ",
     "  offsprites = ", "  offsprstr  = ", "Reading Sprite info from chunk ", kSpriteEntryBytes},
};

class TLayoutDetection {
public:
    TLayoutDetection(const TGraphArchive& a, const TVideoKind& v, TChunkQuestions& q) : a_(a), v_(v), q_(q) {}

    TDetectedLayout Run(const TGraphicsInfo* given, int32_t picTable, int32_t maskedTable, int32_t spriteTable);

private:
    int32_t Entries() const { return a_.Entries(); }
    int32_t StoredSize(int64_t c) const { return a_.Head() ? a_.Head()->SizeOf(c) : 0; }
    bool Sparse(int64_t c) const {
        const TEGAHEAD* head = a_.Head();
        return head && c >= 0 && c < head->EntryCount && head->Offsets[static_cast<size_t>(c)] < 0;
    }
    int32_t Bytes(const TTileKindParams& k) const { return TileBytes(v_, static_cast<uint8_t>(&k - kTileKinds)); }

    void FindTileRuns();
    bool CheckInfoTiles();
    void DetectTiles();
    void FindFonts();
    bool TableHolds(TTable table, int32_t t, int64_t n, int64_t s);
    void ReadTable(TTable table, int32_t t, int64_t n);
    int32_t FindTable(TTable table, int32_t from, int32_t fallback);

    const TGraphArchive& a_;
    const TVideoKind& v_;
    TChunkQuestions& q_;
    TGraphicsLayout r_;
    TGraphicsInfo* g_ = nullptr;
    int32_t f_ = 0, l_ = 0;
};

// Step 2: runs of chunks that are not regular explicit-length chunks.
void TLayoutDetection::FindTileRuns() {
    int32_t entries = Entries();
    for (int32_t c = 0; c < entries - 1;) {
        if (q_.Regular(c)) {
            ++c;
            continue;
        }
        int32_t e = c + 1;
        while (!q_.Regular(e) && e < entries - 2) ++e;
        if (f_ == 0) f_ = c;
        // A run that reaches the archive's last chunk ends with that chunk:
        // it is a tile too (the last masked tile of Keen Dreams is stored
        // there), so only a run stopped by a regular chunk ends before it.
        l_ = e <= entries - 2 && !q_.Regular(e) ? e : e - 1;
        LogWriteLine("Tiles appear to start at chunk " + Num(c) + " (0x" + HexString(c, 4) + ") and end at chunk " +
                     Num(e) + " (0x" + HexString(e, 4) + ")");
        c = e + 1;
    }
    LogBlankLine();
}

// Step 3: true when the GFXINFO tile values fit the chunks (a wrong 8x8
// count alone is corrected in place).
bool TLayoutDetection::CheckInfoTiles() {
    TGraphicsInfo& g = *g_;
    bool hold = true;
    for (const TTileKindParams& k : kTile8Kinds) {
        int32_t tileSize = Bytes(k);
        if (g.*k.count == 0 || q_.Tile(g.*k.Start, int64_t{tileSize} * (g.*k.count))) continue;
        int64_t found = q_.FirstTileCount(g.*k.Start, tileSize, Tile8Limit(StoredSize(g.*k.Start), tileSize));
        if (found >= 0) {
            LogWriteLine(std::string("Tile") + k.Label + " count was incorrect (correct value is " + Num(found) + ")");
            g.*k.count = static_cast<uint16_t>(found);
        } else {
            LogWriteLine(std::string("Tile") + k.Label + " start and/or count appear to be incorrect.");
            LogWriteLine("  " + ValueName(k) + "_count = " + Num(g.*k.count));
            LogWriteLine("  " + ValueName(k) + "_start = " + Num(g.*k.Start));
            hold = false;
        }
    }
    for (const TTileKindParams& k : kRangeKinds) {
        if (g.*k.count == 0) continue;
        int64_t start = g.*k.Start, end = start + g.*k.count;
        for (int64_t c = start; c < end; ++c) {
            // Sparse chunks stand for tiles without data.
            if (Sparse(c)) continue;
            if (c <= INT32_MAX && q_.Tile(static_cast<int32_t>(c), Bytes(k))) continue;
            LogWriteLine(std::string("Tile") + k.Label + " start and/or count appear to be incorrect.");
            LogWriteLine("  (chunk " + Num(c) + " has the wrong size)");
            LogWriteLine("  " + ValueName(k) + "_count = " + Num(g.*k.count));
            LogWriteLine("  " + ValueName(k) + "_start = " + Num(g.*k.Start));
            hold = false;
            break;
        }
    }
    if (!hold) return false;
    LogWriteLine("Tile values from GFXINFO appear to be correct:");
    LogTileValues(g);
    LogBlankLine();
    return true;
}

// Step 4: the tile ranges from the chunks themselves.
void TLayoutDetection::DetectTiles() {
    TGraphicsInfo& g = *g_;
    int32_t c = f_;
    int32_t U = 0, N = 0;
    std::string T;
    const TTileKindParams* previous = nullptr;
    for (const TTileKindParams& k : kRangeKinds) {
        int32_t size = Bytes(k);
        while (c <= l_ && !q_.Tile(c, size)) ++c;
        if (!q_.Tile(c, size)) continue;
        LogWriteLine(std::string("First possible \"used\" Tile") + k.Label + " is stored in chunk " + Num(c));
        if (U == 0) {
            U = c;
            N = size;
            T = k.Label;
        }
        g.*k.Start = static_cast<uint16_t>(c);
        if (previous) g.*previous->count = static_cast<uint16_t>(c - g.*previous->Start);
        previous = &k;
    }
    if (previous) g.*previous->count = static_cast<uint16_t>(l_ + 1 - g.*previous->Start);

    if (U != 0 && U == f_) {
        // The first tile chunk may be the chunk of all 8x8 tiles as well.
        int32_t n = 0;
        std::string label;
        if (v_.TileBytes[Tile8] > 0 && N % v_.TileBytes[Tile8] == 0) {
            n = N / v_.TileBytes[Tile8];
            label = "8";
            g.Tile8Start = static_cast<uint16_t>(U);
            g.Tile8Count = static_cast<uint16_t>(n);
        } else if (v_.TileBytes[Tile8M] > 0 && N % v_.TileBytes[Tile8M] == 0) {
            n = N / v_.TileBytes[Tile8M];
            label = "8M";
            g.Tile8MStart = static_cast<uint16_t>(U);
            g.Tile8MCount = static_cast<uint16_t>(n);
        }
        if (n != 0) {
            LogWriteLine("WARNING: Chunk " + Num(U) + " could be a Tile" + T + " chunk or the Tile" + label +
                         " chunk with " + Num(n) + "tiles.");
            LogWriteLine("  It will now be used as the Tile" + label + " AND as the first Tile" + T);
        }
    } else {
        int32_t E = U != 0 ? U : l_;
        // The chunk taken for the unmasked 8x8 tiles is not searched again
        // for the masked ones: 40 unmasked tiles are as long as 32 masked
        // ones (Keen Dreams' chunk 368), and the masked chunk follows it.
        int32_t taken = -1;
        for (const TTileKindParams& k : kTile8Kinds) {
            int32_t tileSize = Bytes(k);
            for (int32_t ch = f_; ch <= E; ++ch) {
                if (ch == taken) continue;
                int64_t found = q_.FirstTileCount(ch, tileSize, Tile8Limit(StoredSize(ch), tileSize));
                if (found < 0) continue;
                g.*k.count = static_cast<uint16_t>(found);
                g.*k.Start = static_cast<uint16_t>(ch);
                taken = ch;
                break;
            }
        }
    }

    // 16x16 tilesets are laid out in rows of 18: unmasked tiles that spill
    // over a whole row belong to the masked set.
    if (g.Tile16MCount % 18 != 0 && (g.Tile16Count + g.Tile16MCount) % 18 == 0) {
        int r = g.Tile16Count % 18;
        g.Tile16Count = static_cast<uint16_t>(g.Tile16Count - r);
        g.Tile16MStart = static_cast<uint16_t>(g.Tile16MStart - r);
        g.Tile16MCount = static_cast<uint16_t>(g.Tile16MCount + r);
    }

    LogWriteLine("Now using the following Tile values:");
    LogTileValues(g);
    LogBlankLine();
}

// Step 6: runs of font chunks among the regular chunks before the tiles.
void TLayoutDetection::FindFonts() {
    int32_t entries = Entries();
    for (int32_t c = 0; c < entries - 1;) {
        if (f_ != 0 && c >= f_) break;
        if (!q_.Regular(c)) break;
        if (!q_.Font(c)) {
            ++c;
            continue;
        }
        r_.FontStart = c;
        int32_t e = c + 1;
        while (q_.Font(e)) ++e;
        r_.FontCount = e - c;
        LogWriteLine("Fonts appear to start at chunk " + Num(r_.FontStart) + " (" + Num(r_.FontCount) + " font" +
                     (r_.FontCount == 1 ? "" : "s") + " total)");
        c = e + 1;
    }
    LogBlankLine();
}

// Step 7: table chunk t lists n entries whose sizes are the lengths stated
// by chunks s, s + 1, ... An entry the expanded table does not hold is a
// mismatch, like a chunk that does not exist.
bool TLayoutDetection::TableHolds(TTable table, int32_t t, int64_t n, int64_t s) {
    const std::vector<uint8_t> bytes = a_.ChunkPrefix(t);
    for (int64_t i = 0; i < n; ++i) {
        int32_t entrySize = 0;
        if (table == TTable::Sprites) {
            const std::optional<TSpriteInfo> e = ReadSpriteEntry(bytes, i, v_);
            if (!e) return false;
            entrySize = e->size;
        } else {
            const std::optional<TPictureInfo> e = ReadPictureEntry(bytes, i, v_, PictureTableOf(table));
            if (!e) return false;
            entrySize = e->size;
        }
        int32_t length = 0;
        if (s + i > INT32_MAX || !q_.StoredLength(static_cast<int32_t>(s + i), length) || length != entrySize)
            return false;
    }
    return true;
}

void TLayoutDetection::ReadTable(TTable table, int32_t t, int64_t n) {
    const std::vector<uint8_t> bytes = a_.ChunkPrefix(t);
    if (table == TTable::Sprites) r_.Sprites.Entries = ReadSpriteEntries(bytes, n, v_);
    else
        (table == TTable::Pictures ? r_.Unmasked : r_.Masked).Entries =
            ReadPictureEntries(bytes, n, v_, PictureTableOf(table));
}

// Steps 8 to 10: the table from GFXINFO when it fits, else the first chunk
// from `from` on that holds as a table. Returns the table chunk (or
// `fallback` when none was found).
int32_t TLayoutDetection::FindTable(TTable table, int32_t from, int32_t fallback) {
    TGraphicsInfo& g = *g_;
    const TTableTexts& text = kTableTexts[static_cast<int>(table)];
    uint16_t TGraphicsInfo::*infoTable, TGraphicsInfo::*infoCount, TGraphicsInfo::*infoStart;
    int32_t *count, *start;
    int64_t expectedStart, searchStart;
    int32_t firstAfterFonts = r_.FontStart + r_.FontCount;
    switch (table) {
        case TTable::Pictures:
            infoTable = &TGraphicsInfo::PicInfo, infoCount = &TGraphicsInfo::PicCount;
            infoStart = &TGraphicsInfo::PicStart;
            count = &r_.Unmasked.Count, start = &r_.Unmasked.Start;
            expectedStart = searchStart = firstAfterFonts;
            break;
        case TTable::Masked:
            infoTable = &TGraphicsInfo::PicMInfo, infoCount = &TGraphicsInfo::PicMCount;
            infoStart = &TGraphicsInfo::PicMStart;
            count = &r_.Masked.Count, start = &r_.Masked.Start;
            expectedStart = int64_t{r_.Unmasked.Start} + r_.Unmasked.Count;
            searchStart = int64_t{firstAfterFonts} + r_.Unmasked.Count;
            break;
        default:
            infoTable = &TGraphicsInfo::SpriteInfo, infoCount = &TGraphicsInfo::SpriteCount;
            infoStart = &TGraphicsInfo::SpriteStart;
            count = &r_.Sprites.Count, start = &r_.Sprites.Start;
            expectedStart = int64_t{r_.Masked.Start} + r_.Masked.Count;
            searchStart = int64_t{firstAfterFonts} + r_.Unmasked.Count + r_.Masked.Count;
            break;
    }
    // The entries a table chunk's stated length makes room for; none for a
    // chunk that does not exist.
    auto entriesOf = [&](int32_t t) -> std::optional<int64_t> {
        int32_t length = 0;
        if (!q_.StoredLength(t, length)) return std::nullopt;
        return length / text.EntryBytes;
    };

    int32_t found = -1;
    if (g.*infoTable < r_.FontStart && g.*infoCount != 0 && g.*infoStart == expectedStart &&
        entriesOf(g.*infoTable) == g.*infoCount && TableHolds(table, g.*infoTable, g.*infoCount, g.*infoStart)) {
        found = g.*infoTable;
        *start = g.*infoStart;
        *count = g.*infoCount;
        LogWriteLine(text.FromInfo);
    } else {
        for (int32_t t = from; t < r_.FontStart; ++t) {
            if (table == TTable::Sprites && t == from && r_.Masked.Count != 0) continue;
            g.*infoStart = static_cast<uint16_t>(searchStart);
            // A table chunk that does not exist cannot be the table.
            std::optional<int64_t> n = entriesOf(t);
            g.*infoCount = static_cast<uint16_t>(n.value_or(0));
            if (!n || !TableHolds(table, t, g.*infoCount, g.*infoStart)) continue;
            found = t;
            *start = g.*infoStart;
            *count = g.*infoCount;
            LogWriteLine(text.Found);
            break;
        }
    }
    if (found < 0) return fallback;
    // The layout names the table chunk it now describes, so that what the
    // layout says (info, a game section written from it) agrees with the
    // table the pictures are decoded by.
    g.*infoTable = static_cast<uint16_t>(found);
    LogWriteLine(text.CountLine + Num(*count));
    LogWriteLine(text.StartLine + Num(*start));
    LogWriteLine(text.TableLine + Num(found));
    LogWriteLine(text.Reading + Num(found));
    LogBlankLine();
    r_.TableChunks[static_cast<int>(table)] = found;
    ReadTable(table, found, *count);
    return found;
}

TDetectedLayout TLayoutDetection::Run(const TGraphicsInfo* given, int32_t picTable, int32_t maskedTable,
                                      int32_t spriteTable) {
    LogBlankLine();
    LogWriteLine("Graphics Reader initialization:");
    LogWriteLine("===============================");
    LogBlankLine();
    LogWriteLine("Chunks total: " + Num(Entries()));

    FindTileRuns();

    bool result = false;
    if (given) r_.Info = *given;
    else r_.Info.emplace();
    g_ = &*r_.Info;
    if (given && given->Tile8Start == f_) result = CheckInfoTiles();
    TGraphicsInfo& g = *g_;
    if (!result) {
        DetectTiles();
        g.ExternStart = static_cast<uint16_t>(l_ + 1);
        // A header of fewer than two entries would leave a negative count.
        g.ExternCount = static_cast<uint16_t>(std::max(0, Entries() - 1 - g.ExternStart));
        result = g.Tile16Count != 0 && g.Tile16MCount != 0;
    }
    if (g.ExternStart <= l_) {
        g.ExternStart = static_cast<uint16_t>(l_ + 1);
        g.ExternCount = static_cast<uint16_t>(std::max(0, Entries() - 1 - g.ExternStart));
    }

    FindFonts();
    if (r_.FontStart != 0) {
        int32_t P = FindTable(TTable::Pictures, 0, picTable);
        int32_t M = FindTable(TTable::Masked, P, maskedTable);
        FindTable(TTable::Sprites, M, spriteTable);
    }
    return {std::move(r_), result};
}

}  // namespace

TDetectedLayout DetectLayoutWith(const TGraphArchive& archive, const TVideoKind& kind, const TGraphicsInfo* given,
                                 TTableChunkGuess tables, TChunkQuestions& questions) {
    TLayoutDetection detection(archive, kind, questions);
    return detection.Run(given, tables.Unmasked, tables.Masked, tables.Sprites);
}

TDetectedLayout DetectLayout(const TGraphArchive& archive, const TVideoKind& kind, const TGraphicsInfo* given,
                             TTableChunkGuess tables) {
    TChunkSurvey survey(archive);
    return DetectLayoutWith(archive, kind, given, tables, survey);
}
