/*
 * Builds Tiled's XML text in strings and leaves writing it to disk to the caller. The TSX
 * functions number the tiles of each tileset, and LevelTmx places those numbers in the map's
 * global id space by the FirstGid methods of TTiledTilesets. Both sides must therefore be given
 * the same sprites, markers and tile counts, or a map shows the wrong pictures. Within LevelTmx
 * the objects are put together first, because the map element at the top needs the next free
 * object id.
 */
#include "tiled/tiled_map.h"

#include <algorithm>

#include "scene/cell_shows.h"
#include "scene/output_level_name.h"
#include "tiled/tile_properties.h"
#include "tiled/xml_text.h"

namespace {
const char* const kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* const kVersions = "version=\"1.10\" tiledversion=\"1.10.2\"";

// The leading space lets calls be chained straight after a tag name or another attribute.
std::string Attr(const char* name, int64_t value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}
// The value passes through XmlText because labels, level names and file names may hold characters
// that XML reserves. The attribute's name is written as it stands, so pass only fixed names.
std::string Attr(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + XmlText(value) + "\"";
}

// One layer's CSV rows: gid(value) for each cell.
template <typename Gid>
std::string CsvLayer(int id, const char* name, const TLevel& level, const std::vector<uint16_t>& plane, Gid gid) {
    // The plane must hold at least Width * Height values, as nothing here checks it; LevelTmx gets
    // its planes from planeOf, which does.
    std::string out = " <layer" + Attr("id", id) + Attr("name", std::string(name)) + Attr("width", level.Width) +
                      Attr("height", level.Height) + ">\n  <data encoding=\"csv\">\n";
    for (int32_t y = 0; y < level.Height; ++y) {
        for (int32_t x = 0; x < level.Width; ++x) {
            // The row offset is worked out in size_t, so a large level does not overflow int32_t.
            out += std::to_string(gid(plane[static_cast<size_t>(y) * level.Width + x]));
            // A comma follows each cell but the last of the whole layer, so a row's last value has
            // one too: a 2 x 2 layer reads "1,2," and then "3,4".
            if (x + 1 < level.Width || y + 1 < level.Height) out += ',';
        }
        out += '\n';
    }
    return out + "  </data>\n </layer>\n";
}
}  // namespace

std::string TilesetTsx(const std::string& name, const std::string& image, int32_t count, const TTileInfo* info,
                       TTileInfoTiles tiles) {
    // A set smaller than one row gets an image only as wide as its tiles. TilesetGrid in
    // tileset_files.cpp lays out the picture by the same rule, and the two must change together.
    const int32_t columns = std::min(count, kTilesetColumns);
    // Rounds up to whole rows: 40 tiles at 18 columns give (40 + 17) / 18 = 3 rows, an image of
    // 288 x 48. A count of 0 gives 0 columns, and the test avoids dividing by it.
    const int32_t rows = columns > 0 ? (count + columns - 1) / columns : 0;
    std::string out = std::string(kXmlHeader) + "<tileset " + kVersions + Attr("name", name) + Attr("tilewidth", 16) +
                      Attr("tileheight", 16) + Attr("tilecount", count) + Attr("columns", columns) + ">\n" +
                      (info && HasTileInfoPlanes(*info, tiles) ? TilesetMarkerXml() : std::string()) + " <image" +
                      Attr("source", image) + Attr("width", 16 * columns) + Attr("height", 16 * rows) + "/>\n";
    // Written under the same condition as TilesetMarkerXml above, so a tileset has both the marker
    // and the tile properties or neither.
    if (info && HasTileInfoPlanes(*info, tiles)) out += TileInfoTilesXml(*info, tiles, count);
    return out + "</tileset>\n";
}

// A binary search, so Sprites must be sorted by increasing Id. The pointer leads into Sprites and
// is good only until that vector changes.
const TTiledSprite* TTiledTilesets::SpriteTile(int32_t id) const {
    auto it =
        std::lower_bound(Sprites.begin(), Sprites.end(), id, [](const TTiledSprite& s, int32_t v) { return s.Id < v; });
    // Ids may have gaps, and lower_bound then stops at the next greater one: with ids 3 and 7,
    // asking for 5 finds 7, which the comparison turns into null.
    return it != Sprites.end() && it->Id == id ? &*it : nullptr;
}

std::string SpriteTilesetTsx(const std::vector<TTiledSprite>& sprites) {
    // The tileset's tile size is that of its widest and its tallest picture; starting from 1 keeps
    // it above zero for an empty list.
    int32_t w = 1, h = 1;
    for (const auto& s : sprites) {
        w = std::max(w, s.Width);
        h = std::max(h, s.Height);
    }
    // Zero columns is how Tiled marks a collection of separate images. The tile count is the
    // number of pictures, which may be less than the highest id plus one.
    std::string out = std::string(kXmlHeader) + "<tileset " + kVersions + Attr("name", std::string("sprites")) +
                      Attr("tilewidth", w) + Attr("tileheight", h) +
                      Attr("tilecount", static_cast<int64_t>(sprites.size())) + Attr("columns", 0) +
                      ">\n <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (const TTiledSprite& s : sprites) {
        // The id is written out and not counted, since LevelTmx adds this same id to the first
        // sprite gid.
        out += " <tile" + Attr("id", s.Id) + (s.Type.empty() ? std::string() : Attr("type", s.Type)) + ">\n";
        out +=
            "  <image" + Attr("width", s.Width) + Attr("height", s.Height) + Attr("source", s.Image) + "/>\n </tile>\n";
    }
    return out + "</tileset>\n";
}

