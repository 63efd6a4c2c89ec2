/*
 * Turns TMX and TSX bytes into the plain structures of a Tiled map and refuses input it cannot
 * represent, with a message that says where the fault lies. The XML is checked and parsed by Root,
 * then ParseMap reads the tilesets, sorts them and walks the layers. Faults travel as a TRefusal
 * exception up to ParseTsx or ParseMap, which turn it into a failed outcome. A TTiledReadState
 * carries the remaining cell allowance and the parsed TSX files, so one state can serve several
 * maps of an import.
 */
#include "tiled/tmx_reader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>

#include "platform/fs.h"
#include "platform/stream.h"
#include "tiled/layer_data.h"
#include "tiled/xml_bounds.h"
#include "base/latin1.h"
#include "streams/quoted_text.h"
#include "tiled/xml_encoding.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// The first match wins when a name occurs twice. The pointer leads into the given vector and is
// good only as long as that is unchanged.
const TTiledProperty* FindProperty(const std::vector<TTiledProperty>& properties, const std::string& name) {
    for (const auto& p : properties)
        if (p.Name == name) return &p;
    return nullptr;
}

// Layers inside groups are found too, since ReadLayers puts them all in one list in document
// order; of several with the same name the first is returned.
const TTiledLayer* TTiledMap::FindLayer(const std::string& name) const {
    for (const auto& l : Layers)
        if (l.Name == name) return &l;
    return nullptr;
}

// Needs Tilesets sorted by FirstGid, which ParseMap sees to. Strip Tiled's flip bits from the gid
// first: with one set, it exceeds every first gid and lands in the last tileset.
const TTiledTileset* TTiledMap::TilesetOfGid(uint32_t gid) const {
    // The last tileset that starts at or before gid.
    auto after = std::upper_bound(Tilesets.begin(), Tilesets.end(), int64_t{gid},
                                  [](int64_t g, const TTiledTileset& t) { return g < t.FirstGid; });
    // With tilesets starting at 1 and 101, gid 100 gives the first and 0 gives null. The tile
    // count is not looked at, so a gid past a tileset's last tile still returns that tileset.
    return after == Tilesets.begin() ? nullptr : &*(after - 1);
}

const TTiledObjectGroup* TTiledMap::FindObjectGroup(const std::string& name) const {
    for (const auto& g : ObjectGroups)
        if (g.Name == name) return &g;
    return nullptr;
}

