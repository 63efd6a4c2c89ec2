/*
 * Gathers the files of each graphics kind a game has and builds from them the map header,
 * dictionaries and graphics reader that the viewer state holds. AssembleKinds walks the kinds in
 * table order; for each, TryKind collects the sources in a working set, lets the executable step
 * fill gaps and hands the set to AssembleKind. The working set lives for one kind, while the
 * viewer state carries over from kind to kind. The walk stops at the first finished kind, but
 * start-up goes on whenever a map header was loaded, finished or not.
 */
#include "app/kind_assembly.h"

#include <algorithm>
#include <cstdint>

#include "app/executables.h"
#include "graphics/egahead.h"
#include "graphics/graph_reader.h"
#include "graphics/graphics_info.h"
#include "maps/huffman.h"
#include "maps/maphead.h"
#include "config/log.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "streams/hex.h"
#include "streams/memory_stream.h"

namespace {
const std::string kQuote = "\"";

const char* const kMissingHeaderText =
    "I couldn't load the MAPHEAD file. This might be because the MAPHEAD\n"
    "or other files are stored in the game's executable and have to be extracted first.\n"
    "This program can scan all the executables and see if there are any files included in there.\n\n"
    "Click OK to scan the files or CANCEL to quit.";

TGraphicsInfoPtr LoadKindGfxInfo(const std::string& dir, const std::string& name) {
    const std::string path = FindFileNoCase(dir, name);
    if (path.empty()) return nullptr;
    try {
        return LoadGraphicsInfo(Source(path));
    } catch (const StreamReadError&) {
        // A layout file cut short is as good as none: the configuration or
        // the reader's own detection makes up for it.
        return nullptr;
    }
}

// EGA leaves the switch and shares the final return, so a value outside the three cases also gets
// a plain EGA reader.
TEGAGraphReaderPtr NewReader(GraphKind kind) {
    switch (kind) {
        case GraphKind::VGA: return std::make_shared<TVGAGraphReader>();
        case GraphKind::CGA: return std::make_shared<TCGAGraphReader>();
        case GraphKind::EGA: break;
    }
    return std::make_shared<TEGAGraphReader>();
}

// NotSet passes the choice on to the header loader, which then detects the width of the offsets
// itself.
uint8_t OffsetWidth(HeadWidthKind width) {
    switch (width) {
        case HeadWidthKind::FourByte: return kEgaHeadFourBytes;
        case HeadWidthKind::ThreeByte: return kEgaHeadThreeBytes;
        case HeadWidthKind::NotSet: break;
    }
    return kEgaHeadDetect;
}

// For EGA and the suffix ".CK4" this opens "EGAGRAPH.CK4". The second name is tried only for EGA
// with exactly the suffix ".KDR"; the result is null when nothing is found.
StreamPtr OpenArchive(const TViewerState& state, const GraphKindInfo& kind) {
    StreamPtr in = OpenCompanion(state.MapDir, std::string(1, kind.letter) + "GAGRAPH" + state.Suffix);
    if (!in && kind.kind == GraphKind::EGA && state.Suffix == ".KDR") in = OpenCompanion(state.MapDir, "KDREAMS.EGA");
    return in;
}

// Needs set.KindGfxInfo, whose two tile counts tell the loader how much to read; AssembleKind
// checks it before calling. Built-in data comes first, and a refusal leads on to the file
// requester.
void ChooseTileInfo(TViewerState& state, TKindWorkingSet& set) {
    const uint16_t U = set.KindGfxInfo->Tile16Count;
    const uint16_t M = set.KindGfxInfo->Tile16MCount;
    if (set.TileInfoSource && Confirm("Do you wish to use the built-in TileInfo data?")) {
        set.TileInfoSource->Seek(0);
        try {
            state.TileInfo = LoadTileInfo(Source(*set.TileInfoSource), U, M);
        } catch (const StreamReadError&) {
            state.TileInfo = nullptr;
        }
        if (!state.TileInfo) LogWriteLine("ERROR: TileInfo not loaded!");
        set.TileInfoSource->Close();
        return;
    }
    // Also reached when the user has just refused the built-in data; with NoTileInfo set, no file
    // is asked for either.
    if (set.NoTileInfo) return;
    const std::string path = Dialogs().RequestFile("Open TileInfo File...", "", "", false);
    // A cancelled requester leaves state.TileInfo as it was, unlike a failed load, which clears
    // it.
    if (path.empty()) return;
    try {
        state.TileInfo = LoadTileInfo(Source(path), U, M);
    } catch (const StreamReadError&) {
        // A file shorter than its four planes: no overlay rather than the end of the run.
        state.TileInfo = nullptr;
        LogWriteLine("ERROR: TileInfo not loaded!");
    }
}

// Builds the kind from its complete sources. The state takes the new map
// header, dictionary and reader only when all of them could be read, so a
// damaged file of this kind leaves what an earlier kind set.
void AssembleKind(TViewerState& state, const GraphKindInfo& kind, TKindWorkingSet& set) {
    const std::string L(1, kind.letter);
    THuffTreePtr mapDict;
    TMapheadPtr maphead;
    TEGAGraphReaderPtr reader;
    try {
        // The map dictionary is optional: without a source mapDict stays null, and that null
        // replaces any dictionary an earlier kind put in the state.
        if (set.MapDictSource) {
            set.MapDictSource->Seek(0);
            mapDict = LoadHuffTree(Source(*set.MapDictSource));
            set.MapDictSource->Close();
        }
        const int64_t mapheadSize = set.MapheadSource->Size();
        // TileInfo that already has a source takes precedence over bytes at the end of the map
        // header. Otherwise the bytes from position 402 on are copied: a header of 602 bytes
        // yields 200, while one of 502 or fewer yields none.
        if (mapheadSize > 502 && !set.TileInfoSource) {
            LogWriteLine("Reading TileInfo from MAPHEAD");
            // Memory streams hold at most 2 GiB; no TileInfo comes near that.
            const int64_t length = std::min<int64_t>(mapheadSize - 402, INT32_MAX);
            set.TileInfoSource = CopyToMemoryStream(*set.MapheadSource, 402, static_cast<int32_t>(length));
            LogWriteLine("Size of TileInfo is " + std::to_string(set.TileInfoSource ? set.TileInfoSource->Size() : 0) +
                         " bytes.");
        }
        // The copy above reads from the middle of this same stream, so it has to be rewound before
        // the header is parsed.
        set.MapheadSource->Seek(0);
        maphead = LoadMaphead(Source(*set.MapheadSource));
        set.MapheadSource->Close();
        reader = NewReader(kind.kind);
        reader->info = set.KindGfxInfo;
        set.DictSource->Seek(0);
        reader->dict = LoadHuffTree(Source(*set.DictSource));
        set.DictSource->Close();
        set.HeadSource->Seek(0);
        reader->head = LoadEGAHead(Source(*set.HeadSource), OffsetWidth(set.HeadWidth));
        set.HeadSource->Close();
    } catch (const StreamReadError& e) {
        LogWriteLine("ERROR: the " + L + "GA files of this game end too early (" + e.what() + ")");
        return;
    }
    state.MapDict = mapDict;
    state.Maphead = maphead;
    state.Reader = reader;
    state.Kind = kind.kind;
    state.GfxInfo = set.KindGfxInfo;
    // The state already shares this reader object, so the archive and palette set from here on
    // reach the viewer without another assignment.
    reader->in = OpenArchive(state, kind);
    // For EGA and ".CK4" the section is "E.CK4"; its key "pal" names the palette section, "EGAPAL"
    // by default. If that section doesn't exist, the reader keeps the palette it has.
    const std::string palName = state.Config->GetString(L + state.Suffix, "pal", L + "GAPAL");
    if (auto palette = LoadPaletteSection(*state.Config, palName)) reader->Palette = *palette;
    // A header of illegal size has already been reported by its loader; the
    // layout cannot be worked out without it and the dictionary.
    if (!reader->head || !reader->dict) return;
    // Init has to succeed and both tile counts have to be above 0 before the kind counts as
    // finished. Otherwise the next kind is tried, although the state keeps what was set above.
    if (reader->Init(set.UnmaskInfo, set.MaskedInfo, set.SpriteInfoChunk) && set.KindGfxInfo &&
        set.KindGfxInfo->Tile16Count > 0 && set.KindGfxInfo->Tile16MCount > 0) {
        ChooseTileInfo(state, set);
        set.Finished = true;
    }
}

// Reads state.Maphead without a check, so it may run only after AssembleKinds has made sure there
// is one. Levels whose offset is 0 or negative are left out of the log.
void LogHeaderSummary(const TViewerState& state) {
    LogBlankLine();
    LogWriteLine("MAPHEAD sez:");
    LogWriteLine("RLEW flag: $" + HexString(state.Maphead->RLEW_Flag, 4));
    for (int i = 0; i < 100; ++i) {
        const int32_t offset = state.Maphead->LevelOffsets[static_cast<size_t>(i)];
        if (offset > 0) LogWriteLine("Map " + std::to_string(i) + " starts at position $" + HexString(offset, 8));
    }
}

void LogMissing(const StreamPtr& source, const std::string& name, const std::string& note = "") {
    if (!source) LogWriteLine("Couldn't find " + kQuote + name + kQuote + note);
}

// One kind: returns true when it is finished.
bool TryKind(TViewerState& state, const GraphKindInfo& kind) {
    TKindWorkingSet set;
    const std::string L(1, kind.letter);
    const std::string& dir = state.MapDir;
    const std::string& sfx = state.Suffix;
    LogWriteLine("");
    LogWriteLine("Trying " + L + "GA Graphics...");
    set.DictSource = OpenCompanion(dir, L + "GADICT" + sfx);
    set.HeadSource = OpenCompanion(dir, L + "GAHEAD" + sfx);
    set.KindGfxInfo = LoadKindGfxInfo(dir, "GFXINFO" + L + sfx);
    set.MapDictSource = OpenCompanion(dir, "MAPDICT" + sfx);
    set.MapheadSource = OpenCompanion(dir, "MAPHEAD" + sfx);
    LogMissing(set.DictSource, L + "GADICT" + sfx);
    LogMissing(set.HeadSource, L + "GAHEAD" + sfx);
    LogMissing(set.MapDictSource, "MAPDICT" + sfx, " (most games don't need this file)");
    LogMissing(set.MapheadSource, "MAPHEAD" + sfx);
    if (!set.KindGfxInfo) LogWriteLine("Couldn't find " + kQuote + "GFXINFO" + L + sfx + kQuote);
    // A missing MAPDICT alone doesn't start the executable step, but a missing GFXINFO does. The
    // step receives the set by reference, so sources it fills in count in the test that follows,
    // which no longer asks for GFXINFO.
    if (!set.DictSource || !set.HeadSource || !set.MapheadSource || !set.KindGfxInfo)
        RunExecutableStep(state, kind.kind, set);
    if (set.DictSource && set.HeadSource && set.MapheadSource) AssembleKind(state, kind, set);
    if (set.Finished) return true;
    if (set.NeedUnpack)
        Notify("I need to read something from this game's executable, but I can't decompress it myself!\n"
               "Please use UNP or PKLITE to decompress one of the following files:\n" +
               set.UnpackList + "\n\nREMEMBER TO CREATE A BACKUP OF THE EXE BEFORE YOU DECOMPRESS THEM!!!");
    return false;
}

// Ends the program in every case: false.
bool RunMissingHeaderPath(TViewerState& state) {
    LogWriteLine("MAPHEAD was NOT loaded!");
    if (!Confirm(kMissingHeaderText)) return false;
    RunExecutableScan(state);
    Notify("Done. Please read \"log.txt\" to see what I found.");
    return false;
}
}  // namespace

