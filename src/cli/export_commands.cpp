#include "cli/export_commands.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/batch_answers.h"
#include "cli/batch_dialogs.h"
#include "cli/level_list.h"
#include "cli/text_escape.h"
#include "cli/tiled_map.h"
#include "config/log.h"
#include "game/executables.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "image/png_writer.h"
#include "maps/level.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "resources/embedded_images.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "streams/hex.h"

namespace {
const char* const kProgram = "quillmap-export";

struct TCommand {
    const char* name;
    int positional;  // MAPFILE, or MAPFILE and OUTDIR
    bool levels, layers, jobs, json;
    const char* help;
};

const TCommand kCommands[] = {
    {"levels", 2, true, true, true, false,
     "Usage: quillmap-export levels MAPFILE OUTDIR [--levels LIST] [--layers] [--jobs N]\n"
     "Writes every level of MAPFILE (or those in LIST, e.g. 0-3,7) into OUTDIR as the\n"
     "viewer's F3 picture \"Level n.png\"; with --layers the F2 images of each layer,\n"
     "\"Level n Plane l.png\", instead. --jobs N: worker threads (default: one per core).\n"},
    {"graphics", 2, false, false, false, false,
     "Usage: quillmap-export graphics MAPFILE OUTDIR\n"
     "Exports every graphic of the game's archive into OUTDIR, as the viewer's F4 does\n"
     "(and the walls, sprites and sounds of its page file when it has one).\n"},
    {"info", 1, false, false, false, true,
     "Usage: quillmap-export info MAPFILE [--json]\n"
     "Prints the game found: kind, suffix, the files used and where each came from,\n"
     "the graphics layout, and every level with number, name, size and offset.\n"
     "--json: the same as one JSON document.\n"},
    {"json", 2, true, false, true, false,
     "Usage: quillmap-export json MAPFILE OUTDIR [--levels LIST] [--jobs N]\n"
     "Writes each level as \"Level n.json\": level, name, width, height and planes\n"
     "(three arrays of width x height numbers, row by row).\n"},
    {"tmx", 2, true, false, true, false,
     "Usage: quillmap-export tmx MAPFILE OUTDIR [--levels LIST] [--jobs N]\n"
     "Writes each level as a Tiled map \"Level n.tmx\" with layers Background and\n"
     "Foreground and the object group Objects, over the tilesets unmasked.tsx,\n"
     "masked.tsx and sprites.tsx written beside it with their images.\n"},
};

const char* const kUsage =
    "Usage: quillmap-export COMMAND MAPFILE [OUTDIR] [OPTIONS]\n"
    "Commands:\n"
    "  levels    every level as PNG images (the viewer's F3, or F2 with --layers)\n"
    "  graphics  every graphic of the game (the viewer's F4)\n"
    "  info      the game, its files, graphics layout and levels (--json)\n"
    "  json      every level as JSON\n"
    "  tmx       every level as a Tiled map with its tilesets\n"
    "quillmap-export COMMAND --help describes a command.\n";

struct TCommandLine {
    const TCommand* command = nullptr;
    std::vector<std::string> positional;
    std::optional<TLevelSelection> levels;
    bool layers = false, json = false, help = false;
    unsigned jobs = 0;
};

// An error message for a wrong command line, or "" when it is right.
std::string ParseCommandLine(const std::vector<std::string>& args, TCommandLine& line) {
    for (const TCommand& c : kCommands)
        if (args.size() > 1 && args[1] == c.name) line.command = &c;
    if (!line.command) return args.size() > 1 ? "unknown command '" + args[1] + "'" : "no command given";
    const TCommand& c = *line.command;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a == "--levels" && c.levels) {
            if (!value(v)) return "--levels needs a list such as 0-3,7";
            line.levels = ParseLevelList(v);
            if (!line.levels) return "not a level list (numbers 0 to 99, e.g. 0-3,7): '" + v + "'";
        } else if (a == "--layers" && c.layers) {
            line.layers = true;
        } else if (a == "--json" && c.json) {
            line.json = true;
        } else if (a == "--jobs" && c.jobs) {
            if (!value(v)) return "--jobs needs a number";
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1024) return "--jobs needs a number from 1 to 1024: '" + v + "'";
            line.jobs = static_cast<unsigned>(n);
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else {
            line.positional.push_back(a);
        }
    }
    if (line.help) return "";
    if (static_cast<int>(line.positional.size()) != c.positional)
        return c.positional == 1 ? "needs MAPFILE" : "needs MAPFILE and OUTDIR";
    return "";
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// The loaded game and its pictures.
struct TBatchGame {
    TLoadedGame Game;
    TSceneGraphics Graphics;
};