// A label's position in Markers is its tile id, the same numbering that MarkerTilesetTsx writes.
// Reordering the list changes the meaning of maps already exported.
int32_t TTiledTilesets::MarkerTile(const std::string& label) const {
    auto it = std::find(Markers.begin(), Markers.end(), label);
    return it == Markers.end() ? -1 : static_cast<int32_t>(it - Markers.begin());
}

std::string MarkerTilesetTsx(const std::vector<std::string>& labels) {
    std::string out = std::string(kXmlHeader) + "<tileset " + kVersions + Attr("name", std::string("markers")) +
                      Attr("tilewidth", 16) + Attr("tileheight", 16) +
                      Attr("tilecount", static_cast<int64_t>(labels.size())) + Attr("columns", 0) +
                      ">\n <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto id = static_cast<int32_t>(i);
        // The picture's file name comes from the same id, which WriteTilesets also uses when it
        // saves the pictures.
        out += " <tile" + Attr("id", id) + ">\n  <properties>\n   <property name=\"label\"" + Attr("value", labels[i]) +
               "/>\n  </properties>\n  <image" + Attr("width", 16) + Attr("height", 16) +
               Attr("source", MarkerImageName(id)) + "/>\n </tile>\n";
    }
    return out + "</tileset>\n";
}

// Value 0 is a real tile here, hence the 1 added: with 100 unmasked tiles, 0 gives gid 1, 99 gives
// 100, and 100 gives the empty cell.
uint32_t BackgroundGid(uint16_t value, const TTiledTilesets& sets) {
    return value < sets.UnmaskedCount ? 1u + value : 0u;
}

// With 100 unmasked tiles the masked ones start at gid 101, so value 5 gives 106. The masked tile
// 0 cannot be reached from this layer.
uint32_t ForegroundGid(uint16_t value, const TTiledTilesets& sets) {
    return value != 0 && value < sets.MaskedCount ? static_cast<uint32_t>(sets.MaskedFirstGid()) + value : 0u;
}

