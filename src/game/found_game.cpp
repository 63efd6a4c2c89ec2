#include "game/found_game.h"

#include <algorithm>
#include <vector>

#include "config/log.h"
#include "config/user_config.h"
#include "game/executables.h"
#include "game/graph_kind.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {
const std::string kQuote = "\"";

// The whole file, or nothing when it cannot be read or is larger than any
// game file.
TFileBytes FileBytes(const std::string& path) {
    TOutcome<TFileBytes> bytes = ReadGameFile(path);
    return bytes ? *bytes : std::make_shared<const std::vector<uint8_t>>();
}

// The configuration knows a game by its executable's size and the
// positions: copies of one executable under other names (a backup beside the
// game) give the same section but for its "name", which is only the label.
bool SameGame(const TFoundGameOffer& a, const TFoundGameOffer& b) {
    if (a.ExeSize != b.ExeSize || a.Keys.size() != b.Keys.size()) return false;
    for (size_t i = 0; i < a.Keys.size(); ++i)
        if (a.Keys[i] != b.Keys[i] && a.Keys[i].first != "name") return false;
    return true;
}

std::string Range(const char* what, const TExeRange& r) {
    return std::string(what) + " at " + std::to_string(r.Pos) + " (" + std::to_string(r.Size) + " bytes)";
}
}  // namespace

std::optional<TFoundGameOffer> ScanForWorkingSet(const TLoadedGame& game, std::vector<std::string>* report) {
    auto tell = [&](const std::string& line) {
        LogWriteLine(line);
        if (report) report->push_back(line);
    };
    std::vector<TFoundGameOffer> offers;
    TFileBytes archive, maps, audio;
    std::string graphFile, audioFile;
    bool loaded = false;
    RunExecutableScan(
        game,
        [&](const TScannedExecutable& exe) {
            if (graphFile.empty() || exe.Bytes.empty()) return;
            if (!loaded) {
                archive = FileBytes(graphFile);
                // The map file as the loader read it, when it did.
                maps = game.Map.Bytes ? game.Map.Bytes : FileBytes(game.MapFile);
                audio = audioFile.empty() ? std::make_shared<const std::vector<uint8_t>>() : FileBytes(audioFile);
                loaded = true;
            }
            const bool cga = UpperCase(SplitPath(graphFile).name) == "CGAGRAPH";
            TScanInputs in;
            in.Exe = exe.Bytes;
            in.Archive = *archive;
            in.MapFile = *maps;
            in.Carmackized = !game.IsMapTemp;
            in.Candidates = exe.Candidates;
            in.Layout = cga ? TVideoLayout::CGA : TVideoLayout::EGA;
            in.AudioArchive = *audio;
            in.AudioHuffman = UpperCase(SplitPath(audioFile).name) != StoredAudioArchiveName("");
            TWorkingSetResult r = FindWorkingSet(in);
            if (report)
                report->push_back("File " + kQuote + exe.Name + kQuote + " (" + std::to_string(exe.Bytes.size()) +
                                  " bytes):");
            for (const std::string& line : r.Lines) {
                LogWriteLine(line);
                if (report) report->push_back(line);
            }
            if (!r.Game) return;
            TFoundGameOffer offer;
            offer.ExeName = exe.Name;
            offer.ExeSize = static_cast<int64_t>(exe.Bytes.size());
            offer.KindSection = std::string(cga ? "C" : "E") + game.Suffix;
            offer.Section = FoundGameSectionName(exe.Name, offer.ExeSize);
            offer.Keys = FoundGameKeys(*r.Game, exe.Name);
            offer.Game = *r.Game;
            for (const TFoundGameOffer& o : offers)
                if (SameGame(o, offer)) {
                    tell(kQuote + exe.Name + kQuote + " gives the same game as " + kQuote + o.ExeName + kQuote +
                         ": counted once.");
                    return;
                }
            offers.push_back(offer);
        },
        &graphFile, &audioFile);
    LogBlankLine();
    if (graphFile.empty()) tell("Without an EGAGRAPH or CGAGRAPH file the candidates cannot be tried.");
    if (offers.size() == 1) {
        tell("The game's data was found in " + kQuote + offers.front().ExeName + kQuote + ".");
        return offers.front();
    }
    if (offers.size() > 1) tell(std::to_string(offers.size()) + " executables give a working set; none is chosen.");
    return std::nullopt;
}

