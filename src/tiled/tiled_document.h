// A Tiled map as read from its TMX file (and the TSX files of its external
// tilesets): what the file says, checked for form and bounded in size, not
// yet what it means for a game. Global tile ids keep Tiled's flip bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Tiled's flags in the top bits of a global tile id: flipped horizontally,
// vertically, diagonally, and rotated (hexagonal maps).
constexpr uint32_t kTiledFlipBits = 0xF0000000u;

struct TTiledProperty {
    std::string Name;
    std::string Type;  // "string" when the file gives none
    std::string Value;
};

// The property of that name, or null.
const TTiledProperty* FindProperty(const std::vector<TTiledProperty>& properties, const std::string& name);

struct TTiledTile {
    int32_t Id = 0;
    std::vector<TTiledProperty> Properties;
};

struct TTiledTileset {
    int64_t FirstGid = 0;
    std::string Source;  // the TSX file as the map names it; empty for a tileset inside the map
    std::string Name;
    int32_t TileCount = 0;
    std::vector<TTiledProperty> Properties;  // the tileset's own
    std::vector<TTiledTile> Tiles;           // tiles with properties or images of their own
};

struct TTiledLayer {
    std::string Name;
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Gids;  // Width x Height, row by row
};

struct TTiledObject {
    int32_t Id = 0;
    std::string Name;
    std::string Type;             // the object's type (class); "" for none
    std::optional<uint32_t> Gid;  // a tile object
    double X = 0, Y = 0, Width = 0, Height = 0;
    std::string Template;  // an object made from a template file
    std::vector<TTiledProperty> Properties;
};

struct TTiledObjectGroup {
    std::string Name;
    std::vector<TTiledObject> Objects;
};

struct TTiledMap {
    std::string Orientation;
    int32_t Width = 0, Height = 0;
    int32_t TileWidth = 0, TileHeight = 0;
    std::vector<TTiledProperty> Properties;
    std::vector<TTiledTileset> Tilesets;  // by FirstGid, each FirstGid once
    std::vector<TTiledLayer> Layers;
    std::vector<TTiledObjectGroup> ObjectGroups;

    const TTiledLayer* FindLayer(const std::string& name) const;
    const TTiledObjectGroup* FindObjectGroup(const std::string& name) const;
    // The tileset a global tile id (flip bits cleared) falls in: the last
    // that starts at or before it; null for none. A binary search.
    const TTiledTileset* TilesetOfGid(uint32_t gid) const;
};
