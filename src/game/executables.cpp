#include "game/executables.h"

#include <algorithm>

#include "config/log.h"
#include "exe/lzexe.h"
#include "exe/scanner.h"
#include "game/companion_files.h"
#include "game/executable_header_checks.h"
#include "game/kind_working_set.h"
#include "graphics/graphics_info.h"
#include "graphics/tile_kinds.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"

namespace {
const std::string kQuote = "\"";

// A layout record holding the twelve tile values and the chunks of the
// three tables the section names (the ones the reader is initialised with),
// as a GFXINFO file would hold them; everything else stays 0.
TGraphicsInfoPtr MakeGraphicsInfo(const std::array<uint16_t, 12>& tiles, const TKindWorkingSet& set) {
    auto info = std::make_shared<TGraphicsInfo>();
    uint16_t TGraphicsInfo::*const* fields = GraphicsInfoFields();
    for (size_t i = 0; i < tiles.size(); ++i) (*info).*fields[i] = tiles[i];
    info->PicInfo = static_cast<uint16_t>(set.UnmaskInfo);
    info->PicMInfo = static_cast<uint16_t>(set.MaskedInfo);
    info->SpriteInfo = static_cast<uint16_t>(set.SpriteInfoChunk);
    return info;
}

void ScanExecutable(TStream& exe, int64_t graphSize, int64_t audioSize, TScanCandidates& found) {
    std::vector<TOffsetHeaderFinding> heads3, heads4, audio;
    // The searches read what the executable holds and stop at its end, so a
    // damaged executable ends its own scan, not the program's.
    FindGraphHeader3(exe, graphSize, &heads3);
    FindGraphHeader4(exe, graphSize, &heads4);
    FindAudioHeader(exe, audioSize, &audio);
    FindMaphead(exe, &found.Mapheads);
    FindDictionary(exe, &found.Dictionaries);
    for (const auto& h : heads3) found.GraphHeads.push_back({h.Start, h.Size, 3});
    for (const auto& h : heads4) found.GraphHeads.push_back({h.Start, h.Size, 4});
    for (const auto& h : audio) found.AudioHeads.push_back({h.Start, h.Size});
}

// The whole stream's bytes from its start; empty when it cannot be read.
std::vector<uint8_t> AllBytes(TStream& s) {
    std::vector<uint8_t> bytes;
    const int64_t size = s.Size();
    if (size <= 0 || s.Seek(0) != 0) return bytes;
    bytes.resize(static_cast<size_t>(size));
    if (s.Read(bytes.data(), size) != size) bytes.clear();
    return bytes;
}

}  // namespace

TStreamPtr OpenGameExecutable(const std::string& path) {
    // A directory named like an executable is no executable (opened as a
    // stream it would claim a boundless size). A damaged executable does not
    // end the run: the unpacker refuses it and it is read as it is.
    if (!IsRegularFile(path)) return nullptr;
    return OpenExecutable(path);
}

TStreamPtr OpenLoadedExecutable(TLoadedGame& game, const std::string& name) {
    if (auto kept = game.ExecutableImages.find(name); kept != game.ExecutableImages.end())
        return OpenBytes(kept->second);
    TStreamPtr exe = OpenGameExecutable(game.MapDir + name);
    if (!exe) return nullptr;
    const int64_t size = exe->Size();
    // No game's executable comes near this; one that does is read as a stream.
    if (size > kMaxGameFileBytes) return exe;
    std::vector<uint8_t> bytes = AllBytes(*exe);
    exe->Close();
    if (static_cast<int64_t>(bytes.size()) != std::max<int64_t>(size, 0)) return nullptr;
    TFileBytes image = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    game.ExecutableImages[name] = image;
    return OpenBytes(image);
}

