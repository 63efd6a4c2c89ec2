#include "abyss_game.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "config/ini.h"
#include "demo_writers.h"
#include "graph_builders.h"
#include "graphics/font_encode.h"
#include "graphics/planar_encode.h"
#include "lzexe_packer.h"
#include "maps/map_writer.h"
#include "platform/fs.h"
#include "test_support.h"

namespace {
using TBytes = std::vector<uint8_t>;

// GFXE_ABS.H: 626 chunks; tables in 0-2, a font in 3, pictures from 4, the masked picture and the sprite after
// them, then the tiles and the level texts from 605.
constexpr int32_t kChunks = 626;
constexpr int32_t kPicStart = 4, kPicCount = 309, kLevelTexts = 605;
constexpr uint8_t kBackground = 5;  // the colour the game leaves out of its pictures

// Where the built executable keeps its headers when the section names no
// positions (the shipped one leaves them to the scan): the map header and
// its TileInfo after the graphics header in the data segment, the
// dictionary among the far data near the end, as KEEN4E.EXE, built with the
// same libraries, keeps them.
const std::pair<const char*, int32_t> kBuiltPositions[] = {
    {"xgahead_pos", 171008}, {"maphead_pos", 172889}, {"tileinfo_pos", 173291}, {"xgadict_pos", 195584}};

// A position of the section, else the built game's own.
int32_t Position(TIniParser& ini, const std::string& section, const std::string& key) {
    for (const auto& [name, pos] : kBuiltPositions)
        if (key == name) return ini.GetInt(section, key, pos);
    throw std::logic_error("no position " + key);
}

int32_t Need(TIniParser& ini, const std::string& section, const std::string& key) {
    const int32_t v = ini.GetInt(section, key, -1);
    if (v < 0) throw std::logic_error("the section " + section + " has no " + key);
    return v;
}

TBytes Planar(int32_t width, int32_t height, bool masked, const TBytes& pixels) {
    TPlanarShape shape;
    shape.RowWidth = width / 8;
    shape.height = height;
    shape.Masked = masked;
    TBytes out = EncodePlanar(shape, pixels);
    if (out.empty()) throw std::logic_error("a picture of the wrong size");
    return out;
}

// A picture of the table: the background colour around a diamond whose
// colour and size tell the pictures apart.
TBytes ActorPicture(int32_t picture) {
    TBytes pixels(64 * 64, kBackground);
    const int radius = 8 + picture % 24;
    const uint8_t colour = static_cast<uint8_t>(picture % 15 == kBackground ? 15 : picture % 15);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (std::abs(x - 32) + std::abs(y - 32) < radius) pixels[static_cast<size_t>(y * 64 + x)] = colour;
    return Planar(64, 64, false, pixels);
}

// Square tiles of one colour each, tile t of colour t mod 16 (masked ones
// transparent on their left half).
TBytes Tiles(int32_t first, int32_t count, int32_t size, bool masked) {
    TBytes out;
    for (int32_t t = first; t < first + count; ++t) {
        TBytes pixels(static_cast<size_t>(size * size), static_cast<uint8_t>(t % 16));
        if (masked)
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size / 2; ++x) pixels[static_cast<size_t>(y * size + x)] |= 0x10;
        TBytes one = Planar(size, size, masked, pixels);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

void Put(TBytes& image, int64_t pos, const TBytes& bytes) {
    if (pos < kPackedImageStart ||
        pos - kPackedImageStart + static_cast<int64_t>(bytes.size()) > static_cast<int64_t>(image.size()))
        throw std::logic_error("a header outside the executable");
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(pos - kPackedImageStart));
}
}  // namespace