// The name is matched without regard to case; null means that the file is absent or could not be
// opened.
StreamPtr OpenCompanion(const std::string& dir, const std::string& name) {
    const std::string path = FindFileNoCase(dir, name);
    if (path.empty()) return nullptr;
    return FileStream::Open(path, OpenMode::Read);
}

// No such section gives nullopt, which callers can tell from a section that states no colours and
// gives an empty palette.
std::optional<std::vector<int32_t>> LoadPaletteSection(TIniParser& config, const std::string& name) {
    if (name.empty() || !config.SectionExists(name)) return std::nullopt;
    // Out-of-range counts are pulled in: 300 becomes 255 and -5 becomes 0, so the size below is
    // never negative.
    const int32_t n = std::clamp(config.GetInt(name, "colors", 0), 0, 255);
    std::vector<int32_t> palette(static_cast<size_t>(n));
    // Colours are read from the keys "0", "1" and so on, with the top byte forced to 0xFF: 255
    // becomes 0xFF0000FF, and a missing key becomes 0xFF000000.
    for (int32_t i = 0; i < n; ++i)
        palette[static_cast<size_t>(i)] =
            static_cast<int32_t>(static_cast<uint32_t>(config.GetInt(name, std::to_string(i), 0)) | 0xFF000000u);
    return palette;
}

bool AssembleKinds(TViewerState& state) {
    for (const GraphKindInfo& kind : GraphKindTable()) {
        if (!state.HasKind(kind.kind)) continue;
        if (TryKind(state, kind)) break;
    }
    // Only the map header decides here: a kind that loaded it but never finished still lets
    // start-up continue.
    if (!state.Maphead) return RunMissingHeaderPath(state);
    LogHeaderSummary(state);
    return true;
}