namespace {

// Thrown inside this file only, caught at the entry points: a reading step
// deep in the tree states its fault where it finds it.
struct TRefusal {
    // The whole message, with the file's name in it; it becomes the outcome's error unchanged.
    std::string What;
};

// Call it only below the try blocks of ParseTsx and ParseMap, which catch the exception. Since it
// does not return, the code after a failed check can rely on that check.
[[noreturn]] void Refuse(std::string what) { throw TRefusal{std::move(what)}; }

// Names and values from the file reach a terminal in the messages: quoted
// with control characters escaped and cut short.
std::string Quoted(const std::string& s) { return QuotedText(s); }

// A missing attribute and an empty one look the same here; callers that must tell them apart ask
// Attribute first.
std::string Text(const XMLElement& e, const char* attr) {
    const char* v = e.Attribute(attr);
    return v ? v : "";
}

// An integer attribute within [lo, hi]; `fallback` when absent (none: required).
int64_t Int(const XMLElement& e, const char* attr, const std::string& where, int64_t lo, int64_t hi,
            std::optional<int64_t> fallback = std::nullopt) {
    const char* v = e.Attribute(attr);
    if (!v) {
        // The fallback is returned as given, without the range check below.
        if (fallback) return *fallback;
        Refuse(where + ": the attribute " + attr + " is missing");
    }
    int64_t n = 0;
    const char* end = v + std::strlen(v);
    auto [p, ec] = std::from_chars(v, end, n);
    // The number must fill the whole attribute: "12px", "12.0", " 12" and "+12" are all refused.
    if (ec != std::errc() || p != end) Refuse(where + ": " + attr + "=" + QuotedText(v, 20) + " is not a whole number");
    // Compared as 64-bit values before any caller narrows the result, so the casts to 32 bits
    // cannot change a number when the bounds fit the target type.
    if (n < lo || n > hi)
        Refuse(where + ": " + attr + "=" + std::to_string(n) + " lies outside " + std::to_string(lo) + " to " +
               std::to_string(hi));
    return n;
}

// A missing attribute counts as 0, so an object without a width or height, such as a point, has
// size 0.
double Real(const XMLElement& e, const char* attr, const std::string& where) {
    const char* v = e.Attribute(attr);
    if (!v) return 0;
    double d = 0;
    const char* end = v + std::strlen(v);
    // from_chars also accepts "nan" and "inf". The range test below is written as a negation so
    // that a NaN, for which each comparison is false, is refused as well.
    auto [p, ec] = std::from_chars(v, end, d);
    // Positions beyond a million pixels are no level's.
    if (ec != std::errc() || p != end || !(d > -1e9 && d < 1e9))
        Refuse(where + ": " + attr + "=" + QuotedText(v, 20) + " is not a number");
    return d;
}

std::vector<TTiledProperty> Properties(const XMLElement& parent, const std::string& where) {
    std::vector<TTiledProperty> out;
    const XMLElement* list = parent.FirstChildElement("properties");
    if (!list) return out;
    // Only the direct entries of the list are read; properties nested inside a property's value
    // are not followed.
    for (const XMLElement* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        TTiledProperty prop;
        prop.Name = Text(*p, "name");
        if (prop.Name.empty()) Refuse(where + ": a property has no name");
        // Tiled leaves the type out for strings, so a missing one means "string".
        prop.Type = p->Attribute("type") ? Text(*p, "type") : "string";
        // Multi-line strings stand as the element's text.
        if (p->Attribute("value")) prop.Value = Text(*p, "value");
        else if (p->GetText()) prop.Value = p->GetText();
        out.push_back(std::move(prop));
    }
    return out;
}

// Keeps the tiles in file order with their ids and properties. Only tiles that have an element of
// their own appear, so the list may be shorter than the tile count and an id is not an index into
// it.
void ReadTiles(const XMLElement& tileset, TTiledTileset& out, const std::string& where) {
    for (const XMLElement* t = tileset.FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
        TTiledTile tile;
        tile.Id = static_cast<int32_t>(Int(*t, "id", where + ": a tile", 0, INT32_MAX));
        tile.Properties = Properties(*t, where + ": tile " + std::to_string(tile.Id));
        out.Tiles.push_back(std::move(tile));
    }
}

// Serves both a tileset embedded in a map and the root of a TSX file. FirstGid and Source belong
// to the map's reference and are filled in by ParseMap.
TTiledTileset TilesetFrom(const XMLElement& e, const std::string& where) {
    TTiledTileset t;
    t.Name = Text(e, "name");
    t.TileCount = static_cast<int32_t>(Int(e, "tilecount", where, 0, INT32_MAX, 0));
    t.Properties = Properties(e, where);
    ReadTiles(e, t, where);
    return t;
}

void ReadLayer(const XMLElement& e, const TTiledMap& map, const std::string& file, TTiledReadState& state,
               TTiledLayer& layer) {
    layer.Name = Text(e, "name");
    const std::string where = file + ": layer " + Quoted(layer.Name);
    // A layer without a size of its own takes the map's, so the map's size must be read before its
    // layers.
    layer.Width = static_cast<int32_t>(Int(e, "width", where, 1, INT32_MAX, map.Width));
    layer.Height = static_cast<int32_t>(Int(e, "height", where, 1, INT32_MAX, map.Height));
    // The product is taken in 64 bits, where two int32_t values cannot overflow it. This limit and
    // the one on the whole import are both tested before memory is set aside for the cells.
    if (int64_t{layer.Width} * layer.Height > kMaxTiledLayerCells)
        Refuse(where + ": " + std::to_string(layer.Width) + " x " + std::to_string(layer.Height) +
               " cells are more than the " + std::to_string(kMaxTiledLayerCells) + " this reader takes");
    const int64_t cells = int64_t{layer.Width} * layer.Height;
    if (cells > state.CellsLeft)
        Refuse(where + ": the layers read so far and this one hold more than the " + std::to_string(kMaxImportCells) +
               " cells one import takes in all");
    // The allowance is charged before the data is decoded and is shared by all layers read with
    // this state, those of other maps included.
    state.CellsLeft -= cells;
    const XMLElement* data = e.FirstChildElement("data");
    if (!data) Refuse(where + ": the layer has no data");
    if (data->FirstChildElement("chunk"))
        Refuse(where + ": the layer is stored in chunks (an infinite map); save the map as a finite one");
    const std::string encoding = Text(*data, "encoding");
    if (encoding.empty()) {
        // The old XML form: one <tile gid="..."/> per cell.
        layer.Gids.reserve(static_cast<size_t>(layer.Width) * static_cast<size_t>(layer.Height));
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            if (layer.Gids.size() == layer.Gids.capacity())
                Refuse(where + ": the data holds more than the layer's " + std::to_string(layer.Gids.capacity()) +
                       " cells");
            // The position is worked out for the message only: in a layer 20 cells wide, entry 45
            // is cell (5, 2).
            const size_t i = layer.Gids.size();
            const std::string cell = where + ", cell (" + std::to_string(i % static_cast<size_t>(layer.Width)) + ", " +
                                     std::to_string(i / static_cast<size_t>(layer.Width)) + ")";
            // A tile without a gid is an empty cell. The full 32-bit range is accepted because
            // Tiled keeps its flip flags in the top bits, and these stay in the stored value.
            layer.Gids.push_back(static_cast<uint32_t>(Int(*t, "gid", cell, 0, UINT32_MAX, 0)));
        }
        if (layer.Gids.size() != layer.Gids.capacity())
            Refuse(where + ": the data holds " + std::to_string(layer.Gids.size()) + " cells, the layer has " +
                   std::to_string(layer.Gids.capacity()));
        return;
    }
    // An element without text gives a null pointer, which is passed on as an empty string for the
    // decoder to judge.
    const char* text = data->GetText();
    auto gids = DecodeLayerData(encoding, Text(*data, "compression"), text ? text : "", layer.Width, layer.Height);
    if (!gids) Refuse(where + ": " + gids.error());
    layer.Gids = std::move(*gids);
}