namespace {
// The byte range of the executable, or none when the range is empty or lies
// outside it. A failed extraction leaves its source missing; the kind then
// fails for want of it.
TFileBytes Extract(TStream& exe, int32_t pos, int32_t size) {
    if (size <= 0 || pos < 0 || static_cast<int64_t>(pos) + size > exe.Size()) return nullptr;
    const TOutcome<TDynamicMemoryStreamPtr> copy = CopyToMemoryStream(exe, pos, size);
    if (!copy) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>((*copy)->ToVector());
}

// Why a range cannot be copied out of an executable of exeSize bytes.
std::string RangeProblem(int32_t pos, int32_t size, int64_t exeSize) {
    if (size <= 0) return "hold no bytes of";
    if (pos < 0) return "start before the beginning of";
    if (static_cast<int64_t>(pos) + size > exeSize) return "run past the end of";
    return "cannot be read from";
}

// The exe's bytes at the section's key + "_pos" and key + "_siz"; origin
// tells where they came from when they could be read. A range that cannot
// be read is logged with its keys, values and the executable, and (when
// damaged is given) described there.
TStreamPtr ExtractKeys(TIniParser& config, const std::string& section, const std::string& exeName, TStream& exe,
                       const std::string& key, int32_t defaultSize, TFileOrigin& origin, const std::string& label,
                       std::vector<std::string>* damaged) {
    const int32_t pos = config.GetInt(section, key + "_pos", -1);
    const int32_t size = config.GetInt(section, key + "_siz", defaultSize);
    TFileBytes bytes = Extract(exe, pos, size);
    if (!bytes && config.GetString(section, key + "_pos", "").empty()) {
        // A section that leaves the place to the scan (no copy of the
        // release was at hand to check one against).
        const std::string why = "section " + kQuote + section + kQuote + " gives no " + key + "_pos in ";
        LogWriteLine("ERROR: Couldn't extract " + label + ": " + why + kQuote + exeName + kQuote + "!");
        if (damaged) damaged->push_back(label + ": " + why + exeName);
    } else if (!bytes) {
        const std::string range = key + "_pos = " + std::to_string(pos) + " and " + key +
                                  "_siz = " + std::to_string(size) + " of section " + kQuote + section + kQuote;
        const std::string problem = RangeProblem(pos, size, exe.Size());
        const std::string size = " (" + std::to_string(exe.Size()) + " bytes)";
        LogWriteLine("ERROR: Couldn't extract " + label + ": " + range + " " + problem + " " + kQuote + exeName +
                     kQuote + size + "!");
        if (damaged) damaged->push_back(label + ": " + range + " " + problem + " " + exeName + size);
    }
    if (bytes) {
        origin.From = TOrigin::Executable;
        origin.Executable = exeName;
        origin.Position = pos;
        origin.Size = size;
        origin.Section = section;
        origin.Bytes = bytes;
    }
    return OpenBytes(bytes);
}

// A copy that is not the header its keys say (the section's positions are
// another release's, or were assumed) is dropped: logged with its keys and
// named among the damaged sources, so that the start-up offers the scan
// instead of decoding the game with it.
void DropUnlessHeader(const TStatus& check, const std::string& what, TIniParser& config, const std::string& section,
                      const std::string& key, const std::string& label, const std::string& exeName, TStreamPtr& source,
                      TFileOrigin& origin, std::vector<std::string>& damaged) {
    if (check) return;
    const std::string range = key + "_pos = " + std::to_string(config.GetInt(section, key + "_pos", -1)) + " and " +
                              key + "_siz = " + std::to_string(config.GetInt(section, key + "_siz", -1)) +
                              " of section " + kQuote + section + kQuote;
    LogWriteLine("ERROR: " + label + " copied from " + kQuote + exeName + kQuote + " (" + range + ") is no " + what +
                 ": " + check.error() + "!");
    damaged.push_back(label + ": " + range + " hold no " + what + " in " + exeName + " (" + check.error() + ")");
    source = nullptr;
    TFileOrigin none;
    none.Name = origin.Name;
    origin = none;
}

// The checks of the copies that loading relies on: the map header against
// the map file (unless its levels are Huffman-coded, which only their
// dictionary can decode), the graphics header against the archive's size,
// the dictionary's tree.
void CheckCopies(TLoadedGame& game, const TGraphKindInfo& kind, TKindWorkingSet& set, const std::string& section,
                 const std::string& exeName, bool copiedDict, bool copiedHead, bool copiedMaphead) {
    TIniParser& config = *game.Config;
    const std::string letter(1, kind.Letter);
    auto bytes = [](const TFileOrigin& o) {
        return o.Bytes ? std::span<const uint8_t>(*o.Bytes) : std::span<const uint8_t>();
    };
    if (copiedDict && set.DictSource)
        DropUnlessHeader(CheckCopiedDictionary(bytes(set.DictOrigin)), "dictionary", config, section, "xgadict",
                         letter + "GADICT", exeName, set.DictSource, set.DictOrigin, set.Damaged);
    const TFileNaming naming = NamingOf(game);
    const std::string archive = FindCompanion(game.MapDir, TCompanion::Graph, kind.kind, game.Suffix, &naming);
    if (copiedHead && set.HeadSource && !archive.empty()) {
        const int width = config.GetInt(section, "4_byte_xgahead", 0) != 0 ? 4 : 3;
        DropUnlessHeader(CheckCopiedGraphHead(bytes(set.HeadOrigin), width, FileSize(archive)),
                         "graphics header of " + FileNameOf(archive), config, section, "xgahead", letter + "GAHEAD",
                         exeName, set.HeadSource, set.HeadOrigin, set.Damaged);
    }
    if (copiedMaphead && set.MapheadSource && !set.MapDictSource && game.Map.Bytes)
        DropUnlessHeader(CheckCopiedMaphead(bytes(set.MapheadOrigin), *game.Map.Bytes, !game.IsMapTemp),
                         "map header of " + FileNameOf(game.MapFile), config, section, "maphead", "MAPHEAD", exeName,
                         set.MapheadSource, set.MapheadOrigin, set.Damaged);
}

void RunIdentifiedGameSteps(TLoadedGame& game, const TGraphKindInfo& kind, TKindWorkingSet& set,
                            const std::string& section, const std::string& exeName, TStream& exe) {
    TIniParser& config = *game.Config;
    const std::string letter(1, kind.Letter);
    LogWriteLine("okay.");
    LogWriteLine("Reading locations from INI section " + kQuote + section + kQuote + ".");
    LogWriteLine("Game is: " + config.GetString(section, "name", "not given a name in the INI"));
    const bool copyDict = !set.DictSource, copyHead = !set.HeadSource, copyMaphead = !set.MapheadSource;
    if (!set.DictSource) {
        LogWriteLine("Extracting " + letter + "GADICT from executable.");
        set.DictSource =
            ExtractKeys(config, section, exeName, exe, "xgadict", -1, set.DictOrigin, letter + "GADICT", &set.Damaged);
    }
    if (!set.HeadSource) {
        LogWriteLine("Extracting " + letter + "GAHEAD from executable.");
        set.HeadSource =
            ExtractKeys(config, section, exeName, exe, "xgahead", -1, set.HeadOrigin, letter + "GAHEAD", &set.Damaged);
    }
    if (!set.MapDictSource && config.GetInt(section, "mapdict_siz", -1) > 0) {
        LogWriteLine("Extracting MAPDICT from executable.");
        set.MapDictSource =
            ExtractKeys(config, section, exeName, exe, "mapdict", -1, set.MapDictOrigin, "MAPDICT", &set.Damaged);
    }
    if (!set.MapheadSource) {
        LogWriteLine("Extracting MAPHEAD from executable.");
        set.MapheadSource =
            ExtractKeys(config, section, exeName, exe, "maphead", -1, set.MapheadOrigin, "MAPHEAD", &set.Damaged);
    }
    CheckCopies(game, kind, set, section, exeName, copyDict, copyHead, copyMaphead);
    // TileInfo is optional: only a range the section gives is reported, and
    // the game goes on without it.
    if (config.GetInt(section, "tileinfo_pos", -1) != -1 || config.GetInt(section, "tileinfo_siz", 0) != 0)
        set.TileInfoSource =
            ExtractKeys(config, section, exeName, exe, "tileinfo", 0, set.TileInfoOrigin, "TILEINFO", nullptr);
    game.GameName = config.GetString(section, "name", "UNKNOWN GAME");
    game.GameSection = section;
    game.SetTitle(std::string(kProgramTitle) + " - " + game.GameName);
    set.UnmaskInfo = config.GetInt(section, "unmask_info", 0);
    set.MaskedInfo = config.GetInt(section, "masked_info", set.UnmaskInfo + 1);
    set.SpriteInfoChunk = config.GetInt(section, "sprite_info", set.MaskedInfo + 1);
    set.HeadWidth =
        config.GetInt(section, "4_byte_xgahead", 0) != 0 ? THeadWidthKind::FourByte : THeadWidthKind::ThreeByte;
    set.NoTileInfo = config.GetInt(section, "no_tileinfo", 0) != 0;
    if (!set.KindGfxInfo) {
        LogWriteLine("Reading GFXINFO from INI.");
        set.KindGfxInfo = MakeGraphicsInfo(ReadTileLayout(config, section, set.SpriteInfoChunk), set);
        set.GfxInfoOrigin.From = TOrigin::Configuration;
        set.GfxInfoOrigin.Section = section;
    }
    if (!game.SpriteIni) {
        game.SpriteIni = game.Config;
        game.SpriteSection = config.GetString(section, "sprite_section", "");
    }
}
}  // namespace