std::string LevelTmx(const TLevel& level, const TTiledTilesets& sets, const std::vector<TSceneObject>& list) {
    const size_t cells = static_cast<size_t>(level.Width) * level.Height;
    std::string objects;
    // One count runs over the cells' objects and the pictures alike. After the loop it is one past
    // the last id used, which is what nextobjectid must say.
    int32_t nextObject = 1;
    const TPlaneRoles& roles = sets.Roles;
    // An empty plane that outlives the call, so that planeOf can return a reference in the failing
    // case too.
    static const std::vector<uint16_t> kNone;
    // A role without a plane, a plane the level does not have and a plane shorter than the level
    // all come back empty. The layers below are left out on that, so CsvLayer does not read past
    // the end.
    auto planeOf = [&](TPlaneRole role) -> const std::vector<uint16_t>& {
        const int32_t p = roles.PlaneOf(role);
        return p >= 0 && static_cast<size_t>(p) < level.Planes.size() &&
                       level.Planes[static_cast<size_t>(p)].size() >= cells
                   ? level.Planes[static_cast<size_t>(p)]
                   : kNone;
    };
    // The cells' objects first, then the sprites (see LevelTmx's comment).
    std::string sprites;
    // Ids follow the order of the list, while the text is split over two strings; the ids in the
    // finished group therefore need not rise from one object to the next.
    for (const TSceneObject& o : list) {
        const int32_t x = 16 * o.X, y = 16 * o.Y;
        std::string open = "  <object" + Attr("id", nextObject++) +
                           Attr("name", o.Name.empty() ? "Unknown value " + std::to_string(o.Value) : o.Name);
        if (!o.Type.empty()) open += Attr("type", o.Type);
        std::string properties = "    <property name=\"object\" type=\"int\"" + Attr("value", o.Value) + "/>\n";
        for (const auto& [field, value] : o.Fields)
            properties += "    <property" + Attr("name", field) + " type=\"int\"" + Attr("value", value) + "/>\n";
        // Looked up for each labelled object but used only when neither a sprite tile nor an icon
        // applies.
        const int32_t marker = o.Label.empty() ? -1 : sets.MarkerTile(o.Label);
        std::string* into = &objects;
        // A key without a tile in the set falls through to the icon or the marker. For a tile, y
        // is the bottom edge: in cell row 2, with DY -16 and a height of 32, it is 32 - 16 + 32 =
        // 48.
        if (const TTiledSprite* s = o.Key >= 0 ? sets.SpriteTile(o.Key) : nullptr) {
            // A tile object stands on its bottom-left corner.
            open += Attr("gid", sets.SpriteFirstGid() + s->Id) + Attr("x", x + o.DX) + Attr("y", y + o.DY + s->Height) +
                    Attr("width", s->Width) + Attr("height", s->Height);
            if (o.Sprite >= 0)
                properties += "    <property name=\"sprite\" type=\"int\"" + Attr("value", o.Sprite) + "/>\n";
            if (o.Picture >= 0)
                properties += "    <property name=\"picture\" type=\"int\"" + Attr("value", o.Picture) + "/>\n";
            into = &sprites;
        } else if (o.Value < kIconObjectLimit && o.Value < sets.MaskedCount) {
            // The icon the level images draw: the masked tile of its number.
            open += Attr("gid", sets.MaskedFirstGid() + o.Value) + Attr("x", x) + Attr("y", y + 16) +
                    Attr("width", 16) + Attr("height", 16);
        } else if (marker >= 0) {
            // The marker is a tile object as well, so y + 16 puts its bottom edge on the cell's;
            // the plain rectangle below is placed by its top-left corner and takes y itself.
            open += Attr("gid", sets.MarkerFirstGid() + marker) + Attr("x", x) + Attr("y", y + 16) + Attr("width", 16) +
                    Attr("height", 16);
        } else {
            // A value nobody knows: the level pictures show nothing for it.
            open += Attr("x", x) + Attr("y", y) + Attr("width", 16) + Attr("height", 16) + Attr("visible", 0);
        }
        *into += open + ">\n   <properties>\n" + properties + "   </properties>\n  </object>\n";
    }
    // Objects later in the group are drawn over earlier ones, so the pictures have to be appended
    // last.
    objects += sprites;

    // The layers and the object group below have the fixed ids 1 to 3, which makes 4 the next free
    // layer id; a new layer must raise it.
    std::string out = std::string(kXmlHeader) + "<map " + kVersions +
                      " orientation=\"orthogonal\" renderorder=\"right-down\"" + Attr("width", level.Width) +
                      Attr("height", level.Height) + Attr("tilewidth", 16) + Attr("tileheight", 16) +
                      " infinite=\"0\"" + Attr("nextlayerid", 4) + Attr("nextobjectid", nextObject) + ">\n";
    out += " <properties>\n  <property name=\"name\"" + Attr("value", OutputLevelName(level.Name)) + "/>\n";
    if (const auto raw = RawLevelName(level.Name))
        out += "  <property name=\"raw_name\"" + Attr("value", *raw) + "/>\n";
    // Tiled 1.8 reads object types (and the project's commands) only from the
    // project that is open: not from a map opened alone, nor from a project
    // named on its command line.
    if (sets.ObjectTypes)
        out += "  <property name=\"object types\"" +
               Attr("value", "open " + std::string(kTiledProjectFile) +
                                 " with Project > Open Project... to pick the game's object types (" +
                                 kObjectTypesFile + ") and to play the map from its commands (File > Commands)") +
               "/>\n";
    out += " </properties>\n";
    // A tileset without tiles is left out, and its count of zero leaves the following first gids
    // unmoved. The first gid of 1 matches the 1 that BackgroundGid adds.
    if (sets.UnmaskedCount > 0)
        out += " <tileset firstgid=\"1\"" + Attr("source", std::string(kUnmaskedTileset)) + "/>\n";
    if (sets.MaskedCount > 0)
        out += " <tileset" + Attr("firstgid", sets.MaskedFirstGid()) + Attr("source", std::string(kMaskedTileset)) +
               "/>\n";
    if (!sets.Sprites.empty())
        out += " <tileset" + Attr("firstgid", sets.SpriteFirstGid()) + Attr("source", std::string(kSpriteTileset)) +
               "/>\n";
    // Sprite ids may have gaps, so the markers start after the highest id and not after the number
    // of sprites: 100 unmasked and 50 masked tiles and sprites 0, 7 and 20 give the first gids 1,
    // 101, 151 and 172.
    if (!sets.Markers.empty())
        out += " <tileset" + Attr("firstgid", sets.MarkerFirstGid()) + Attr("source", std::string(kMarkerTileset)) +
               "/>\n";
    if (!planeOf(TPlaneRole::Background).empty())
        out += CsvLayer(1, roles.NameOf(TPlaneRole::Background).c_str(), level, planeOf(TPlaneRole::Background),
                        [&](uint16_t b) { return BackgroundGid(b, sets); });
    if (!planeOf(TPlaneRole::Foreground).empty())
        out += CsvLayer(2, roles.NameOf(TPlaneRole::Foreground).c_str(), level, planeOf(TPlaneRole::Foreground),
                        [&](uint16_t f) { return ForegroundGid(f, sets); });
    // Drawn in the order written (row by row), as the level images paste
    // them, not sorted by their bottom edges.
    out += " <objectgroup id=\"3\"" + Attr("name", roles.NameOf(TPlaneRole::Objects)) + " draworder=\"index\">\n" +
           objects + " </objectgroup>\n";
    return out + "</map>\n";
}