struct TDecodedLevel {
    int32_t Number = 0;
    TGalaxyMapPtr Map;
};

// The chosen levels as the viewer loads them, one after another (so the
// log and the loaders' messages come in level order, each message with its
// level's number). A level that cannot be decoded, or whose decoding had to
// report damaged data (a plane of the wrong length), and one asked for that
// the map file does not have, are reported and left out.
std::vector<TDecodedLevel> DecodeLevels(const TLoadedGame& game, const std::optional<TLevelSelection>& chosen,
                                        BatchDialogs& dialogs, std::ostream& err, bool& failed) {
    std::vector<TDecodedLevel> levels;
    for (int n = 0; n < 100; ++n) {
        if (chosen && !(*chosen)[n]) continue;
        if (!UsableLevel(*game.Maphead, n)) {
            if (chosen) {
                err << "Level " << n << ": not in this map file\n";
                failed = true;
            }
            continue;
        }
        const int before = dialogs.Printed();
        dialogs.SetContext("Level " + std::to_string(n) + ": ");
        TGalaxyMapPtr map = DecodeLevel(game, n);
        dialogs.SetContext("");
        if (!map || !HasWholePlanes(*map) || dialogs.Printed() != before) {
            err << "Level " << n << ": damaged, skipped\n";
            failed = true;
            continue;
        }
        levels.push_back({n, map});
    }
    return levels;
}

class TProgress {
public:
    TProgress(std::ostream& err, bool on, std::string what, size_t total)
        : err_(err), on_(on), what_(std::move(what)), total_(total) {}
    void Show(size_t done) {
        if (on_) err_ << "\r" << what_ << " " << done << "/" << total_ << std::flush;
    }
    void End() {
        if (on_) err_ << "\n" << std::flush;
    }

private:
    std::ostream& err_;
    bool on_;
    std::string what_;
    size_t total_;
};

bool WriteText(const std::string& path, const std::string& text) {
    auto out = FileStream::Open(path, OpenMode::Write);
    if (!out) return false;
    const bool ok = out->Write(text.data(), static_cast<int64_t>(text.size())) == static_cast<int64_t>(text.size());
    out->Close();
    return ok;
}

// Runs one file-writing job per level on the pool; each job says whether
// its files were written. Failures are reported in level order.
bool WriteLevels(const std::vector<TDecodedLevel>& levels, unsigned jobs, const std::string& what,
                 const TExportOptions& options, std::ostream& err,
                 const std::function<bool(const TDecodedLevel&)>& write) {
    std::vector<char> ok(levels.size(), 0);
    TProgress progress(err, options.Progress, what, levels.size());
    RunJobs(
        levels.size(), jobs, [&](size_t i) { ok[i] = write(levels[i]) ? 1 : 0; },
        [&](size_t done) { progress.Show(done); });
    progress.End();
    bool all = true;
    for (size_t i = 0; i < levels.size(); ++i)
        if (!ok[i]) {
            err << "Level " << levels[i].Number << ": could not be written\n";
            all = false;
        }
    return all;
}

// ---- levels ----

bool WriteLevelImages(const TBatchGame& batch, const TDecodedLevel& level, bool layers, const std::string& dir) {
    TLevelLayers grab = BuildLevelLayers(batch.Game, batch.Graphics, level.Map.get());
    if (!grab.Layers[0]) return false;
    SaveLevelImages(grab, level.Number, !layers, dir);
    const std::string first = layers ? LevelPlaneFileName(level.Number, 0) : LevelFileName(level.Number);
    return FileSize(dir + first) > 0;
}

// ---- json ----

std::string PlaneJson(const std::vector<uint16_t>& plane, size_t cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells; ++i) {
        if (i) out += ',';
        out += std::to_string(plane[i]);
    }
    return out + "]";
}

std::string LevelJson(const TDecodedLevel& level) {
    const TGalaxyMap& m = *level.Map;
    const size_t cells = static_cast<size_t>(m.Width) * m.Height;
    return "{\"level\":" + std::to_string(level.Number) + ",\"name\":" + JsonString(m.Name) +
           ",\"width\":" + std::to_string(m.Width) + ",\"height\":" + std::to_string(m.Height) + ",\"planes\":[" +
           PlaneJson(m.Planes[0], cells) + ",\n" + PlaneJson(m.Planes[1], cells) + ",\n" +
           PlaneJson(m.Planes[2], cells) + "]}\n";
}

