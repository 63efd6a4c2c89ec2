// Reading Tiled's TMX maps and TSX tilesets as the user saved them, from
// Tiled or by hand: orthogonal, finite maps; layers in any of Tiled's data
// formats but zstd (layer_data.h) or as <tile> elements; object groups with
// their objects' ids, names, tiles, positions and properties; map and tile
// properties; tilesets inside the map or in TSX files.
//
// Every failure is a one-line message that starts with the file's name and
// names the layer, object or cell at fault where there is one. Sizes are
// bounded before anything is allocated: files of at most kMaxTiledFileBytes,
// layers of at most kMaxTiledLayerCells cells, elements and attributes as
// xml_bounds.h counts them before the XML is parsed, and the layers of all
// files one import reads together at most kMaxImportCells cells, checked
// before each layer is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "base/outcome.h"
#include "tiled/tiled_document.h"

constexpr int64_t kMaxTiledFileBytes = 64ll << 20;
constexpr int64_t kMaxTiledLayerCells = 1 << 20;
// A hundred levels of three layers each of the largest levels these games
// hold stay well within it.
constexpr int64_t kMaxImportCells = int64_t{1} << 25;

// What the files of one import share while they are read: the cells their
// layers may still take, and each TSX file parsed once (by the path it was
// read from), however many maps name it.
struct TTiledReadState {
    int64_t CellsLeft = kMaxImportCells;
    std::map<std::string, TTiledTileset> ParsedTsx;
};

// The bytes of a file that an external tileset names (its `source`, as the
// map gives it), or a message saying why there are none.
using TTsxLoader = std::function<TOutcome<std::vector<uint8_t>>(const std::string& source)>;

// `name` is the file's name as the messages give it. Without a state the map
// has a budget and TSX files of its own. The map's tilesets are sorted by
// their first tile id (two with one first id, or one TSX file named twice,
// are refused).
TOutcome<TTiledMap> ParseTmx(std::span<const uint8_t> bytes, const std::string& name, const TTsxLoader& loadTsx,
                             TTiledReadState* state = nullptr);
// A TSX file: its name, tile count and tiles with properties. FirstGid and
// Source are left for the caller.
TOutcome<TTiledTileset> ParseTsx(std::span<const uint8_t> bytes, const std::string& name);

// The file at `path`, read whole when it is a regular file of at most
// kMaxTiledFileBytes; messages start with the file's name and say what
// stands there instead of a file (CheckFileToRead).
TOutcome<std::vector<uint8_t>> ReadUserFile(const std::string& path);

// A TMX file and the TSX files beside it (sources relative to the map's
// directory).
TOutcome<TTiledMap> ReadTmxFile(const std::string& path, TTiledReadState* state = nullptr);
// The TSX file `source` of directory dir, parsed once per state: a tileset
// the maps read from dir comes from the state's cache.
TOutcome<TTiledTileset> ReadTsxFile(const std::string& dir, const std::string& source, TTiledReadState& state);
