// quillmap-export import: the tmx and json exports of every game read back
// unchanged give the game's own map file; files saved again by Tiled in each
// layer format too; edits show in the planes and the level image while the
// untouched levels keep their bytes; every refusal names its place and
// writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "abyss_game.h"
#include "cli/export_commands.h"
#include "config/log.h"
#include "map_files.h"
#include "maps/level.h"
#include "maps/level_header.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "export_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using TImportRun = TExportRun;

struct TGame {
    const char* name;
    std::string Map;      // the map file
    std::string Maphead;  // the map header as a file (Keen 4 as shipped: the copy of its executable's)
};

std::vector<TGame> Games() {
    std::vector<TGame> games = {
        {"Keen 4 as shipped", DataPath("keen4/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4")},
        {"Keen 4 with files", DataPath("keen4-files/GAMEMAPS.CK4"), DataPath("keen4-files/MAPHEAD.CK4")},
        {"Keen Dreams", DataPath("kdreams/KDREAMS.MAP"), DataPath("kdreams/MAPHEAD.KDR")},
        {"Wolfenstein 3-D", DataPath("wolf3d/GAMEMAPS.WL1"), DataPath("wolf3d/MAPHEAD.WL1")},
    };
#ifdef QUILLMAP_DEMO_DIR
    games.push_back(
        {"demo", std::string(QUILLMAP_DEMO_DIR) + "/GAMEMAPS.DMO", std::string(QUILLMAP_DEMO_DIR) + "/MAPHEAD.DMO"});
#endif
    return games;
}

std::string Text(const fs::path& p) { return ReadFileText(p.string()); }
void Put(const fs::path& p, const std::string& text) { WriteFileBytes(p.string(), {text.begin(), text.end()}); }

// Every layer of a TMX file in CSV turned into base64 of little-endian ids,
// compressed with zlib or gzip when asked.
std::string ToBase64Layers(const std::string& tmx, const std::string& compression) {
    const std::string open = "<data encoding=\"csv\">", close = "</data>";
    std::string out;
    size_t last = 0;
    for (size_t at; (at = tmx.find(open, last)) != std::string::npos;) {
        const size_t end = tmx.find(close, at);
        const std::string items_text = tmx.substr(at + open.size(), end - at - open.size());
        std::vector<uint8_t> raw;
        std::stringstream items(items_text);
        for (std::string item; std::getline(items, item, ',');) {
            uint32_t v = static_cast<uint32_t>(std::stoul(item));
            for (int k = 0; k < 4; ++k) raw.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
        if (!compression.empty()) {
            z_stream z{};
            deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, compression == "gzip" ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
            std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(raw.size())) + 32);
            z.next_in = raw.data();
            z.avail_in = static_cast<uInt>(raw.size());
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(z.total_out);
            deflateEnd(&z);
            raw = packed;
        }
        const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string b64;
        for (size_t i = 0; i < raw.size(); i += 3) {
            uint32_t v = uint32_t{raw[i]} << 16;
            if (i + 1 < raw.size()) v |= uint32_t{raw[i + 1]} << 8;
            if (i + 2 < raw.size()) v |= raw[i + 2];
            b64 += a[(v >> 18) & 63];
            b64 += a[(v >> 12) & 63];
            b64 += i + 1 < raw.size() ? a[(v >> 6) & 63] : '=';
            b64 += i + 2 < raw.size() ? a[v & 63] : '=';
        }
        out += tmx.substr(last, at - last);
        out += "<data encoding=\"base64\"" + (compression.empty() ? "" : " compression=\"" + compression + "\"") + ">" +
               b64 + "</data>";
        last = end + close.size();
    }
    return out + tmx.substr(last);
}

// The text without the first occurrence of piece (unchanged when it has none).
std::string Without(std::string text, const std::string& piece) {
    const size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    if (at != std::string::npos) text.erase(at, piece.size());
    return text;
}

// A hidden rectangle object of the objects' group, as the tmx command writes
// one, with id 99 and the given object number.
std::string RectangleObject(int x, int y, int value) {
    return "  <object id=\"99\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"16\" height=\"16\" visible=\"0\">\n   <properties>\n"
           "    <property name=\"object\" type=\"int\" value=\"" +
           std::to_string(value) +
           "\"/>\n"
           "   </properties>\n  </object>\n";
}

bool HaveTiled() { return std::system("command -v tiled > /dev/null 2>&1") == 0; }

// Every level of a map set decoded by the product's loaders.
std::vector<TLevelPtr> Decode(const std::string& map, const std::string& maphead) {
    TLogCapture log;
    auto head = LoadMaphead(maphead).value();
    std::vector<TLevelPtr> levels(100);
    for (uint8_t l = 0; l < 100; ++l)
        if (head && head->LevelOffsets[l] > 0) levels[l] = DecodeMapFile(map, head, l, TMapEncoding::Carmack).Map;
    return levels;
}

}  // namespace

TEST(LevelImport, UnchangedExportsGiveTheGamesOwnMapFile) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    for (const TGame& g : Games()) {
        for (const char* form : {"tmx", "json"}) {
            TTempDir dir;
            const std::string in = dir / "in", out = dir / "out";
            ASSERT_EQ(Export({form, g.Map, in}).Status, 0) << g.name;
            TImportRun r = Export({"import", g.Map, in, out});
            ASSERT_EQ(r.Status, 0) << g.name << " " << form << ": " << r.Err;
            EXPECT_NE(r.Out.find("No level changed"), std::string::npos) << r.Out;
            EXPECT_EQ(ReadFileBytes(out + "/" + FileNameOf(g.Map)), ReadFileBytes(g.Map)) << g.name << " " << form;
            EXPECT_EQ(ReadFileBytes(out + "/" + FileNameOf(g.Maphead)), ReadFileBytes(g.Maphead))
                << g.name << " " << form;
        }
    }
}