std::vector<std::string> ListExecutables(const std::string& directory) {
    LogWriteLine("Looking for executables in " + kQuote + directory + kQuote + "...");
    std::vector<std::string> names;
    auto entries = ListDirectory(directory);
    if (!entries) {
        LogWriteLine("D'oh! That directory doesn't exist!");
        return names;
    }
    for (const std::string& entry : *entries) {
        if (UpperCase(SplitPath(entry).Ext) != "EXE") continue;
        if (!names.empty() && names.size() % 10 == 0)
            LogWriteLine("More than " + std::to_string(names.size()) + " executables!? Are you mocking me?");
        names.push_back(entry);
    }
    return names;
}

std::array<uint16_t, 12> ReadTileLayout(TIniParser& config, const std::string& section, int32_t spriteInfo) {
    std::array<int32_t, 12> v{};
    for (size_t i = 0; i < 6; ++i) v[i] = config.GetInt(section, kTileValueNames[i], 0);
    // Each start defaults to the chunk after the previous kind's chunks: the
    // sprite table before the first kind, then one chunk of all tiles of a
    // kind held in one chunk (8x8), else one chunk per tile. Unsigned sums:
    // the values keep their low 16 bits, and a wild value must not overflow.
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    auto chunksBefore = [&](size_t kind) { return kind == 0 || kTileKinds[kind - 1].OneChunk ? 1 : v[kind - 1]; };
    int32_t previous = spriteInfo;
    for (size_t i = 0; i < 6; ++i) {
        v[6 + i] = config.GetInt(section, kTileValueNames[6 + i], add(previous, chunksBefore(i)));
        previous = v[6 + i];
    }
    std::array<uint16_t, 12> out{};
    for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<uint16_t>(v[i]);
    return out;
}

