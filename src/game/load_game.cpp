#include "game/load_game.h"

#include <algorithm>

#include "config/log.h"
#include "config/user_config.h"
#include "game/companion_files.h"
#include "game/executable_copies.h"
#include "game/kind_assembly.h"
#include "game/object_sprites.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {
const std::string kQuote = "\"";

// The first 8 bytes of the map file, one character a byte; fewer when the
// file is shorter or could not be read (such a header never matches).
std::string MapHeader(const TFileOrigin& map) {
    if (!map.Bytes) return "";
    const std::vector<uint8_t>& bytes = *map.Bytes;
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 8)));
}

// The archives are looked for after the map file's own suffix, under the
// usual name, else the own name of the map file's naming.
TStatus DetectKinds(TLoadedGame& game, const TFileNaming* naming, TGameAnswers& answers) {
    // Listed VGA, EGA, CGA, whatever the order the kinds are tried in.
    for (TGraphKind kind : {TGraphKind::VGA, TGraphKind::EGA, TGraphKind::CGA}) {
        if (FindCompanion(game.MapDir, TCompanion::Graph, kind, game.Suffix, naming).empty()) continue;
        game.GraphKinds |= KindInfo(kind).Bit;
        LogWriteLine(std::string(KindInfo(kind).name) + " graphics found.");
    }
    if (game.GraphKinds != 0) return TStatus::Ok();
    LogWriteLine("NO graphics found!");
    const char* const none = "ERROR: Couldn't find any xGAGRAPH files!";
    answers.Tell(none, true);
    return TStatus::Fail(none);
}
}  // namespace

TIniParserPtr LoadConfiguration(const std::string& path) {
    auto config = std::make_shared<TIniParser>();
    config->LoadIniFile(TSource(path), true);
    // The user's own file adds games (those the scan found among them) and
    // overrides the shipped settings.
    const TStatus loaded = LoadUserConfig(*config, UserConfigPath());
    if (!loaded) LogWriteLine(loaded.error() + ".");
    return config;
}

void LocateMapFile(TLoadedGame& game, const std::string& mapFile) {
    game.MapFile = mapFile;
    const TPathParts parts = SplitPath(mapFile);
    game.Suffix = "." + UpperCase(parts.Ext);
    // A bare file name has no directory part; "./" keeps companion paths
    // relative to the current directory instead of the file-system root.
    game.MapDir = (parts.Dir.empty() ? std::string(".") : parts.Dir) + "/";
    game.IsMapTemp = UpperCase(parts.name) == "MAPTEMP";
}

void LocatePageFile(TLoadedGame& game) {
    // A page file beside the map file holds the walls and sprites of the
    // games that have one.
    game.PageFile = {};
    const std::string path = FindPageFile(game.MapDir, game.Suffix);
    if (path.empty()) return;
    TOutcome<TFileBytes> bytes = ReadGameFile(path);
    if (!bytes) {
        LogWriteLine("ERROR: " + bytes.error() + "!");
        return;
    }
    game.PageFile = BesideMapFile(FileNameOf(path), path);
    game.PageFile.Bytes = *bytes;
    game.Files.push_back(game.PageFile);
}

TStatus LoadGame(const TIniParserPtr& config, const std::string& mapFile, TGameAnswers& answers, TLoadedGame& game) {
    game.SetTitle(kProgramTitle);
    game.Config = config ? config : std::make_shared<TIniParser>();
    game.MapFile = mapFile;

    LogWriteLine("GAMEMAPS file is " + kQuote + game.MapFile + kQuote);
    // The map file is read once: its levels are decoded from these bytes.
    game.Map = BesideMapFile(FileNameOf(game.MapFile), game.MapFile);
    if (TOutcome<TFileBytes> bytes = ReadGameFile(game.MapFile)) game.Map.Bytes = *bytes;
    else LogWriteLine("ERROR: " + bytes.error() + "!");
    const std::string header = MapHeader(game.Map);
    LogWriteLine("GAMEMAPS header is " + kQuote + header + kQuote);
    const std::string upper = UpperCase(header);
    if (upper != "TED5V1.0" && upper != "TOMV1.0 " &&
        !answers.Ask(TGameQuestion::OpenUnrecognisedMap,
                     "The file you opened doesn't seem to be a valid GAMEMAPS file!\n\n"
                     "Click OK if you want to open it anyway."))
        return TStatus::Fail("the map file's header " + kQuote + header + kQuote + " is not a TED5 header");

    LocateMapFile(game, game.MapFile);
    // A map file of a game's own name gives its other files their suffix.
    const TFileNamings namings = KnownFileNamings(game.Config.get());
    const TFileNaming* naming = NamingOfMapFile(namings, FileNameOf(game.MapFile));
    QUILL_TRY(DetectKinds(game, naming, answers));
    if (naming) game.Suffix = naming->Suffix;

    game.SpriteIni = nullptr;
    game.SpriteSection = "";
    const std::string spritesIni = FindFileNoCase(game.MapDir, "SPRITES.INI");
    if (!spritesIni.empty()) {
        game.SpriteIni = std::make_shared<TIniParser>();
        game.SpriteIni->LoadIniFile(TSource(spritesIni), true);
        game.SpriteSection = "sprites";
    }

    QUILL_TRY(AssembleKinds(game, answers));
    for (const std::string& w : HeaderDisagreements(game)) LogWriteLine("WARNING: " + w + ".");
    TOutcome<TObjectSpriteInfoPtr> sprites = LoadObjectSprites(game.SpriteIni.get(), game.SpriteSection);
    if (!sprites) {
        const std::string from = game.SpriteIni == game.Config ? "the configuration" : spritesIni;
        const std::string why = "the object table of " + from + " cannot be read: " + sprites.error();
        answers.Tell("The" + why.substr(3) + ".", true);
        return TStatus::Fail(why);
    }
    game.Sprites = *sprites;
    game.Roles = LoadPlaneRoles(*game.Config, game.GameSection);
    LocatePageFile(game);
    return TStatus::Ok();
}