// Every game of the data, with its own object table and with a hand-written
// one beside its map file (rows, two ranges of one type, a label of marks,
// a field with a base), exports and imports untouched as the game's own
// map file.
TEST(LevelImport, UntouchedExportsWithAnyObjectTable) {
    QUILL_NEEDS_DATA("cat3d", "kdreams", "keen4", "keen4-files", "wolf3d");
    const std::string table =
        "[sprites]\nmax_object = 3\nobject1.name = Start\nobject1.sprite = 0\n"
        "object2.name = Thing\nobject2.label = TH|{x}\n"
        "range1.first = $0100\nrange1.last = $BFFF\nrange1.type = Door target\n"
        "range1.label = {x}|{y}\nrange1.field1.name = x\nrange1.field1.shift = 8\n"
        "range1.field1.mask = $FF\nrange1.field2.name = y\nrange1.field2.mask = $FF\n"
        "range2.first = $C000\nrange2.last = $C0FF\nrange2.type = Door target\n"
        "range2.field1.name = y\nrange2.field1.mask = $FF\n"
        "range3.first = $D000\nrange3.last = $D0FF\nrange3.type = Level code\n"
        "range3.label = LV|{level}\nrange3.field1.name = level\nrange3.field1.mask = $FF\n"
        "range3.field1.base = 1\n";
    struct TCase {
        const char* name;
        std::string Dir, Map;
        std::vector<std::string> Written;  // the map files compared with the game's
    };
    const TCase cases[] = {
        {"Keen 4 as shipped", "keen4", "GAMEMAPS.CK4", {"GAMEMAPS.CK4"}},
        {"Keen 4 with files", "keen4-files", "GAMEMAPS.CK4", {"GAMEMAPS.CK4", "MAPHEAD.CK4"}},
        {"Keen Dreams", "kdreams", "KDREAMS.MAP", {"KDREAMS.MAP", "MAPHEAD.KDR", "MAPDICT.KDR"}},
        {"Wolfenstein 3-D", "wolf3d", "GAMEMAPS.WL1", {"GAMEMAPS.WL1", "MAPHEAD.WL1"}},
        {"Catacomb 3-D", "cat3d", "GAMEMAPS.C3D", {"GAMEMAPS.C3D", "MAPHEAD.C3D"}},
    };
    for (const TCase& c : cases) {
        for (const bool handWritten : {false, true}) {
            TTempDir dir;
            const fs::path game = dir / "game";
            fs::create_directories(game);
            for (const auto& e : fs::directory_iterator(DataPath(c.Dir)))
                fs::copy_file(e.path(), game / e.path().filename());
            if (handWritten) Put(game / "SPRITES.INI", table);
            const std::string map = (game / c.Map).string();
            for (const char* form : {"tmx", "json"}) {
                SCOPED_TRACE(std::string(c.name) + (handWritten ? ", hand-written table, " : ", ") + form);
                const std::string in = dir / (std::string(form) + "-in"), out = dir / (std::string(form) + "-out");
                ASSERT_EQ(Export({form, map, in}).Status, 0);
                TImportRun r = Export({"import", map, in, out});
                ASSERT_EQ(r.Status, 0) << r.Err;
                EXPECT_NE(r.Out.find("No level changed"), std::string::npos) << r.Out;
                for (const std::string& f : c.Written)
                    EXPECT_EQ(ReadFileBytes(out + "/" + f), ReadFileBytes((game / f).string())) << f;
            }
        }
    }
}

// A Catacomb Abyss-like game, whose headers the scan finds in its
// executable: its walls' TileInfo reads back, so the untouched export
// imports as the game's own map file.
TEST(LevelImport, UntouchedExportOfTheAbyssGame) {
    TTempDir dir;
    const TAbyssGame game = BuildAbyssGame(QUILLMAP_CONFIG_FILE);
    ASSERT_TRUE(WriteAbyssGame(game, (dir / "game")));
    const std::string map = (fs::path(dir / "game") / "GAMEMAPS.ABS").string();
    for (const char* form : {"tmx", "json"}) {
        SCOPED_TRACE(form);
        const std::string in = dir / (std::string(form) + "-in"), out = dir / (std::string(form) + "-out");
        TImportRun e = Export({form, map, in});
        ASSERT_EQ(e.Status, 0) << e.Err;
        TImportRun r = Export({"import", map, in, out});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find("No level changed"), std::string::npos) << r.Out;
        EXPECT_EQ(ReadFileBytes(out + "/GAMEMAPS.ABS"), ReadFileBytes(map));
    }
}

TEST(LevelImport, FilesSavedAgainByTiledInEachLayerFormat) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    if (!HaveTiled()) GTEST_SKIP() << "tiled is not installed (scripts/setup-debian.sh installs it): skipped";
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string exported = dir / "tmx";
    ASSERT_EQ(Export({"tmx", g.Map, exported, "--levels", "0,18,19"}).Status, 0);
    for (const char* format : {"csv", "base64", "zlib", "gzip"}) {
        const std::string in = dir / (std::string("in-") + format), out = dir / (std::string("out-") + format);
        fs::create_directories(in);
        for (const auto& e : fs::directory_iterator(exported))
            if (e.path().extension() != ".tmx") fs::copy_file(e.path(), fs::path(in) / e.path().filename());
        for (int level : {0, 18, 19}) {
            const std::string name = "Level " + std::to_string(level) + ".tmx";
            std::string tmx = Text(fs::path(exported) / name);
            if (std::string(format) != "csv") tmx = ToBase64Layers(tmx, format == std::string("base64") ? "" : format);
            Put(fs::path(in) / "source.tmx", tmx);
            // Tiled keeps the layer format the map was loaded in.
            const std::string command = "cd '" + in + "' && QT_QPA_PLATFORM=offscreen tiled --export-map source.tmx '" +
                                        name + "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            const std::string saved = Text(fs::path(in) / name);
            EXPECT_NE(saved.find(std::string(format) == "csv" ? "encoding=\"csv\"" : "encoding=\"base64\""),
                      std::string::npos)
                << format;
        }
        fs::remove(fs::path(in) / "source.tmx");
        TImportRun r = Export({"import", g.Map, in, out});
        ASSERT_EQ(r.Status, 0) << format << ": " << r.Err;
        EXPECT_NE(r.Out.find("No level changed (3 read)"), std::string::npos) << format << ": " << r.Out;
        EXPECT_EQ(ReadFileBytes(out + "/GAMEMAPS.CK4"), ReadFileBytes(g.Map)) << format;
    }
}