void KeepGameIdentity(TFoundGameOffer& offer, TIniParser& config) {
    static const char* const kIdentity[] = {
        "name",           "sprite_section",   "background_plane", "foreground_plane",
        "object_plane",   "background_layer", "foreground_layer", "object_layer",
        "object_sprites", "tile_section"};
    const std::string section = config.GetString(offer.KindSection, std::to_string(offer.ExeSize), "");
    if (section.empty() || UpperCase(section) == UpperCase(offer.Section) || !config.SectionExists(section)) return;
    std::vector<std::string> keys(std::begin(kIdentity), std::end(kIdentity));
    // The audio layout's keys (audio/audio_layouts.h) say what the game's
    // chunks are; "audiohead_" and "audiodict_" ones say where its headers lie.
    if (config.SectionMap)
        if (auto keyMap = config.SectionMap->find(UpperCase(section)); keyMap != config.SectionMap->end())
            for (const auto& entry : keyMap->second)
                if (entry.first.starts_with("AUDIO_")) keys.push_back(LowerCase(entry.first));
    for (const std::string& key : keys) {
        const std::string value = config.GetString(section, key, "");
        if (value.empty()) continue;
        auto kept = std::find_if(offer.Keys.begin(), offer.Keys.end(), [&](const auto& k) { return k.first == key; });
        if (kept != offer.Keys.end()) kept->second = value;
        else offer.Keys.emplace_back(key, value);
    }
}

std::string FoundGameQuestion(const TFoundGameOffer& offer) {
    const TFoundGame& g = offer.Game;
    std::string text = "The scan found this game's data in the executable " + kQuote + offer.ExeName + kQuote + ":\n" +
                       Range("graphics dictionary", g.Dict) + "\n" +
                       Range(g.FourByteHead ? "graphics header (4-byte)" : "graphics header", g.Head) + "\n" +
                       Range("map header", g.Maphead) + "\n";
    if (g.TileInfo.Size > 0) text += Range("TileInfo", g.TileInfo) + "\n";
    if (g.AudioHead.Size > 0) text += Range("audio header", g.AudioHead) + "\n";
    if (g.AudioDict.Size > 0) text += Range("audio dictionary", g.AudioDict) + "\n";
    text += "\nClick OK to open the game now and remember it, or CANCEL to quit.";
    return text;
}

std::string FoundGameText(const TFoundGameOffer& offer) {
    return FoundGameIniText(offer.KindSection, offer.ExeSize, offer.Section, offer.Keys);
}

TStatus AdoptFoundGame(TLoadedGame& game, const TFoundGameOffer& offer, bool save) {
    TIniParser& config = *game.Config;
    config.SetString(offer.KindSection, std::to_string(offer.ExeSize), offer.Section);
    for (const auto& [key, value] : offer.Keys) config.SetString(offer.Section, key, value);
    if (!save) return TStatus::Ok();
    const std::string path = UserConfigPath();
    const TStatus saved = AppendToUserConfig(path, FoundGameText(offer));
    if (saved) {
        LogWriteLine("Saved the game section " + kQuote + offer.Section + kQuote + " to " + kQuote + path + kQuote +
                     ".");
        return saved;
    }
    const std::string why =
        "Couldn't save the game section " + kQuote + offer.Section + kQuote + ": " + saved.error() + ".";
    LogWriteLine(why);
    return TStatus::Fail(why);
}