std::string LevelStem(int32_t n) { return "Level " + std::to_string(n); }

// ---- tmx ----

// Tiles of a column tileset laid kTilesetColumns a row, the last row
// padded with `fill`.
TBitmapPtr TilesetGrid(const TBitmap& tiles, int32_t count, uint8_t fill) {
    const int32_t columns = std::min(count, kTilesetColumns);
    const int32_t rows = (count + columns - 1) / columns;
    TBitmapPtr grid = CreateBitmap(16 * columns, 16 * rows, tiles.fColorTable, fill);
    for (int32_t i = 0; i < count; ++i)
        grid->Paste(&tiles, 0, 16 * i, 16, 16, 16 * (i % columns), 16 * (i / columns), 256);
    return grid;
}

int32_t TileCount(const TBitmapPtr& tiles, int32_t count) {
    return tiles ? std::max(0, std::min(count, tiles->fHeight / 16)) : 0;
}

// Writes the tilesets and their images into dir; the description the maps use.
std::optional<TTiledTilesets> WriteTilesets(const TSceneGraphics& graphics, const std::string& dir) {
    TTiledTilesets sets;
    sets.UnmaskedCount = TileCount(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    sets.MaskedCount = TileCount(graphics.MaskedTiles, graphics.MaskedCount);
    bool ok = true;
    auto tileset = [&](const TBitmapPtr& tiles, int32_t count, const std::string& tsx, bool masked) {
        if (count == 0) return;
        const std::string image = SplitPath(tsx).name + ".png";
        const uint8_t fill = masked && !tiles->fColorTable->empty()
                                 ? static_cast<uint8_t>(std::min<size_t>(255, tiles->fColorTable->size() - 1))
                                 : 0;
        SaveBitmapPNG(TilesetGrid(*tiles, count, fill), dir + image, masked ? 1 : 0);
        ok = ok && FileSize(dir + image) > 0 && WriteText(dir + tsx, TilesetTsx(SplitPath(tsx).name, image, count));
    };
    tileset(graphics.UnmaskedTiles, sets.UnmaskedCount, kUnmaskedTileset, false);
    tileset(graphics.MaskedTiles, sets.MaskedCount, kMaskedTileset, true);

    // One picture per sprite the object table uses, in order of first use.
    std::vector<int32_t> tileOfSprite;
    for (size_t o = 0; o < graphics.Objects.size(); ++o) {
        const TObjectSprite* picture = graphics.SpriteFor(static_cast<uint16_t>(o));
        if (!picture) continue;
        const TBitmapPtr& sprite = picture->Bitmap;
        const int32_t s = picture->Sprite;
        if (static_cast<size_t>(s) >= tileOfSprite.size()) tileOfSprite.resize(s + 1, -1);
        if (tileOfSprite[s] < 0) {
            tileOfSprite[s] = static_cast<int32_t>(sets.Sprites.size());
            const std::string file = "sprite " + std::to_string(s) + ".png";
            SaveBitmapPNG(sprite, dir + file, 1);
            ok = ok && FileSize(dir + file) > 0;
            sets.Sprites.push_back({file, sprite->fWidth, sprite->fHeight});
        }
        if (sets.Objects.size() <= o) sets.Objects.resize(o + 1);
        sets.Objects[o] = {tileOfSprite[s], picture->DX, picture->DY};
    }
    if (!sets.Sprites.empty()) ok = ok && WriteText(dir + kSpriteTileset, SpriteTilesetTsx(sets.Sprites));
    if (!ok) return std::nullopt;
    return sets;
}

// ---- info ----

struct TFileOrigin {
    std::string Name;
    std::string Path;        // beside the map file
    std::string Executable;  // or copied out of this executable
    int32_t Position = -1, Size = -1;
    std::string Note;        // or another origin
};

TFileOrigin Origin(const std::string& name, const std::string& path) {
    TFileOrigin f;
    f.Name = name;
    f.Path = path;
    return f;
}

// The section of the configuration that identifies one of the directory's
// executables for the kind, as the extraction step chooses it.
std::pair<std::string, std::string> IdentifiedExecutable(const TLoadedGame& game) {
    const std::string group = std::string(1, KindInfo(game.Kind).letter) + game.Suffix;
    for (const std::string& name : ListExecutables(game.MapDir)) {
        StreamPtr exe = OpenGameExecutable(game.MapDir + name);
        if (!exe) continue;
        const std::string section = game.Config->GetString(group, std::to_string(exe->Size()), "");
        exe->Close();
        if (!section.empty() && UpperCase(section) != "UNPACK_ME") return {name, section};
    }
    return {};
}

std::vector<TFileOrigin> FileOrigins(const TLoadedGame& game) {
    const std::string L(1, KindInfo(game.Kind).letter);
    const std::string& sfx = game.Suffix;
    std::string graph = FindFileNoCase(game.MapDir, L + "GAGRAPH" + sfx);
    if (graph.empty() && game.Kind == GraphKind::EGA && sfx == ".KDR") graph = FindFileNoCase(game.MapDir, "KDREAMS.EGA");
    std::vector<TFileOrigin> files{Origin(FileNameOf(game.MapFile), game.MapFile), Origin(FileNameOf(graph), graph)};

    struct Companion {
        std::string name, key;
        bool used;
    };
    const Companion companions[] = {
        {L + "GADICT" + sfx, "xgadict", true},
        {L + "GAHEAD" + sfx, "xgahead", true},
        {"MAPHEAD" + sfx, "maphead", true},
        {"MAPDICT" + sfx, "mapdict", game.MapDict != nullptr},
        {"GFXINFO" + L + sfx, "", true},
    };
    std::pair<std::string, std::string> exe;
    bool identified = false;
    for (const Companion& c : companions) {
        if (!c.used) continue;
        TFileOrigin f = Origin(c.name, FindFileNoCase(game.MapDir, c.name));
        if (f.Path.empty()) {
            if (!identified) exe = IdentifiedExecutable(game), identified = true;
            if (exe.first.empty()) {
                f.Note = c.key.empty() ? "not found: the layout was worked out from the archive" : "not found";
            } else if (c.key.empty()) {
                f.Note = "read from the configuration, section \"" + exe.second + "\"";
            } else {
                f.Executable = exe.first;
                f.Position = game.Config->GetInt(exe.second, c.key + "_pos", -1);
                f.Size = game.Config->GetInt(exe.second, c.key + "_siz", -1);
            }
        }
        files.push_back(f);
    }
    if (game.TileInfo) {
        TFileOrigin f = Origin("TILEINFO", "");
        if (!identified) exe = IdentifiedExecutable(game), identified = true;
        const int32_t pos = exe.first.empty() ? -1 : game.Config->GetInt(exe.second, "tileinfo_pos", -1);
        if (pos >= 0) {
            f.Executable = exe.first;
            f.Position = pos;
            f.Size = game.Config->GetInt(exe.second, "tileinfo_siz", 0);
        } else {
            f.Note = "the tail of MAPHEAD" + sfx;
        }
        files.push_back(f);
    }
    return files;
}

struct TLayoutField {
    const char* name;
    uint16_t TGraphicsInfo::*field;
};
const TLayoutField kLayoutFields[] = {
    {"Tile8Count", &TGraphicsInfo::Tile8Count},     {"Tile8MCount", &TGraphicsInfo::Tile8MCount},
    {"Tile16Count", &TGraphicsInfo::Tile16Count},   {"Tile16MCount", &TGraphicsInfo::Tile16MCount},
    {"Tile32Count", &TGraphicsInfo::Tile32Count},   {"Tile32MCount", &TGraphicsInfo::Tile32MCount},
    {"Tile8Start", &TGraphicsInfo::Tile8Start},     {"Tile8MStart", &TGraphicsInfo::Tile8MStart},
    {"Tile16Start", &TGraphicsInfo::Tile16Start},   {"Tile16MStart", &TGraphicsInfo::Tile16MStart},
    {"Tile32Start", &TGraphicsInfo::Tile32Start},   {"Tile32MStart", &TGraphicsInfo::Tile32MStart},
    {"PicCount", &TGraphicsInfo::PicCount},         {"PicMCount", &TGraphicsInfo::PicMCount},
    {"SpriteCount", &TGraphicsInfo::SpriteCount},   {"PicStart", &TGraphicsInfo::PicStart},
    {"PicMStart", &TGraphicsInfo::PicMStart},       {"SpriteStart", &TGraphicsInfo::SpriteStart},
    {"PicInfo", &TGraphicsInfo::PicInfo},           {"PicMInfo", &TGraphicsInfo::PicMInfo},
    {"SpriteInfo", &TGraphicsInfo::SpriteInfo},     {"ExternCount", &TGraphicsInfo::ExternCount},
    {"ExternStart", &TGraphicsInfo::ExternStart},
};

struct TLevelRow {
    int32_t Number = 0, Offset = 0;
    TGalaxyMapPtr Map;  // null: damaged
};

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

std::string OriginText(const TFileOrigin& f) {
    if (!f.Path.empty()) return f.Path;
    if (!f.Executable.empty())
        return "from " + f.Executable + " at position $" + HexString(f.Position, 8) + " (" + std::to_string(f.Size) +
               " bytes)";
    return f.Note;
}

void PrintInfoText(const TLoadedGame& game, const std::vector<TFileOrigin>& files,
                   const std::vector<TLevelRow>& levels, std::ostream& out) {
    const std::string& name = game.GameName;
    out << "Game: " << (name.empty() ? "not identified by an executable" : name) << "\nKind: " << KindInfo(game.Kind).name << "\nSuffix: " << game.Suffix
        << "\nFiles:\n";
    for (const auto& f : files) out << "  " << f.Name << ": " << OriginText(f) << "\n";
    out << "Graphics layout:\n";
    if (game.Reader && game.Reader->info)
        for (const auto& l : kLayoutFields) out << "  " << l.name << " = " << (*game.Reader->info).*l.field << "\n";
    out << "Levels:\n";
    for (const auto& l : levels) {
        out << "  " << l.Number << ": ";
        if (l.Map)
            out << "\"" << Trimmed(l.Map->Name) << "\" " << l.Map->Width << " x " << l.Map->Height;
        else
            out << "damaged";
        out << " at $" << HexString(l.Offset, 8) << "\n";
    }
}

void PrintInfoJson(const TLoadedGame& game, const std::vector<TFileOrigin>& files,
                   const std::vector<TLevelRow>& levels, std::ostream& out) {
    out << "{\"game\":" << JsonString(game.GameName) << ",\"kind\":" << JsonString(KindInfo(game.Kind).name)
        << ",\"suffix\":" << JsonString(game.Suffix) << ",\n\"files\":[";
    for (size_t i = 0; i < files.size(); ++i) {
        const TFileOrigin& f = files[i];
        out << (i ? ",\n " : "\n ") << "{\"name\":" << JsonString(f.Name);
        if (!f.Path.empty())
            out << ",\"from\":\"directory\",\"path\":" << JsonString(f.Path);
        else if (!f.Executable.empty())
            out << ",\"from\":\"executable\",\"executable\":" << JsonString(f.Executable)
                << ",\"position\":" << f.Position << ",\"size\":" << f.Size;
        else
            out << ",\"from\":\"other\",\"note\":" << JsonString(f.Note);
        out << "}";
    }
    out << "],\n\"layout\":{";
    if (game.Reader && game.Reader->info)
        for (size_t i = 0; i < std::size(kLayoutFields); ++i)
            out << (i ? "," : "") << JsonString(kLayoutFields[i].name) << ":"
                << (*game.Reader->info).*kLayoutFields[i].field;
    out << "},\n\"levels\":[";
    for (size_t i = 0; i < levels.size(); ++i) {
        const TLevelRow& l = levels[i];
        out << (i ? ",\n " : "\n ") << "{\"number\":" << l.Number << ",\"offset\":" << l.Offset;
        if (l.Map)
            out << ",\"name\":" << JsonString(Trimmed(l.Map->Name)) << ",\"width\":" << l.Map->Width
                << ",\"height\":" << l.Map->Height;
        else
            out << ",\"damaged\":true";
        out << "}";
    }
    out << "]}\n";
}

// ---- the run ----

bool OpenGame(const std::string& mapFile, const TExportOptions& options, BatchDialogs& dialogs, TLoadedGame& game,
              std::ostream& err) {
    if (!IsRegularFile(mapFile)) {
        err << kProgram << ": cannot read the map file '" << mapFile << "'\n";
        return false;
    }
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    std::string config = options.ConfigPath;
    if (options.EnterProgramDirectory) {
        SetCurrentDirectory(ProgramDirectory());
        if (config.empty()) config = "Quillmap.INI";
    } else if (config.empty()) {
        config = ProgramDirectory() + "/Quillmap.INI";
    }
    TBatchAnswers answers(dialogs, TBatchPolicy{});
    if (!LoadGame(LoadConfiguration(config), mapFile, answers, game)) {
        err << kProgram << ": the game of '" << mapFile << "' could not be opened (log.txt says what was tried)\n";
        return false;
    }
    return true;
}

// Dialogs go to the error stream for the length of a run.
class TDialogScope {
public:
    explicit TDialogScope(std::ostream& err) : dialogs(std::make_shared<BatchDialogs>(err)) {
        SetDialogService(dialogs);
    }
    ~TDialogScope() { SetDialogService(nullptr); }
    std::shared_ptr<BatchDialogs> dialogs;
};

int RunCommand(const TCommandLine& line, std::ostream& out, std::ostream& err, const TExportOptions& options) {
    const std::string name = line.command->name;
    const std::string mapFile = Absolute(line.positional[0]);
    std::string dir;
    if (line.positional.size() > 1) {
        dir = Absolute(line.positional[1]);
        if (!CreateDirectories(dir)) {
            err << kProgram << ": cannot create the directory '" << dir << "'\n";
            return 1;
        }
        dir += "/";
    }
    TDialogScope dialogs(err);
    TBatchGame batch;
    const TLoadedGame& game = batch.Game;
    if (!OpenGame(mapFile, options, *dialogs.dialogs, batch.Game, err)) return 1;
    const unsigned jobs = line.jobs ? line.jobs : DefaultJobs();
    const bool needImages = name == "levels" || name == "tmx" || name == "graphics";
    if (needImages && !LoadSceneGraphics(game, batch.Graphics)) {
        dialogs.dialogs->Notify("", kNoTileGraphicsMessage, false);
        return 1;
    }

    if (name == "graphics") {
        if (options.Progress) err << "Exporting graphics into " << dir << " ..." << std::flush;
        ExportGameGraphics(game, batch.Graphics, dir);
        if (options.Progress) err << " done.\n" << std::flush;
        return 0;
    }

    bool failed = false;
    if (name == "info") {
        std::vector<TLevelRow> rows;
        for (int n = 0; n < 100; ++n) {
            if (!UsableLevel(*game.Maphead, n)) continue;
            TLevelRow row;
            row.Number = n;
            row.Offset = game.Maphead->LevelOffsets[n];
            const int before = dialogs.dialogs->Printed();
            dialogs.dialogs->SetContext("Level " + std::to_string(n) + ": ");
            TGalaxyMapPtr map = DecodeLevel(game, n);
            dialogs.dialogs->SetContext("");
            if (dialogs.dialogs->Printed() == before) row.Map = map;
            failed = failed || !row.Map;
            rows.push_back(row);
        }
        const auto files = FileOrigins(game);
        if (line.json)
            PrintInfoJson(game, files, rows, out);
        else
            PrintInfoText(game, files, rows, out);
        out.flush();
        return failed ? 1 : 0;
    }

    const std::vector<TDecodedLevel> levels = DecodeLevels(game, line.levels, *dialogs.dialogs, err, failed);
    std::function<bool(const TDecodedLevel&)> write;
    if (name == "levels") {
        write = [&](const TDecodedLevel& l) { return WriteLevelImages(batch, l, line.layers, dir); };
    } else if (name == "json") {
        write = [&](const TDecodedLevel& l) { return WriteText(dir + LevelStem(l.Number) + ".json", LevelJson(l)); };
    } else {
        const auto sets = WriteTilesets(batch.Graphics, dir);
        if (!sets) {
            err << kProgram << ": the tilesets could not be written into '" << dir << "'\n";
            return 1;
        }
        write = [&, sets](const TDecodedLevel& l) {
            return WriteText(dir + LevelStem(l.Number) + ".tmx", LevelTmx(*l.Map, *sets));
        };
    }
    if (!WriteLevels(levels, jobs, "Writing levels:", options, err, write)) failed = true;
    return failed ? 1 : 0;
}
}  // namespace

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& job,
             const std::function<void(size_t)>& done) {
    std::mutex mutex;
    size_t finished = 0;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            job(i);
            std::lock_guard lock(mutex);
            done(++finished);
        }
    };
    const size_t threads = std::min<size_t>(std::max(1u, jobs), count);
    if (threads <= 1) {
        work();
        return;
    }
    std::vector<std::thread> pool;
    for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const TExportOptions& options) {
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        out << kUsage;
        return 0;
    }
    TCommandLine line;
    const std::string problem = ParseCommandLine(args, line);
    if (!problem.empty()) {
        err << kProgram << (line.command ? std::string(" ") + line.command->name : std::string()) << ": " << problem
            << "\n";
        err << (line.command ? std::string("Try '") + kProgram + " " + line.command->name + " --help'.\n"
                             : std::string(kUsage));
        return 2;
    }
    if (line.help) {
        out << line.command->help;
        return 0;
    }
    return RunCommand(line, out, err, options);
}