TEST(LevelImport, EditsShowInThePlanesAndTheLevelImage) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string in = dir / "in", out = dir / "game";
    ASSERT_EQ(Export({"tmx", g.Map, in}).Status, 0);
    const fs::path file = fs::path(in) / "Level 18.tmx";
    std::string tmx = Text(file);
    // A tile: cell (0, 0) of the background becomes unmasked tile 4.
    const size_t data = tmx.find("<data encoding=\"csv\">\n") + 22;
    ASSERT_EQ(tmx.substr(data, 2), "1,");
    tmx.replace(data, 1, "5");
    // Keen (object 1) three pixels off the grid one cell to the right.
    const std::string keen = "gid=\"4219\" x=\"32\"";
    ASSERT_NE(tmx.find(keen), std::string::npos);
    tmx.replace(tmx.find(keen), keen.size(), "gid=\"4219\" x=\"51\"");
    // A new object with only its sprite (the neural stunner's, object 34) on cell (4, 2).
    tmx.replace(tmx.find(" </objectgroup>"), 0,
                "  <object id=\"9\" gid=\"4340\" x=\"64\" y=\"46\" width=\"16\" height=\"11\"/>\n");
    Put(file, tmx);

    TImportRun r = Export({"import", g.Map, in, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("Changed: Level 18\n"), std::string::npos) << r.Out;
    EXPECT_NE(r.Err.find("warning: Level 18.tmx: object group \"Objects\": object 2 at (51, 208) is off the grid: "
                         "snapped to cell (3, 12)"),
              std::string::npos)
        << r.Err;

    auto before = Decode(g.Map, g.Maphead);
    auto after = Decode(out + "/GAMEMAPS.CK4", out + "/MAPHEAD.CK4");
    ASSERT_TRUE(after[18]);
    const TLevel& was = *before[18];
    const TLevel& now = *after[18];
    const size_t w = now.Width;
    EXPECT_EQ(now.Planes[0][0], 4);
    EXPECT_EQ(now.Planes[2][12 * w + 2], 0);
    EXPECT_EQ(now.Planes[2][12 * w + 3], 1);
    EXPECT_EQ(was.Planes[2][12 * w + 2], 1);
    EXPECT_EQ(now.Planes[2][2 * w + 4], 34);
    int differing = 0;
    for (size_t p = 0; p < 3; ++p)
        for (size_t i = 0; i < now.Planes[p].size(); ++i) differing += now.Planes[p][i] != was.Planes[p][i];
    EXPECT_EQ(differing, 4);

    // Every other level: the same bytes at the same offsets.
    auto oldMap = ReadFileBytes(g.Map), newMap = ReadFileBytes(out + "/GAMEMAPS.CK4");
    auto oldHead = LoadMaphead(g.Maphead).value(), newHead = LoadMaphead(out + "/MAPHEAD.CK4").value();
    for (uint8_t l = 0; l < 20; ++l) {
        if (l == 18) continue;
        ASSERT_EQ(newHead->LevelOffsets[l], oldHead->LevelOffsets[l]) << int{l};
        TLevelHeader h;
        const size_t at = static_cast<size_t>(oldHead->LevelOffsets[l]);
        ASSERT_TRUE(ParseLevelHeader(std::span(oldMap).subspan(at, 38), h));
        EXPECT_TRUE(std::equal(oldMap.begin() + at, oldMap.begin() + at + 38, newMap.begin() + at)) << int{l};
        for (size_t p = 0; p < 3; ++p) {
            auto b = static_cast<size_t>(h.PlaneOffsets[p]);
            EXPECT_TRUE(std::equal(oldMap.begin() + b, oldMap.begin() + b + h.PlaneSizes[p], newMap.begin() + b))
                << int{l} << " plane " << p;
        }
    }

    // The level image of the new set (the game's other files beside it).
    for (const char* f : {"EGAGRAPH.CK4", "EGAHEAD.CK4", "EGADICT.CK4", "GFXINFOE.CK4"})
        fs::copy_file(DataPath(std::string("keen4-files/") + f), fs::path(out) / f);
    ASSERT_EQ(Export({"levels", out + "/GAMEMAPS.CK4", dir / "new", "--levels", "18"}).Status, 0);
    ASSERT_EQ(Export({"levels", g.Map, dir / "old", "--levels", "18"}).Status, 0);
    EXPECT_NE(ReadFileBytes(dir / "new/Level 18.png"), ReadFileBytes(dir / "old/Level 18.png"));
    if (const char* keep = std::getenv("QUILLMAP_KEEP_IMAGES")) {
        fs::copy_file(dir / "new/Level 18.png", fs::path(keep) / "import-level18-new.png",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(dir / "old/Level 18.png", fs::path(keep) / "import-level18-old.png",
                      fs::copy_options::overwrite_existing);
    }
}

// Every tile of the tilesets the export writes can be placed: the last
// unmasked and masked tiles in the layers, and sprites that no object table
// entry shows (sprites.tsx holds every sprite of the game) as objects that
// say their number.
TEST(LevelImport, EveryTilesetTileImports) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string in = dir / "in", out = dir / "game";
    ASSERT_EQ(Export({"tmx", g.Map, in, "--levels", "18"}).Status, 0);
    const std::string sprites = Text(fs::path(in) / "sprites.tsx");
    // Sprite 0, the first tile, and the last sprite: no object shows them.
    const size_t first = sprites.find(" <tile id=\"0\">\n  <image width=\"16\" height=\"3\" ");
    ASSERT_NE(first, std::string::npos) << sprites.substr(0, 400);
    const size_t last = sprites.rfind(" <tile id=\"");
    ASSERT_EQ(sprites.substr(last, 50).find("<properties>"), std::string::npos);
    const int lastId = std::stoi(sprites.substr(last + 11));
    const size_t size = sprites.find("height=\"", sprites.find("<image", last)) + 8;
    const int lastHeight = std::stoi(sprites.substr(size));

    const fs::path file = fs::path(in) / "Level 18.tmx";
    std::string tmx = Text(file);
    ASSERT_NE(tmx.find("<tileset firstgid=\"1297\" source=\"masked.tsx\"/>\n <tileset firstgid=\"4213\""),
              std::string::npos);
    // Background cell (0, 0): the last unmasked tile; foreground cell (0, 0): the last masked one.
    const std::string csv = "<data encoding=\"csv\">\n";
    const size_t background = tmx.find(csv) + csv.size();
    tmx.replace(background, tmx.find(',', background) - background, "1296");
    const size_t foreground = tmx.find(csv, background) + csv.size();
    tmx.replace(foreground, tmx.find(',', foreground) - foreground, "4212");
    auto object = [](int id, int gid, int x, int y, int value) {
        return "  <object id=\"" + std::to_string(id) + "\" gid=\"" + std::to_string(gid) + "\" x=\"" +
               std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\">\n   <properties>\n"
               "    <property name=\"object\" type=\"int\" value=\"" +
               std::to_string(value) +
               "\"/>\n"
               "   </properties>\n  </object>\n";
    };
    // Standing on their bottom-left corners: sprite 0 (3 pixels high) on cell
    // (4, 2), the last sprite on cell (6, 2).
    tmx.replace(tmx.find(" </objectgroup>"), 0,
                object(20, 4213, 64, 32 + 3, 1) + object(21, 4213 + lastId, 96, 32 + lastHeight, 1));
    Put(file, tmx);

    TImportRun r = Export({"import", g.Map, in, out});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_NE(r.Out.find("Changed: Level 18\n"), std::string::npos) << r.Out;
    auto after = Decode(out + "/GAMEMAPS.CK4", out + "/MAPHEAD.CK4");
    ASSERT_TRUE(after[18]);
    const TLevel& now = *after[18];
    EXPECT_EQ(now.Planes[0][0], 1295);
    EXPECT_EQ(now.Planes[1][0], 2915);
    EXPECT_EQ(now.Planes[2][2 * now.Width + 4], 1);
    EXPECT_EQ(now.Planes[2][2 * now.Width + 6], 1);
}