void RunExecutableStep(TLoadedGame& game, TGraphKind kind, TKindWorkingSet& set) {
    const TGraphKindInfo& info = KindInfo(kind);
    LogWriteLine("Gotta find the right EXE now...");
    for (const std::string& name : ListExecutables(game.MapDir)) {
        LogWrite("Trying " + kQuote + game.MapDir + name + kQuote + " ");
        TStreamPtr exe = OpenLoadedExecutable(game, name);
        if (!exe) {
            LogWriteLine("can't open it!");
            continue;
        }
        const std::string size = std::to_string(exe->Size());
        LogWrite("(" + size + " bytes) ... ");
        const std::string section = game.Config->GetString(std::string(1, info.Letter) + game.Suffix, size, "");
        if (UpperCase(section) == "UNPACK_ME") {
            LogWriteLine("can't unpack it!");
            set.NeedUnpack = true;
            set.UnpackList += "\n" + name;
            exe->Close();
            continue;
        }
        if (section.empty()) {
            LogWriteLine("unknown.");
            exe->Close();
            continue;
        }
        RunIdentifiedGameSteps(game, info, set, section, name, *exe);
        exe->Close();
        break;
    }
}

void RunExecutableScan(const TLoadedGame& game, const std::function<void(const TScannedExecutable&)>& scanned,
                       std::string* graphFileOut, std::string* audioFileOut) {
    std::string graphFile, audioFile;
    const TFileNamings namings = KnownFileNamings(game.Config.get());
    if (auto entries = ListDirectory(game.MapDir)) {
        for (const std::string& entry : *entries) {
            // The files of any suffix: the scan may run for a map file of another name.
            auto is = [&](TCompanion file, TGraphKind kind) { return NamesCompanion(entry, file, kind, namings); };
            if (is(TCompanion::Graph, TGraphKind::EGA) || is(TCompanion::Graph, TGraphKind::CGA))
                graphFile = game.MapDir + entry;
            // The stored archive (Wolfenstein 3-D's AUDIOT) as well as the Huffman-coded one.
            if (is(TCompanion::Audio, TGraphKind::EGA) ||
                UpperCase(SplitPath(entry).name) == StoredAudioArchiveName(""))
                audioFile = game.MapDir + entry;
        }
    }
    auto sizeOf = [](const std::string& path) -> int64_t { return path.empty() ? -1 : FileSize(path); };
    if (graphFileOut) *graphFileOut = graphFile;
    if (audioFileOut) *audioFileOut = audioFile;
    for (const std::string& name : ListExecutables(game.MapDir)) {
        TStreamPtr exe = OpenGameExecutable(game.MapDir + name);
        if (!exe) continue;
        LogWriteLine("");
        LogWriteLine("File " + kQuote + name + kQuote + " has a size of " + std::to_string(exe->Size()) + " bytes.");
        TScannedExecutable found{name, {}, {}};
        ScanExecutable(*exe, sizeOf(graphFile), sizeOf(audioFile), found.Candidates);
        if (scanned) {
            found.Bytes = AllBytes(*exe);
            scanned(found);
        }
        exe->Close();
    }
}