TAbyssGame BuildAbyssGame(const std::string& iniPath, const std::string& section, int64_t moved) {
    TIniParser ini;
    ini.LoadIniFile(TSource(iniPath), true);
    const std::string table = ini.GetString(section, "sprite_section", "");
    const int32_t maxObject = Need(ini, table, "max_object");

    // Which pictures the table shows: those are drawn whole, every other
    // picture is one byte of colour 0.
    std::vector<bool> shown(kPicCount, false);
    for (int32_t o = 0; o <= maxObject; ++o) {
        const int32_t p = ini.GetInt(table, "object" + std::to_string(o) + ".picture", -1);
        if (p >= kPicCount) throw std::logic_error("a picture beyond the archive");
        if (p >= 0) shown[static_cast<size_t>(p)] = true;
    }
    std::vector<TGraphChunk> chunks(kChunks);
    std::vector<std::pair<uint16_t, uint16_t>> sizes;
    for (int32_t p = 0; p < kPicCount; ++p) {
        sizes.emplace_back(shown[p] ? 8 : 1, shown[p] ? 64 : 1);
        chunks[static_cast<size_t>(kPicStart + p)].data =
            shown[p] ? ActorPicture(p) : Planar(8, 1, false, TBytes(8, 0));
    }
    chunks[0].data = PictureTable(sizes);
    std::array<TFontGlyph, 256> glyphs;
    for (TFontGlyph& glyph : glyphs) glyph = {8, TBytes(64, 1)};
    chunks[3].data = EncodeFontChunk(8, glyphs, GlyphEGA);
    chunks[1].data = PictureTable({{1, 1}});
    TBytes spriteTable;
    TSpriteEntry sprite;
    sprite.Width = 1;
    sprite.Height = 1;
    sprite.ClipRight = 8 * 16;
    sprite.ClipBottom = 16;
    AppendSpriteEntry(spriteTable, sprite);
    chunks[2].data = spriteTable;
    chunks[static_cast<size_t>(kPicStart + kPicCount)].data = Planar(8, 1, true, TBytes(8, 0));
    chunks[static_cast<size_t>(kPicStart + kPicCount + 1)].data = Planar(8, 1, true, TBytes(8, 0));
    const int32_t t8 = Need(ini, section, "tile_8_start"), t8m = Need(ini, section, "tile_8M_start");
    const int32_t t16 = Need(ini, section, "tile_16_start"), t16m = Need(ini, section, "tile_16M_start");
    chunks[static_cast<size_t>(t8)] = {Tiles(0, Need(ini, section, "tile_8_count"), 8, false), true};
    chunks[static_cast<size_t>(t8m)] = {Tiles(0, Need(ini, section, "tile_8M_count"), 8, true), true};
    for (int32_t i = 0; i < Need(ini, section, "tile_16_count"); ++i)
        chunks[static_cast<size_t>(t16 + i)] = {Tiles(i, 1, 16, false), true};
    for (int32_t i = 0; i < Need(ini, section, "tile_16M_count"); ++i)
        chunks[static_cast<size_t>(t16m + i)] = {Tiles(i, 1, 16, true), true};
    for (int32_t c = kLevelTexts; c < kChunks; ++c)
        chunks[static_cast<size_t>(c)].data = TBytes{'L', 'e', 'v', 'e', 'l', '\r', '\n'};
    // The games' data holds every byte value, none of them most of it: their
    // dictionaries are whole trees of 256 leaves whose root has two inner
    // nodes, which is what the executable scan looks for. Three level texts
    // of an even mix of bytes give this archive the same (the pictures and
    // tiles alone are mostly bytes 0 and 255).
    uint32_t mix = 12345;
    for (int32_t c = kLevelTexts; c < kLevelTexts + 3; ++c)
        for (int i = 0; i < 50000; ++i) {
            mix = mix * 1103515245u + 12345u;
            chunks[static_cast<size_t>(c)].data->push_back(static_cast<uint8_t>(mix >> 16));
        }
    const TGraphArchiveFiles archive = BuildGraphArchive(chunks);

    // One level: a wall around the room, and inside it every value of the
    // table in order, then one value the game does not read (72) and one
    // with a high-byte code (an exploding wall, on the wall itself).
    TAbyssGame g;
    g.Width = 16;
    g.Height = 10;
    const size_t cells = size_t{g.Width} * g.Height;
    TLevel level;
    level.Width = g.Width;
    level.Height = g.Height;
    level.Name = "Synthetic Crypt";
    level.Planes[0].assign(cells, 0);
    g.Objects.assign(cells, 0);
    for (uint16_t y = 0; y < g.Height; ++y)
        for (uint16_t x = 0; x < g.Width; ++x)
            if (x == 0 || y == 0 || x + 1 == g.Width || y + 1 == g.Height) level.Planes[0][size_t{y} * g.Width + x] = 1;
    std::vector<uint16_t> values;
    for (int32_t o = 1; o <= maxObject; ++o) values.push_back(static_cast<uint16_t>(o));
    values.push_back(static_cast<uint16_t>(maxObject + 1));
    size_t next = 0;
    for (uint16_t y = 1; y + 1 < g.Height && next < values.size(); ++y)
        for (uint16_t x = 1; x + 1 < g.Width && next < values.size(); ++x)
            g.Objects[size_t{y} * g.Width + x] = values[next++];
    if (next < values.size()) throw std::logic_error("the room is too small for the table");
    g.Objects[1] = 0xFC00;
    level.Planes[2] = g.Objects;
    TMapSetFiles maps = BuildMapSet({level}, 0xABCD, TMapEncoding::Carmack).value();

    g.Head = archive.Head;
    g.Dict = archive.Dict;
    g.Dict.resize(1024, 0);  // the nodes and the 4 bytes the games keep after them
    g.Maphead = maps.Maphead;
    // TileInfo: the walls' animation steps, one byte for each of the 216
    // unmasked tiles as in Catacomb 3-D.
    g.TileInfo.assign(static_cast<size_t>(ini.GetInt(section, "tileinfo_siz", 216)), 0);
    g.HeadPos = Position(ini, section, "xgahead_pos") + moved;
    g.DictPos = Position(ini, section, "xgadict_pos") + moved;
    g.MapheadPos = Position(ini, section, "maphead_pos") + moved;
    g.TileInfoPos = Position(ini, section, "tileinfo_pos") + moved;
    for (const auto& [key, size] :
         {std::pair{"xgahead_siz", g.Head.size()}, {"maphead_siz", g.Maphead.size()}, {"xgadict_siz", g.Dict.size()}})
        if (ini.GetInt(section, key, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
            throw std::logic_error("the built headers do not have the sizes of " + section);

    // The executable of the size its kind section names: no-operation bytes
    // around the headers.
    std::string size;
    for (const auto& [key, value] : ini.SectionMap->at("E.ABS"))
        if (UpperCase(value) == UpperCase(section)) size = key;
    g.UnpackedSize = std::stoll(size);
    TBytes image(static_cast<size_t>(g.UnpackedSize - kPackedImageStart), 0x90);
    Put(image, g.HeadPos, g.Head);
    Put(image, g.MapheadPos, g.Maphead);
    Put(image, g.TileInfoPos, g.TileInfo);
    Put(image, g.DictPos, g.Dict);

    g.Files.push_back({"GAMEMAPS.ABS", std::move(maps.Gamemaps)});
    g.Files.push_back({"EGAGRAPH.ABS", archive.Graph});
    g.Files.push_back({"CATABYSS.EXE", PackLzexeLiterals(image)});
    return g;
}

bool WriteAbyssGame(const TAbyssGame& game, const std::string& dir) {
    if (!CreateDirectories(dir)) return false;
    for (const TDemoFile& f : game.Files) {
        WriteFileBytes(dir + "/" + f.Name, f.Bytes);
        if (FileSize(dir + "/" + f.Name) != static_cast<int64_t>(f.Bytes.size())) return false;
    }
    return true;
}