// A level whose only edit is its name is a changed level, in either form.
TEST(LevelImport, ARenamedLevelIsWritten) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    const TLevelPtr was = Decode(g.Map, g.Maphead)[18];
    ASSERT_TRUE(was);
    ASSERT_NE(was->Name, "Renamed");
    for (const char* form : {"tmx", "json"}) {
        SCOPED_TRACE(form);
        TTempDir dir;
        const std::string in = dir / "in", out = dir / "game";
        ASSERT_EQ(Export({form, g.Map, in, "--levels", "18"}).Status, 0);
        const fs::path file = fs::path(in) / (std::string("Level 18.") + form);
        std::string text = Text(file);
        const std::string key = std::string(form) == "tmx" ? "<property name=\"name\" value=\"" : "\"name\":\"";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t from = at + key.size();
        text.replace(from, text.find('"', from) - from, "Renamed");
        Put(file, text);

        TImportRun r = Export({"import", g.Map, in, out});
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Out.find("Changed: Level 18\n"), std::string::npos) << r.Out;
        auto after = Decode(out + "/GAMEMAPS.CK4", out + "/MAPHEAD.CK4");
        ASSERT_TRUE(after[18]);
        EXPECT_EQ(after[18]->Name, "Renamed");
        EXPECT_EQ(after[18]->Planes, was->Planes);
    }
}