void ReadObjectGroup(const XMLElement& e, const std::string& file, TTiledObjectGroup& group) {
    group.Name = Text(e, "name");
    const std::string groupWhere = file + ": object group " + Quoted(group.Name);
    for (const XMLElement* o = e.FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
        TTiledObject obj;
        // An object without an id gets 0, and the messages about it then say "object 0".
        obj.Id = static_cast<int32_t>(Int(*o, "id", groupWhere + ": an object", 0, INT32_MAX, 0));
        obj.Name = Text(*o, "name");
        // Tiled 1.9 wrote an object's type as "class"; 1.8 and 1.10 as "type".
        obj.Type = o->Attribute("type") ? Text(*o, "type") : Text(*o, "class");
        const std::string where = groupWhere + ": object " + std::to_string(obj.Id);
        // Read only when present, so that an object without a tile keeps the default of
        // TTiledObject::Gid.
        if (o->Attribute("gid")) obj.Gid = static_cast<uint32_t>(Int(*o, "gid", where, 0, UINT32_MAX));
        obj.X = Real(*o, "x", where);
        obj.Y = Real(*o, "y", where);
        obj.Width = Real(*o, "width", where);
        obj.Height = Real(*o, "height", where);
        // Only the template's name is recorded; the values the template would supply are not
        // merged into the object.
        obj.Template = Text(*o, "template");
        obj.Properties = Properties(*o, where);
        group.Objects.push_back(std::move(obj));
    }
}

// Layers and object groups, also inside Tiled's layer groups (nesting is
// bounded by the XML parser's depth limit).
void ReadLayers(const XMLElement& parent, TTiledMap& map, const std::string& file, TTiledReadState& state) {
    // Layers and object groups each keep their document order, but their order relative to one
    // another is lost, as they go into separate lists. Elements with other tags are passed over.
    for (const XMLElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* tag = e->Name();
        if (std::strcmp(tag, "layer") == 0) {
            TTiledLayer layer;
            ReadLayer(*e, map, file, state, layer);
            map.Layers.push_back(std::move(layer));
        } else if (std::strcmp(tag, "objectgroup") == 0) {
            TTiledObjectGroup group;
            ReadObjectGroup(*e, file, group);
            map.ObjectGroups.push_back(std::move(group));
        } else if (std::strcmp(tag, "group") == 0) {
            // The nested group adds to the same lists and draws on the same cell allowance. Its
            // own attributes, such as its name or offset, are not read.
            ReadLayers(*e, map, file, state);
        }
    }
}

