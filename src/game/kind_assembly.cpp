#include "game/kind_assembly.h"

#include <algorithm>
#include <cstdint>

#include "game/companion_files.h"
#include "game/exe_palette.h"
#include "game/executables.h"
#include "game/found_game.h"
#include "game/game_files_key.h"
#include "game/kind_working_set.h"
#include "game/plane_roles.h"
#include "graphics/egahead.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"
#include "graphics/graphics_info.h"
#include "maps/huffman.h"
#include "maps/maphead.h"
#include "config/log.h"
#include "platform/fs.h"
#include "streams/hex.h"
#include "streams/memory_stream.h"

namespace {
const std::string kQuote = "\"";
const char* const kTileInfoName = "TILEINFO";

const char* const kMissingHeaderText =
    "I couldn't load the MAPHEAD file. This might be because the MAPHEAD\n"
    "or other files are stored in the game's executable and have to be extracted first.\n"
    "This program can scan all the executables and see if there are any files included in there.\n\n"
    "Click OK to scan the files or CANCEL to quit.";

TGraphicsInfoPtr LoadKindGfxInfo(const std::string& dir, TGraphKind kind, const std::string& suffix,
                                 const TFileNaming* naming, TFileOrigin& origin) {
    TFileOrigin found;
    TStreamPtr in = OpenCompanion(dir, TCompanion::GfxInfo, kind, suffix, naming, found);
    origin.Name = found.Name;
    if (!in) return nullptr;
    // A layout file that cannot be read is as good as none: the
    // configuration or the layout detection makes up for it.
    TOutcome<TGraphicsInfoPtr> info = LoadGraphicsInfo(TSource(*in));
    if (!info) return nullptr;
    origin = found;
    return *info;
}

// The bytes copied into a memory stream kept as the origin's bytes, and a
// stream over them; null for none.
TStreamPtr KeepCopy(const TOutcome<TDynamicMemoryStreamPtr>& copy, TFileOrigin& origin) {
    if (!copy) return nullptr;
    origin.Bytes = std::make_shared<const std::vector<uint8_t>>((*copy)->ToVector());
    return OpenOrigin(origin);
}

uint8_t OffsetWidth(THeadWidthKind width) {
    switch (width) {
        case THeadWidthKind::FourByte: return kEgaHeadFourBytes;
        case THeadWidthKind::ThreeByte: return kEgaHeadThreeBytes;
        case THeadWidthKind::NotSet: break;
    }
    return kEgaHeadDetect;
}

// The archive, read once: its chunks come from the bytes kept in its
// origin; null when the file is absent or cannot be read.
TFileBytes ArchiveBytes(const TLoadedGame& game, const TGraphKindInfo& kind, TFileOrigin& origin) {
    const TFileNaming naming = NamingOf(game);
    TStreamPtr in = OpenCompanion(game.MapDir, TCompanion::Graph, kind.kind, game.Suffix, &naming, origin);
    if (!in) return nullptr;
    origin.Name = FileNameOf(origin.Path);
    return origin.Bytes;
}

// U and M are the 16x16 tile counts of the layout; offerFile asks for a
// TileInfo file when the game brings none.
void ChooseTileInfo(TLoadedGame& game, TKindWorkingSet& set, TGameAnswers& answers, const TGraphicsInfo& layout,
                    bool offerFile) {
    const uint16_t U = layout.Tile16Count;
    const uint16_t M = layout.Tile16MCount;
    // A game that places no masked tiles (the Catacomb games) keeps no
    // TileInfo of them: what follows its walls' animation steps is other data.
    const bool wallsOnly = !game.GameSection.empty() && game.Config &&
                           LoadPlaneRoles(*game.Config, game.GameSection).PlaneOf(TPlaneRole::Foreground) < 0;
    if (set.TileInfoSource &&
        answers.Ask(TGameQuestion::UseBuiltInTileInfo, "Do you wish to use the built-in TileInfo data?")) {
        set.TileInfoSource->Seek(0);
        const TOutcome<TTileInfoPtr> loaded = LoadTileInfo(TSource(*set.TileInfoSource), U, M, wallsOnly);
        game.TileInfo = loaded ? *loaded : nullptr;
        if (!game.TileInfo) LogWriteLine("ERROR: TileInfo not loaded!");
        else game.Files.push_back(set.TileInfoOrigin);
        set.TileInfoSource->Close();
        return;
    }
    if (set.NoTileInfo || !offerFile) return;
    const std::string path = answers.ChooseTileInfoFile("Open TileInfo File...");
    if (path.empty()) return;
    TFileOrigin chosen = BesideMapFile(kTileInfoName, path);
    TOutcome<TFileBytes> bytes = ReadGameFile(path);
    if (bytes) chosen.Bytes = *bytes;
    // A file shorter than its four planes still loads (the planes it lacks are
    // zero); one that cannot be read gives no overlay rather than the end of the run.
    game.TileInfo = nullptr;
    if (TStreamPtr in = OpenOrigin(chosen))
        if (TOutcome<TTileInfoPtr> loaded = LoadTileInfo(TSource(*in), U, M, wallsOnly)) game.TileInfo = *loaded;
    if (!game.TileInfo) LogWriteLine("ERROR: TileInfo not loaded!");
    if (game.TileInfo) game.Files.push_back(chosen);
}

// A game that no executable identified may still be known by its files
// (game_files_key.h): the kind section's key for them names its game
// section, from which the name and the object sprite table are taken. The
// key is logged either way, so that a new game can be added by it.
void IdentifyByFiles(TLoadedGame& game, const TGraphKindInfo& kind, int64_t headerBytes, int64_t archiveBytes,
                     uint32_t mapheadChecksum) {
    if (!game.GameName.empty()) return;
    const std::string kindSection = std::string(1, kind.Letter) + game.Suffix;
    const std::string key = GameFilesKey(headerBytes, archiveBytes, mapheadChecksum);
    const std::string section = game.Config->GetString(kindSection, key, "");
    if (section.empty()) {
        LogWriteLine("These files are not known as a game (key " + kQuote + key + kQuote + " in INI section " + kQuote +
                     kindSection + kQuote + ").");
        return;
    }
    LogWriteLine("These files are known as a game: INI section " + kQuote + section + kQuote + ".");
    TIniParser& config = *game.Config;
    game.GameName = config.GetString(section, "name", "UNKNOWN GAME");
    game.GameSection = section;
    LogWriteLine("Game is: " + game.GameName);
    game.SetTitle(std::string(kProgramTitle) + " - " + game.GameName);
    if (!game.SpriteIni) {
        game.SpriteIni = game.Config;
        game.SpriteSection = config.GetString(section, "sprite_section", "");
    }
}

// Builds the kind from its complete sources. The game takes the new map
// header, dictionary and graphics only when all of them could be read, so a
// damaged file of this kind leaves what an earlier kind set.
void AssembleKind(TLoadedGame& game, const TGraphKindInfo& kind, TKindWorkingSet& set, TGameAnswers& answers) {
    const std::string L(1, kind.Letter);
    THuffTreePtr mapDict;
    TMapheadPtr maphead;
    THuffTreePtr dict;
    TEGAHEADPtr head;
    int64_t headerBytes = 0;
    uint32_t mapheadChecksum = 0;
    // The first source that cannot be read whole ends the kind, named with
    // where it lies; every read below checks its source's length itself.
    auto damaged = [&](const TFileOrigin& origin, const std::string& reason) {
        LogWriteLine("ERROR: the " + L + "GA files of this game end too early (" + reason + ")");
        const std::string what = origin.Name + " " + OriginPlace(origin) + " ends too early";
        LogWriteLine("ERROR: " + what + "!");
        set.Damaged.push_back(what);
    };
    if (set.MapDictSource) {
        set.MapDictSource->Seek(0);
        TOutcome<THuffTreePtr> loaded = LoadHuffTree(TSource(*set.MapDictSource));
        if (!loaded) return damaged(set.MapDictOrigin, loaded.error());
        mapDict = *loaded;
        set.MapDictSource->Close();
    }
    const int64_t mapheadSize = set.MapheadSource->Size();
    // A header of the usual 502 bytes holds no TileInfo: only a longer one does.
    if (mapheadSize > kMapheadBytes + 100 && !set.TileInfoSource) {
        LogWriteLine("Reading TileInfo from MAPHEAD");
        // Memory streams hold at most 2 GiB; no TileInfo comes near that.
        const int64_t length = std::min<int64_t>(mapheadSize - kMapheadBytes, INT32_MAX);
        set.TileInfoSource = KeepCopy(
            CopyToMemoryStream(*set.MapheadSource, kMapheadBytes, static_cast<int32_t>(length)), set.TileInfoOrigin);
        set.TileInfoOrigin.From = TOrigin::MapheadTail;
        LogWriteLine("Size of TileInfo is " + std::to_string(set.TileInfoSource ? set.TileInfoSource->Size() : 0) +
                     " bytes.");
    }
    set.MapheadSource->Seek(0);
    // A header without its tag is none: the missing-header path names it.
    if (TOutcome<TMapheadPtr> loaded = LoadMaphead(TSource(*set.MapheadSource))) maphead = *loaded;
    mapheadChecksum = MapheadChecksum(*set.MapheadSource);
    set.MapheadSource->Close();
    set.DictSource->Seek(0);
    TOutcome<THuffTreePtr> loadedDict = LoadHuffTree(TSource(*set.DictSource));
    if (!loadedDict) return damaged(set.DictOrigin, loadedDict.error());
    dict = *loadedDict;
    set.DictSource->Close();
    set.HeadSource->Seek(0);
    TOutcome<TEGAHEADPtr> readHead = ReadEGAHead(TSource(*set.HeadSource), OffsetWidth(set.HeadWidth));
    if (readHead) head = *readHead;
    else answers.Tell(readHead.error(), true);
    headerBytes = set.HeadSource->Size();
    set.HeadSource->Close();
    game.MapDict = mapDict;
    game.Maphead = maphead;
    game.Kind = kind.kind;
    game.GfxInfo = set.KindGfxInfo;
    const TVideoKind& video = VideoKindOf(kind.kind);
    TFileOrigin archiveOrigin;
    TFileBytes bytes = ArchiveBytes(game, kind, archiveOrigin);
    game.Files = {game.Map, archiveOrigin, set.DictOrigin, set.HeadOrigin, set.MapheadOrigin};
    if (mapDict) game.Files.push_back(set.MapDictOrigin);
    game.Files.push_back(set.GfxInfoOrigin);
    if (bytes) IdentifyByFiles(game, kind, headerBytes, static_cast<int64_t>(bytes->size()), mapheadChecksum);
    TPalette palette = video.DefaultPalette();
    const std::string palName = game.Config->GetString(L + game.Suffix, "pal", L + "GAPAL");
    if (auto configured = LoadPaletteSection(*game.Config, palName)) {
        palette = *configured;
    } else if (kind.kind == TGraphKind::VGA) {
        // VGA games without a palette file keep their 256 colours in their
        // executable; the grey ramp is only for games that hold none.
        if (auto found = FindExecutablePalette(game)) {
            palette = found->Colors;
            LogWriteLine("Using the palette found in " + kQuote + found->File + kQuote + " at position " +
                         std::to_string(found->Position) + ".");
        }
    }
    TGraphArchive archive(head, dict, std::move(bytes));
    // A header of illegal size has already been told above; the
    // layout cannot be worked out without it and the dictionary.
    if (!head || !dict) {
        TGraphicsLayout layout;
        if (set.KindGfxInfo) layout.Info = *set.KindGfxInfo;
        game.Graphics = std::make_shared<const TGraphics>(std::move(archive), std::move(layout), video, palette);
        return;
    }
    TDetectedLayout detected =
        DetectLayout(archive, video, set.KindGfxInfo.get(), {set.UnmaskInfo, set.MaskedInfo, set.SpriteInfoChunk});
    // The layout file's values, as detection corrected them, are the kind's
    // layout from now on.
    if (set.KindGfxInfo) *set.KindGfxInfo = *detected.Layout.Info;
    const TGraphicsInfo layout = *detected.Layout.Info;
    const bool usable = detected.Usable;
    game.Graphics = std::make_shared<const TGraphics>(std::move(archive), std::move(detected.Layout), video, palette);
    if (usable && set.KindGfxInfo && set.KindGfxInfo->Tile16Count > 0 && set.KindGfxInfo->Tile16MCount > 0) {
        ChooseTileInfo(game, set, answers, *set.KindGfxInfo, true);
        set.Finished = true;
    } else if (usable && set.TileInfoSource && !game.TileInfo && (layout.Tile16Count > 0 || layout.Tile16MCount > 0)) {
        // A game without a layout file (Keen Dreams, Catacomb 3-D) still
        // brings its TileInfo in its map header: it is read by the layout
        // detection worked out from the archive's chunks. Only the TileInfo
        // that came with the game is offered; no file is asked for.
        ChooseTileInfo(game, set, answers, layout, false);
    }
}

void LogHeaderSummary(const TLoadedGame& game) {
    LogBlankLine();
    LogWriteLine("MAPHEAD sez:");
    LogWriteLine("RLEW flag: $" + HexString(game.Maphead->RLEW_Flag, 4));
    for (int i = 0; i < kLevelSlots; ++i) {
        const int32_t offset = game.Maphead->LevelOffsets[static_cast<size_t>(i)];
        if (offset > 0) LogWriteLine("Map " + std::to_string(i) + " starts at position $" + HexString(offset, 8));
    }
}

void LogMissing(const TStreamPtr& source, const std::string& name, const std::string& note = "") {
    if (!source) LogWriteLine("Couldn't find " + kQuote + name + kQuote + note);
}

// One kind: returns true when it is finished.
bool TryKind(TLoadedGame& game, const TGraphKindInfo& kind, TGameAnswers& answers, std::vector<std::string>& damaged) {
    TKindWorkingSet set;
    const std::string L(1, kind.Letter);
    const std::string& dir = game.MapDir;
    const std::string& sfx = game.Suffix;
    const TFileNaming naming = NamingOf(game);
    const TFileNaming* own = &naming;
    LogWriteLine("");
    LogWriteLine("Trying " + L + "GA Graphics...");
    set.DictSource = OpenCompanion(dir, TCompanion::Dict, kind.kind, sfx, own, set.DictOrigin);
    set.HeadSource = OpenCompanion(dir, TCompanion::Head, kind.kind, sfx, own, set.HeadOrigin);
    set.KindGfxInfo = LoadKindGfxInfo(dir, kind.kind, sfx, own, set.GfxInfoOrigin);
    set.MapDictSource = OpenCompanion(dir, TCompanion::MapDict, kind.kind, sfx, own, set.MapDictOrigin);
    set.MapheadSource = OpenCompanion(dir, TCompanion::MapHead, kind.kind, sfx, own, set.MapheadOrigin);
    set.TileInfoOrigin.Name = kTileInfoName;
    LogMissing(set.DictSource, set.DictOrigin.Name);
    LogMissing(set.HeadSource, set.HeadOrigin.Name);
    LogMissing(set.MapDictSource, set.MapDictOrigin.Name, " (most games don't need this file)");
    LogMissing(set.MapheadSource, set.MapheadOrigin.Name);
    if (!set.KindGfxInfo) LogWriteLine("Couldn't find " + kQuote + set.GfxInfoOrigin.Name + kQuote);
    if (!set.DictSource || !set.HeadSource || !set.MapheadSource || !set.KindGfxInfo)
        RunExecutableStep(game, kind.kind, set);
    if (set.DictSource && set.HeadSource && set.MapheadSource) AssembleKind(game, kind, set, answers);
    damaged.insert(damaged.end(), set.Damaged.begin(), set.Damaged.end());
    if (set.Finished) return true;
    if (set.NeedUnpack)
        answers.Tell(
            "I need to read something from this game's executable, but I can't decompress it myself!\n"
            "Please use UNP or PKLITE to decompress one of the following files:\n" +
                set.UnpackList + "\n\nREMEMBER TO CREATE A BACKUP OF THE EXE BEFORE YOU DECOMPRESS THEM!!!",
            false);
    return false;
}

// Tries the kinds until one is finished.
void TryKinds(TLoadedGame& game, TGameAnswers& answers, std::vector<std::string>& damaged) {
    for (const TGraphKindInfo& kind : GraphKindTable()) {
        if (!game.HasKind(kind.kind)) continue;
        if (TryKind(game, kind, answers, damaged)) break;
    }
}

// The question of the scan when files of the game were found but could not
// be read: it names them, not the map header.
std::string DamagedFilesQuestion(const std::vector<std::string>& damaged) {
    std::string text = "I couldn't read these files of the game:\n";
    for (const std::string& d : damaged) text += d + "\n";
    return text +
           "\nThis program can scan all the executables and see if there are any files included in there.\n\n"
           "Click OK to scan the files or CANCEL to quit.";
}

// The scan, and when it finds exactly one working set and the user accepts
// it, the game opened with it as if it had been configured. Otherwise the
// start-up ends: the reason it ended.
TStatus RunMissingHeaderPath(TLoadedGame& game, TGameAnswers& answers, const std::vector<std::string>& damaged) {
    if (damaged.empty()) {
        LogWriteLine("MAPHEAD was NOT loaded!");
    } else {
        LogWriteLine("The game's files could not be read:");
        for (const std::string& d : damaged) LogWriteLine("  " + d);
    }
    const std::string question = damaged.empty() ? kMissingHeaderText : DamagedFilesQuestion(damaged);
    const TGameQuestion scan = damaged.empty() ? TGameQuestion::ScanExecutables : TGameQuestion::ScanAfterDamage;
    const std::string unread =
        damaged.empty() ? "the map header was not loaded" : "files of the game could not be read";
    if (!answers.Ask(scan, question)) return TStatus::Fail(unread + " and the executables were not scanned");
    std::optional<TFoundGameOffer> offer = ScanForWorkingSet(game);
    if (!offer) {
        answers.Tell("Done. Please read \"log.txt\" to see what I found.", false);
        return TStatus::Fail(unread + " and the scan of the executables found no working set");
    }
    KeepGameIdentity(*offer, *game.Config);
    if (!answers.Ask(TGameQuestion::OpenFoundGame, FoundGameQuestion(*offer)))
        return TStatus::Fail("the game the scan found was not opened");
    // The game opens all the same; the user is told it will not be remembered.
    if (const TStatus saved = AdoptFoundGame(game, *offer, answers.RememberFoundGame()); !saved)
        answers.Tell(saved.error() + "\nThe game opens now, but the next start will scan for it again.", false);
    std::vector<std::string> again;
    TryKinds(game, answers, again);
    if (game.Maphead) return TStatus::Ok();
    LogWriteLine("MAPHEAD was NOT loaded!");
    return TStatus::Fail("the map header was not loaded with the game the scan found");
}
}  // namespace

std::optional<std::vector<int32_t>> LoadPaletteSection(TIniParser& config, const std::string& name) {
    if (name.empty() || !config.SectionExists(name)) return std::nullopt;
    const int32_t n = std::clamp(config.GetInt(name, "colors", 0), 0, 256);
    std::vector<int32_t> palette(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        palette[static_cast<size_t>(i)] =
            static_cast<int32_t>(static_cast<uint32_t>(config.GetInt(name, std::to_string(i), 0)) | 0xFF000000u);
    return palette;
}

TStatus AssembleKinds(TLoadedGame& game, TGameAnswers& answers) {
    std::vector<std::string> damaged;
    TryKinds(game, answers, damaged);
    if (!game.Maphead) QUILL_TRY(RunMissingHeaderPath(game, answers, damaged));
    LogHeaderSummary(game);
    return TStatus::Ok();
}