TEST(LevelImport, RefusalsNameTheirPlaceAndWriteNothing) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string base = dir / "tmx";
    ASSERT_EQ(Export({"tmx", g.Map, base, "--levels", "18"}).Status, 0);
    const std::string original = Text(fs::path(base) / "Level 18.tmx");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = original;
        size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    const size_t data = original.find("<data encoding=\"csv\">\n") + 22;
    auto cell0 = [&](const std::string& gid) {
        std::string t = original;
        t.replace(data, 1, gid);
        return t;
    };
    const size_t layerFrom = original.find(" <layer id=\"1\"");
    const std::string background = original.substr(layerFrom, original.find(" </layer>\n", layerFrom) + 10 - layerFrom);
    const size_t groupFrom = original.find(" <objectgroup");
    const std::string objects = original.substr(groupFrom, original.find(" </objectgroup>\n") + 16 - groupFrom);
    std::string big =
        "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"200\" height=\"200\" tilewidth=\"16\" "
        "tileheight=\"16\"></map>";
    struct TCase {
        const char* What;
        std::string Tmx;
        std::string Error;
    };
    const TCase cases[] = {
        // Without sprites.tsx the objects' ids fall in the masked tileset, the last one of the map.
        {"past the tileset", replaced("<tileset firstgid=\"4213\" source=\"sprites.tsx\"/>\n", ""),
         "Level 18.tmx: object group \"Objects\": object 1: tile id 4340 lies past the tileset masked.tsx (its tiles "
         "are 1297 to 4212)"},
        {"in no tileset", cell0("9999999"),
         "Level 18.tmx: layer \"Background\", cell (0, 0): tile id 9999999 lies past the tileset markers.tsx (its "
         "tiles are 4610 to "},
        {"masked tile in the background", cell0("1300"),
         "Level 18.tmx: layer \"Background\", cell (0, 0): tile id 1300 is a masked tile; this layer takes only "
         "unmasked tiles"},
        {"flipped", cell0("2147483649"),
         "Level 18.tmx: layer \"Background\", cell (0, 0): tile id 1 is flipped or rotated, which the game cannot "
         "show"},
        {"layer of the wrong size", replaced("name=\"Foreground\" width=\"24\"", "name=\"Foreground\" width=\"23\""),
         "Level 18.tmx: layer \"Foreground\": the data holds more than the layer's 391 cells"},
        {"missing layer", replaced("name=\"Foreground\"", "name=\"Front\""),
         "Level 18.tmx: the layer \"Foreground\" is missing"},
        {"malformed", original.substr(0, original.size() / 2), "Level 18.tmx: line "},
        {"zstd", replaced("<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zstd\">"),
         "Level 18.tmx: layer \"Background\": zstd-compressed layer data is not supported"},
        {"too large", big, "Level 18.tmx: 200 x 200 is 40000 tiles, more than the 32767 a level can hold"},
        {"object outside", replaced("x=\"32\" y=\"208\"", "x=\"32\" y=\"900\""),
         "Level 18.tmx: object group \"Objects\": object 2: it stands outside the map, on cell (2, 55)"},
        {"object without number",
         Without(replaced("type=\"Keen start, facing right\" gid=\"4219\" x=\"32\"", "x=\"32\""),
                 "<property name=\"object\" type=\"int\" value=\"1\"/>"),
         "Level 18.tmx: object group \"Objects\": object 2: it has neither a type, an object property nor a sprite or "
         "icon"},
        {"type of another game", replaced("type=\"Keen start, facing right\"", "type=\"Guard, standing, facing east\""),
         "Level 18.tmx: object group \"Objects\": object 2: its type \"Guard, standing, facing east\" is none of the "
         "game's object types (objecttypes.xml lists them)"},
        {"field a type cannot hold",
         [&] {
             std::string t = replaced("type=\"Keen start, facing right\"", "type=\"Level entrance\"");
             const std::string from = "<property name=\"object\" type=\"int\" value=\"1\"/>";
             return t.replace(t.find(from), from.size(), "<property name=\"level\" type=\"int\" value=\"300\"/>");
         }(),
         "Level 18.tmx: object group \"Objects\": object 2: its level 300 is none a Level entrance can hold (0 to "
         "255)"},
        // x = 24 cells is the first pixel past the right edge, not the start of the next row.
        {"object on the right edge", replaced(" </objectgroup>", RectangleObject(24 * 16, 0, 5) + " </objectgroup>"),
         "Level 18.tmx: object group \"Objects\": object 99: it stands outside the map, on cell (24, 0)"},
        // Only one layer of a name is read: an edit in the other would be lost.
        {"two layers of one name", replaced(" <objectgroup", background + " <objectgroup"),
         "Level 18.tmx: layer \"Background\": 2 layers have this name; merge them or rename all but one"},
        {"two object groups of one name", replaced(" <objectgroup", objects + " <objectgroup"),
         "Level 18.tmx: object group \"Objects\": 2 object groups have this name"},
        {"object below the bottom edge",
         replaced(" </objectgroup>", RectangleObject(0, 17 * 16, 5) + " </objectgroup>"),
         "Level 18.tmx: object group \"Objects\": object 99: it stands outside the map, on cell (0, 17)"},
    };
    for (const TCase& c : cases) {
        const std::string in = dir / "in", out = dir / "out";
        fs::remove_all(in);
        fs::create_directories(in);
        for (const auto& e : fs::directory_iterator(base))
            if (e.path().extension() != ".tmx") fs::copy_file(e.path(), fs::path(in) / e.path().filename());
        Put(fs::path(in) / "Level 18.tmx", c.Tmx);
        TImportRun r = Export({"import", g.Map, in, out});
        EXPECT_EQ(r.Status, 1) << c.What;
        EXPECT_NE(r.Err.find("quillmap-export import: " + c.Error), std::string::npos) << c.What << ": " << r.Err;
        EXPECT_FALSE(fs::exists(out)) << c.What;
    }

    // The game's own directory, and a level file for a level the map does not have.
    TImportRun own = Export({"import", g.Map, base, fs::path(g.Map).parent_path().string()});
    EXPECT_EQ(own.Status, 1);
    EXPECT_NE(own.Err.find("is the game's own directory; the game's files are never replaced"), std::string::npos);
    Put(fs::path(base) / "Level 55.json", "{}");
    TImportRun extra = Export({"import", g.Map, base, dir / "out2"});
    EXPECT_EQ(extra.Status, 1);
    EXPECT_NE(extra.Err.find("Level 55.json: the map file has no level 55"), std::string::npos) << extra.Err;
    EXPECT_FALSE(fs::exists(dir / "out2"));
    fs::remove(fs::path(base) / "Level 55.json");
    Put(fs::path(base) / "Level 18.json", "{\"level\":18,\"width\":1,\"height\":1,\"planes\":[[1],[2],[70000]]}");
    TImportRun both = Export({"import", g.Map, base, dir / "out3"});
    EXPECT_NE(both.Err.find("INDIR holds both Level 18.tmx and Level 18.json"), std::string::npos) << both.Err;
    fs::remove(fs::path(base) / "Level 18.tmx");
    TImportRun json = Export({"import", g.Map, base, dir / "out3"});
    EXPECT_EQ(json.Status, 1);
    EXPECT_NE(json.Err.find("Level 18.json: plane 2, cell (0, 0): 70000 is outside 0 to 65535"), std::string::npos)
        << json.Err;
    EXPECT_FALSE(fs::exists(dir / "out3"));
}