const XMLElement& Root(XMLDocument& doc, std::span<const uint8_t> bytes, const std::string& name, const char* tag) {
    // Runs on the raw bytes before the parser sees them, so a document out of bounds is refused
    // before a tree is built.
    if (TStatus shape = CheckXmlBounds(bytes, name); !shape) Refuse(shape.error());
    const TOutcome<bool> latin1 = XmlIsLatin1(bytes);
    if (!latin1) Refuse(name + ": " + latin1.error());
    // The converted copy only has to live until Parse returns, because tinyxml2 copies the text
    // into the document. The element returned at the end belongs to doc, so the caller must keep
    // doc alive while using it.
    const std::string converted = *latin1 ? Latin1ToUtf8(std::string(bytes.begin(), bytes.end())) : std::string();
    const char* text = *latin1 ? converted.data() : reinterpret_cast<const char*>(bytes.data());
    if (doc.Parse(text, *latin1 ? converted.size() : bytes.size()) != tinyxml2::XML_SUCCESS) {
        // ErrorStr() reads "Error=NAME ErrorID=n (0xn) Line number=n[: detail]".
        std::string detail = doc.ErrorStr() ? doc.ErrorStr() : "";
        // The search starts at "Line number=" to pass over earlier text: from "... Line number=3:
        // name=x" the message keeps ", name=x". Without a detail there is no colon to find and the
        // string becomes empty.
        const size_t colon = detail.find(": ", detail.find("Line number="));
        detail = colon == std::string::npos ? "" : ", " + detail.substr(colon + 2);
        Refuse(name + ": line " + std::to_string(doc.ErrorLineNum()) + ": the XML is malformed (" + doc.ErrorName() +
               detail + ")");
    }
    const XMLElement* root = doc.RootElement();
    // The root is null when the document holds no element at all.
    if (!root || std::strcmp(root->Name(), tag) != 0)
        Refuse(name + ": not a Tiled " + (std::strcmp(tag, "map") == 0 ? "map" : "tileset") + " (no <" + tag +
               "> element at the top)");
    return *root;
}

}  // namespace

// The name only prefixes the messages; nothing is opened here. The result holds copies of all its
// strings, so it outlives the XML document.
TOutcome<TTiledTileset> ParseTsx(std::span<const uint8_t> bytes, const std::string& name) {
    try {
        XMLDocument doc;
        const XMLElement& root = Root(doc, bytes, name, "tileset");
        return TilesetFrom(root, name);
    } catch (const TRefusal& r) {
        return TOutcome<TTiledTileset>::Fail(r.What);
    }
}

namespace {

// The map, with its TSX files cached in state under scope + "\n" + source.
TOutcome<TTiledMap> ParseMap(std::span<const uint8_t> bytes, const std::string& name, const TTsxLoader& loadTsx,
                             TTiledReadState& state, const std::string& scope) {
    try {
        XMLDocument doc;
        const XMLElement& root = Root(doc, bytes, name, "map");
        TTiledMap map;
        map.Orientation = Text(root, "orientation");
        // Tested before the size and the layers, so the user is told about the infinite map and
        // not about the chunks in its layers.
        if (Text(root, "infinite") == "1") Refuse(name + ": the map is infinite; save it as a finite map");
        map.Width = static_cast<int32_t>(Int(root, "width", name, 1, INT32_MAX));
        map.Height = static_cast<int32_t>(Int(root, "height", name, 1, INT32_MAX));
        map.TileWidth = static_cast<int32_t>(Int(root, "tilewidth", name, 1, 4096));
        map.TileHeight = static_cast<int32_t>(Int(root, "tileheight", name, 1, 4096));
        if (int64_t{map.Width} * map.Height > kMaxTiledLayerCells)
            Refuse(name + ": " + std::to_string(map.Width) + " x " + std::to_string(map.Height) +
                   " cells are more than the " + std::to_string(kMaxTiledLayerCells) + " this reader takes");
        map.Properties = Properties(root, name);
        // Holds the sources as written in the map, so two spellings of one path count as
        // different. Embedded tilesets have no source and are not checked.
        std::set<std::string> named;
        for (const XMLElement* t = root.FirstChildElement("tileset"); t; t = t->NextSiblingElement("tileset")) {
            const std::string source = Text(*t, "source");
            const std::string where = name + ": tileset " + Quoted(source.empty() ? Text(*t, "name") : source);
            // The upper bound keeps first gids clear of the top four bits, which Tiled uses for
            // its flip flags.
            const int64_t firstGid = Int(*t, "firstgid", where, 1, 0x0FFFFFFF);
            TTiledTileset set;
            if (source.empty()) {
                set = TilesetFrom(*t, where);
            } else {
                if (!named.insert(source).second) Refuse(where + ": the map names this tileset twice");
                // The scope keeps equal relative names from different directories apart: "a" and
                // "b" can each have their own sprites.tsx. The newline separates the two parts of
                // the key.
                const std::string key = scope + "\n" + source;
                auto cached = state.ParsedTsx.find(key);
                if (cached == state.ParsedTsx.end()) {
                    auto tsx = loadTsx(source);
                    if (!tsx) Refuse(where + ": " + tsx.error());
                    auto parsed = ParseTsx(*tsx, source);
                    // The parser's message already starts with the tileset's source, so only the
                    // map's name is put before it.
                    if (!parsed) Refuse(name + ": " + parsed.error());
                    cached = state.ParsedTsx.emplace(key, std::move(*parsed)).first;
                }
                // A copy, because the lines below set the first gid and source of this map while
                // the cached tileset stays usable for others.
                set = cached->second;
            }
            set.FirstGid = firstGid;
            set.Source = source;
            map.Tilesets.push_back(std::move(set));
        }
        // TilesetOfGid searches by halves and depends on this order; the file may list its
        // tilesets in another.
        std::stable_sort(map.Tilesets.begin(), map.Tilesets.end(),
                         [](const TTiledTileset& a, const TTiledTileset& b) { return a.FirstGid < b.FirstGid; });
        // After sorting, equal first gids are neighbours, so comparing each with the one before
        // finds all duplicates. With two equal starts, a gid could not be tied to one tileset.
        for (size_t i = 1; i < map.Tilesets.size(); ++i)
            if (map.Tilesets[i].FirstGid == map.Tilesets[i - 1].FirstGid)
                Refuse(name + ": two tilesets start at tile id " + std::to_string(map.Tilesets[i].FirstGid));
        ReadLayers(root, map, name, state);
        return map;
    } catch (const TRefusal& r) {
        return TOutcome<TTiledMap>::Fail(r.What);
    }
}

}  // namespace

TOutcome<TTiledMap> ParseTmx(std::span<const uint8_t> bytes, const std::string& name, const TTsxLoader& loadTsx,
                             TTiledReadState* state) {
    // Without a state from the caller, this call gets a cell allowance and a cache of its own.
    // With a shared state the cache key has an empty scope, so the loader must give the same file
    // for the same source in each call.
    TTiledReadState own;
    return ParseMap(bytes, name, loadTsx, state ? *state : own, "");
}

TOutcome<std::vector<uint8_t>> ReadUserFile(const std::string& path) {
    using TR = TOutcome<std::vector<uint8_t>>;
    const std::string name = FileNameOf(path);
    if (const TStatus file = CheckFileToRead(path); !file) return TR::Fail(name + ": " + file.error());
    // The size is checked against the limit before the file is opened, so an oversized file is
    // refused without reading it.
    const int64_t size = FileSize(path);
    if (size < 0) return TR::Fail(name + ": cannot be read");
    if (size > kMaxTiledFileBytes)
        return TR::Fail(name + ": " + std::to_string(size) + " bytes are more than the " +
                        std::to_string(kMaxTiledFileBytes) + " this reader takes");
    TStreamPtr in = OpenStream(path, TOpenMode::Read);
    if (!in) return TR::Fail(name + ": cannot be opened");
    std::vector<uint8_t> bytes = ReadUpTo(*in, size);
    // Catches a file that became shorter after its size was taken, or a read that stopped early;
    // part of a file is not handed on.
    if (static_cast<int64_t>(bytes.size()) != size) return TR::Fail(name + ": could not be read whole");
    return bytes;
}

TOutcome<TTiledMap> ReadTmxFile(const std::string& path, TTiledReadState* state) {
    const std::vector<uint8_t> bytes = QUILL_TRY(ReadUserFile(path));
    const std::string dir = SplitPath(path).Dir;
    TTiledReadState own;
    return ParseMap(
        bytes, FileNameOf(path),
        [&](const std::string& source) -> TOutcome<std::vector<uint8_t>> {
            // A source that starts with '/' is used as it stands, others count from the map's
            // directory: "maps/one.tmx" naming "../sets/a.tsx" opens "maps/../sets/a.tsx".
            const bool absolute = !source.empty() && source[0] == '/';
            return ReadUserFile(absolute || dir.empty() ? source : dir + "/" + source);
        },
        state ? *state : own, dir);
}

TOutcome<TTiledTileset> ReadTsxFile(const std::string& dir, const std::string& source, TTiledReadState& state) {
    // Must keep the same form as the key in ParseMap, so that a tileset already read with a map
    // from dir is found here, and the other way round.
    const std::string key = dir + "\n" + source;
    if (auto cached = state.ParsedTsx.find(key); cached != state.ParsedTsx.end()) return cached->second;
    const std::vector<uint8_t> bytes = QUILL_TRY(ReadUserFile(dir.empty() ? source : dir + "/" + source));
    auto parsed = ParseTsx(bytes, source);
    if (!parsed) return parsed;
    // Only a tileset that parsed is stored, so a failed one is read again at the next request. The
    // caller gets a copy and may change it without touching the cache.
    return state.ParsedTsx.emplace(key, std::move(*parsed)).first->second;
}