// Every file of INDIR that looks like a level file is read or named with
// the reason it is not; an INDIR that gives nothing to read is an error.
TEST(LevelImport, NothingInIndirIsPassedOverInSilence) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string base = dir / "tmx";
    ASSERT_EQ(Export({"tmx", g.Map, base, "--levels", "18"}).Status, 0);
    const std::string level = Text(fs::path(base) / "Level 18.tmx");
    struct TCase {
        const char* What;
        std::function<void(const fs::path&)> Make;  // makes INDIR's level files
        std::vector<std::string> Args;              // after MAPFILE INDIR OUTDIR
        std::string Error;
    };
    auto as = [&](const std::string& name) { return [&, name](const fs::path& in) { Put(in / name, level); }; };
    const std::string rule = "not read: level files are named 'Level n.tmx' or 'Level n.json'";
    const TCase cases[] = {
        {"upper-case extension", as("Level 18.TMX"), {}, "Level 18.TMX: " + rule},
        {"lower-case stem", as("level 18.tmx"), {}, "level 18.tmx: " + rule},
        {"leading zero", as("Level 018.tmx"), {}, "Level 018.tmx: " + rule},
        {"underscore", as("Level_18.json"), {}, "Level_18.json: " + rule},
        {"Tiled's JSON map", as("Level 18.tmj"), {}, "Level 18.tmj: " + rule},
        {"a directory of the level's name",
         [](const fs::path& in) { fs::create_directory(in / "Level 18.tmx"); },
         {},
         "Level 18.tmx: is a directory, not a file"},
        {"a FIFO of the level's name",
         [](const fs::path& in) { ASSERT_EQ(mkfifo((in / "Level 18.json").c_str(), 0600), 0); },
         {},
         "Level 18.json: is a named pipe (FIFO), not a file"},
        {"a dangling link of the level's name",
         [](const fs::path& in) { fs::create_symlink(in / "gone.tmx", in / "Level 18.tmx"); },
         {},
         "Level 18.tmx: is a link to nothing"},
        {"empty", [](const fs::path&) {}, {}, "holds no level file of the map file's levels"},
        {"only other levels chosen",
         as("Level 18.tmx"),
         {"--levels", "17"},
         "holds no level file of the levels chosen"},
        {"a level the map file lacks chosen",
         as("Level 18.tmx"),
         {"--levels", "18,99"},
         "--levels names level 99, which the map file does not have"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path in = dir / "in", out = dir / "out";
        fs::remove_all(in);
        fs::create_directories(in);
        for (const auto& e : fs::directory_iterator(base))
            if (e.path().extension() != ".tmx") fs::copy_file(e.path(), in / e.path().filename());
        c.Make(in);
        std::vector<std::string> args = {"import", g.Map, in.string(), out.string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        TImportRun r = Export(args);
        EXPECT_EQ(r.Status, 1) << r.Out;
        EXPECT_NE(r.Err.find("quillmap-export import: "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Error), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find("cannot all be decoded"), std::string::npos) << r.Err;
        EXPECT_FALSE(fs::exists(out));
    }

    // INDIR itself: missing, or a file.
    TImportRun missing = Export({"import", g.Map, dir / "nowhere", dir / "out"});
    EXPECT_NE(missing.Err.find("INDIR '" + (dir / "nowhere") + "' does not exist"), std::string::npos) << missing.Err;
    TImportRun file = Export({"import", g.Map, base + "/Level 18.tmx", dir / "out"});
    EXPECT_EQ(file.Status, 1);
    EXPECT_NE(file.Err.find("Level 18.tmx' is a file; it must be the directory of the level files"), std::string::npos)
        << file.Err;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    TImportRun pipe = Export({"import", g.Map, dir / "pipe", dir / "out"});
    EXPECT_NE(pipe.Err.find("pipe' is a named pipe (FIFO); it must be the directory of the level files"),
              std::string::npos)
        << pipe.Err;
}

// What the import is told to read, it reads as meant: a TMX in the
// encoding it declares, an object inside the last column, edits of the JSON
// objects list.
TEST(LevelImport, EditsAreReadAsMeant) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    TTempDir dir;
    const std::string in = dir / "in";
    ASSERT_EQ(Export({"tmx", g.Map, in, "--levels", "18"}).Status, 0);
    const fs::path file = fs::path(in) / "Level 18.tmx";
    std::string tmx = Text(file);
    // ISO-8859-1 as declared: the name's 0xF6 is an ö.
    tmx.replace(0, tmx.find("?>"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"");
    const std::string name = "value=\"BWB Megarocket\"";
    ASSERT_NE(tmx.find(name), std::string::npos);
    tmx.replace(tmx.find(name), name.size(), "value=\"Sch\xF6n\"");
    // The level is 24 cells (384 pixels) wide: x = 376 is inside the last
    // column, in its right half.
    tmx.replace(tmx.find(" </objectgroup>"), 0, RectangleObject(23 * 16 + 8, 0, 5));
    Put(file, tmx);
    TImportRun r = Export({"import", g.Map, in, dir / "out"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("object 99 at (376, 0) is off the grid: snapped to cell (23, 0)"), std::string::npos) << r.Err;
    auto after = Decode(dir / "out/GAMEMAPS.CK4", dir / "out/MAPHEAD.CK4");
    ASSERT_TRUE(after[18]);
    EXPECT_EQ(after[18]->Name, "Sch\xF6n");
    EXPECT_EQ(after[18]->Planes[2][23], 5);

    // Another declared encoding is named.
    Put(file, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + tmx.substr(tmx.find("?>") + 2));
    TImportRun other = Export({"import", g.Map, in, dir / "out2"});
    EXPECT_EQ(other.Status, 1);
    EXPECT_NE(other.Err.find("Level 18.tmx: the file declares the encoding \"Shift_JIS\"; save it as UTF-8"),
              std::string::npos)
        << other.Err;

    // The JSON objects list: Keen's start moved one cell right in the list
    // alone is applied.
    const std::string jsonDir = dir / "json";
    ASSERT_EQ(Export({"json", g.Map, jsonDir, "--levels", "18"}).Status, 0);
    const fs::path json = fs::path(jsonDir) / "Level 18.json";
    std::string doc = Text(json);
    const std::string keen = "{\"x\":2,\"y\":12,\"object\":1,";
    ASSERT_NE(doc.find(keen), std::string::npos) << doc.substr(doc.find("\"objects\""), 300);
    doc.replace(doc.find(keen), keen.size(), "{\"x\":3,\"y\":12,\"object\":1,");
    Put(json, doc);
    TImportRun moved = Export({"import", g.Map, jsonDir, dir / "out3"});
    ASSERT_EQ(moved.Status, 0) << moved.Err;
    EXPECT_NE(moved.Out.find("Changed: Level 18\n"), std::string::npos) << moved.Out;
    auto now = Decode(dir / "out3/GAMEMAPS.CK4", dir / "out3/MAPHEAD.CK4");
    ASSERT_TRUE(now[18]);
    EXPECT_EQ(now[18]->Planes[2][12 * 24 + 2], 0);
    EXPECT_EQ(now[18]->Planes[2][12 * 24 + 3], 1);
}

// Wolfenstein 3-D's player starts share BJ's sprite but carry different
// arrows: each facing is a tile of its own, and a tile placed without an
// object property imports as the start it shows.
TEST(LevelImport, MarkedTilesImportAsTheObjectTheyShow) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[3];
    TTempDir dir;
    const std::string in = dir / "in";
    ASSERT_EQ(Export({"tmx", g.Map, in, "--levels", "0"}).Status, 0);
    const std::string sprites = Text(fs::path(in) / "sprites.tsx");
    // The tile id of the picture `image` and the object type it has.
    auto tileOf = [&](const std::string& image) {
        const size_t at = sprites.find("source=\"" + image + "\"");
        EXPECT_NE(at, std::string::npos) << image;
        const size_t tile = sprites.rfind(" <tile id=\"", at);
        const std::string attribute = "type=\"";
        const size_t type = sprites.find(attribute, tile) + attribute.size();
        EXPECT_LT(type, at) << image;
        return std::pair{std::stoi(sprites.substr(tile + 11)), sprites.substr(type, sprites.find('"', type) - type)};
    };
    const auto [north, northType] = tileOf("sprite 408 north.png");
    const auto [west, westType] = tileOf("sprite 408 west.png");
    EXPECT_EQ(northType, "Player start, facing north");  // value 19
    EXPECT_EQ(westType, "Player start, facing west");    // value 22
    EXPECT_NE(tileOf("sprite 408 east.png").first, north);

    const fs::path file = fs::path(in) / "Level 0.tmx";
    std::string tmx = Text(file);
    const std::string sets = "<tileset firstgid=\"";
    const size_t spriteSet = tmx.rfind(sets, tmx.find("source=\"sprites.tsx\""));
    const int first = std::stoi(tmx.substr(spriteSet + sets.size()));
    // The east start on (29, 57) turned west by its tile, its type and
    // value cleared; a north start added on the empty cell beside it.
    const std::string typed = " type=\"Player start, facing east\" gid=\"";
    const size_t at = tmx.find(typed);
    ASSERT_NE(at, std::string::npos);
    tmx.replace(at, typed.size(), " gid=\"");
    const size_t gid = at + std::string(" gid=\"").size();
    tmx.replace(gid, tmx.find('"', gid) - gid, std::to_string(first + west));
    tmx = Without(tmx, "    <property name=\"object\" type=\"int\" value=\"20\"/>\n");
    tmx.replace(tmx.find(" </objectgroup>"), 0,
                "  <object id=\"900\" gid=\"" + std::to_string(first + north) + "\" x=\"480\" y=\"928\"/>\n");
    Put(file, tmx);
    TImportRun r = Export({"import", g.Map, in, dir / "out"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    auto after = Decode(dir / "out/GAMEMAPS.WL1", dir / "out/MAPHEAD.WL1");
    ASSERT_TRUE(after[0]);
    const TLevel& now = *after[0];
    EXPECT_EQ(now.Planes[1][57 * now.Width + 29], 22);
    EXPECT_EQ(now.Planes[1][57 * now.Width + 30], 19);
}

// A level file that would give a name the level cannot hold says so with the
// name made safe for a terminal: control characters escaped, cut short.
TEST(LevelImport, LongAndControlNamesAreQuotedSafely) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    const TGame g = Games()[1];
    for (const char* form : {"tmx", "json"}) {
        SCOPED_TRACE(form);
        TTempDir dir;
        const std::string in = dir / "in";
        ASSERT_EQ(Export({form, g.Map, in, "--levels", "18"}).Status, 0);
        const fs::path file = fs::path(in) / (std::string("Level 18.") + form);
        std::string text = Text(file);
        const std::string key = std::string(form) == "tmx" ? "<property name=\"name\" value=\"" : "\"name\":\"";
        const size_t from = text.find(key) + key.size();
        const std::string escape = std::string(form) == "tmx" ? "&#27;" : "\\u001b";
        text.replace(from, text.find('"', from) - from, escape + "[31m" + std::string(100000, 'A'));
        Put(file, text);
        TImportRun r = Export({"import", g.Map, in, dir / "out"});
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find("Level 18." + std::string(form) + ": the name \"\\x1B[31mAAAA"), std::string::npos)
            << r.Err.substr(0, 300);
        EXPECT_NE(r.Err.find("...\" (100005 bytes) is longer than the 16 bytes a level header holds"),
                  std::string::npos)
            << r.Err.substr(0, 300);
        EXPECT_EQ(r.Err.find('\x1B'), std::string::npos);
        EXPECT_LT(r.Err.size(), 400u);
    }
}

namespace {
// Level 18 of Keen 4 exported to in and edited by edit, imported into out:
// the decoded level, or null (the run's output in err).
TLevelPtr ImportEdited(const TTempDir& dir, const std::function<void(const fs::path&)>& edit, std::string& err) {
    const TGame g = Games()[1];
    const std::string in = dir / "in", out = dir / "game";
    EXPECT_EQ(Export({"tmx", g.Map, in, "--levels", "18"}).Status, 0);
    edit(fs::path(in) / "Level 18.tmx");
    TImportRun r = Export({"import", g.Map, in, out});
    err = r.Err;
    if (r.Status != 0) return nullptr;
    return Decode(out + "/GAMEMAPS.CK4", out + "/MAPHEAD.CK4")[18];
}

std::string Appended(std::string tmx, const std::string& objects) {
    return tmx.replace(tmx.find(" </objectgroup>"), 0, objects);
}
}  // namespace

// Objects by their type: a type picked from the object types gives its value
// whatever the object property copied with the object says (a warning names
// the stale one); an encoded type takes its fields, else an object property
// that is one of its values, else its first value; an icon without type or
// property is the number of its masked tile; a point stands on the cell
// under it. A retyped object whose tile shows another object is also named.
TEST(LevelImport, ObjectsImportByTheirType) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    struct TCase {
        const char* What;
        std::string Object;  // appended to the object group, or "" to retype the stunner
        int x, y;
        uint16_t value;
        std::string Warning;
        std::string TileWarning = "";
    };
    auto rect = [](const std::string& type, int x, int y, const std::string& properties) {
        return "  <object id=\"900\" type=\"" + type + "\" x=\"" + std::to_string(16 * x) + "\" y=\"" +
               std::to_string(16 * y) + "\" width=\"16\" height=\"16\">\n   <properties>\n" + properties +
               "   </properties>\n  </object>\n";
    };
    auto prop = [](const char* name, int value) {
        return std::string("    <property name=\"") + name + "\" type=\"int\" value=\"" + std::to_string(value) +
               "\"/>\n";
    };
    const TCase cases[] = {
        {"point with a type only",
         "  <object id=\"900\" type=\"Red gem\" x=\"37\" y=\"41\">\n   <point/>\n  </object>\n", 2, 2, 57, ""},
        {"stale object property", rect("Red gem", 2, 2, prop("object", 60)), 2, 2, 57,
         "object 900: its object property 60 is no Red gem; the type's value 57 is taken"},
        {"door target by its fields", rect("Door target", 5, 2, prop("x", 12) + prop("y", 5)), 5, 2, 0x0C05, ""},
        {"door target, one field and the object property",
         rect("Door target", 5, 2, prop("object", 0x0C05) + prop("y", 7)), 5, 2, 0x0C07,
         ""},  // the property is a door target: the edited field gives the value, no warning
        {"entrance by its object property", rect("Level entrance", 5, 2, prop("object", 0xC005)), 5, 2, 0xC005, ""},
        {"entrance of no fields", rect("Level entrance", 5, 2, ""), 5, 2, 0xC001, ""},
        {"icon alone", "  <object id=\"900\" gid=\"" + std::to_string(1297 + 25) + "\" x=\"112\" y=\"64\"/>\n", 7, 3,
         25, ""},
        {"retyped object", "", 0, 0, 64,
         "object 1: its object property 34 is no Jawbreaker (1000 points); the type's value 64 is taken",
         "object 1: its tile shows object 34, not a Jawbreaker (1000 points); the type's value 64 is taken"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        std::string err;
        int x = c.x, y = c.y;
        const TLevelPtr level = ImportEdited(
            dir,
            [&](const fs::path& file) {
                std::string tmx = Text(file);
                if (c.Object.empty()) {
                    // The stunner of object 1, retyped: its properties stay as they were.
                    const std::string from = "type=\"Neural stunner (when low on shots)\"";
                    ASSERT_NE(tmx.find(from), std::string::npos);
                    tmx.replace(tmx.find(from), from.size(), "type=\"Jawbreaker (1000 points)\"");
                    const TLevelPtr was = Decode(Games()[1].Map, Games()[1].Maphead)[18];
                    ASSERT_TRUE(was);
                    const auto& plane = was->Planes[2];
                    const size_t at = std::find(plane.begin(), plane.end(), 34) - plane.begin();
                    ASSERT_LT(at, plane.size());
                    x = static_cast<int>(at % was->Width), y = static_cast<int>(at / was->Width);
                } else {
                    tmx = Appended(tmx, c.Object);
                }
                Put(file, tmx);
            },
            err);
        ASSERT_TRUE(level) << err;
        EXPECT_EQ(level->Planes[2][static_cast<size_t>(y) * level->Width + x], c.value);
        if (c.Warning.empty()) {
            EXPECT_EQ(err.find("warning"), std::string::npos) << err;
        } else {
            EXPECT_NE(err.find(c.Warning), std::string::npos) << err;
        }
        if (!c.TileWarning.empty()) {
            EXPECT_NE(err.find(c.TileWarning), std::string::npos) << err;
        }
    }
}

// A map as Tiled 1.8 saves it after a user placed objects by picking only
// their type from the export's object types (a point and rectangles, no
// property), or by dragging a sprite tile (196, the poison slug's) alone:
// Tiled itself, opening the export's project, resolves each to its value
// (the tile by its type), no object of the map shows a property of its
// sprite tile beside its own, and the import gives the same values.
TEST(LevelImport, ObjectsPlacedInTiledByTypeImport) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    if (std::system("command -v tiled > /dev/null 2>&1") != 0) GTEST_SKIP() << "Tiled is not installed";
    TTempDir dir;
    std::string err;
    const TLevelPtr level = ImportEdited(
        dir,
        [&](const fs::path& file) {
            const std::string command =
                "python3 '" + std::string(QUILLMAP_TEST_DIR) + "/tiled_types.py' '" + file.parent_path().string() +
                "' 'Level 18.tmx' '2,2,Red gem,57' " +
                "'5,2,Door target,256' '7,3,Level entrance,49153' '9,3,#196:Poison slug,22' > '" + (dir / "tiled.txt") +
                "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << Text(dir / "tiled.txt");
        },
        err);
    ASSERT_TRUE(level) << err;
    const auto at = [&](int x, int y) { return level->Planes[2][static_cast<size_t>(y) * level->Width + x]; };
    EXPECT_EQ(at(2, 2), 57);
    EXPECT_EQ(at(5, 2), 256);
    EXPECT_EQ(at(7, 3), 0xC001);
    EXPECT_EQ(at(9, 3), 22);
}

// A door target edited to a cell outside its level is refused by name and
// nothing is written; the last column and row are taken.
TEST(LevelImport, DoorTargetsOutsideTheLevelAreRefused) {
    QUILL_NEEDS_DATA("cat3d", "kdreams", "keen4", "keen4-files", "wolf3d");
    const TLevelPtr was = Decode(Games()[1].Map, Games()[1].Maphead)[18];
    ASSERT_TRUE(was);
    const int w = was->Width, h = was->Height;
    auto door = [](int x, int y) {
        return "  <object id=\"900\" type=\"Door target\" x=\"80\" y=\"32\" width=\"16\" height=\"16\">\n"
               "   <properties>\n    <property name=\"x\" type=\"int\" value=\"" +
               std::to_string(x) + "\"/>\n    <property name=\"y\" type=\"int\" value=\"" + std::to_string(y) +
               "\"/>\n   </properties>\n  </object>\n";
    };
    const struct {
        int x, y;
        std::string Error;  // "" when taken
    } cases[] = {
        {w - 1, h - 1, ""},
        {w, 0, "Level 18.tmx: the Door target on cell (5, 2) has x " + std::to_string(w) + ", outside the level"},
        {1, h, "Level 18.tmx: the Door target on cell (5, 2) has y " + std::to_string(h) + ", outside the level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        TTempDir dir;
        std::string err;
        const TLevelPtr level = ImportEdited(
            dir, [&](const fs::path& file) { Put(file, Appended(Text(file), door(c.x, c.y))); }, err);
        if (c.Error.empty()) {
            ASSERT_TRUE(level) << err;
            EXPECT_EQ(level->Planes[2][2 * static_cast<size_t>(level->Width) + 5], (c.x << 8) | c.y);
        } else {
            EXPECT_FALSE(level);
            EXPECT_NE(err.find(c.Error), std::string::npos) << err;
            EXPECT_FALSE(fs::exists(dir / "game"));
        }
    }
}

// Two objects on one cell: the plane holds one value a cell, so the second
// is refused, naming both, rather than one of them lost.
TEST(LevelImport, TwoObjectsOnOneCellAreRefused) {
    QUILL_NEEDS_DATA("cat3d", "kdreams", "keen4", "keen4-files", "wolf3d");
    TTempDir dir;
    std::string err;
    auto gem = [](int id) {
        return "  <object id=\"" + std::to_string(id) +
               "\" type=\"Red gem\" x=\"32\" y=\"32\" width=\"16\" height=\"16\"/>\n";
    };
    const TLevelPtr level = ImportEdited(
        dir, [&](const fs::path& file) { Put(file, Appended(Text(file), gem(900) + gem(901))); }, err);
    EXPECT_FALSE(level);
    EXPECT_NE(err.find("objects 900 and 901 both stand on cell (2, 2)"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "game"));
}
