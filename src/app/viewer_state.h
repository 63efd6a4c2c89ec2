// The shell's state record: one per run, filled by start-up and the kind
// assembly, then read and extended by the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ini.h"
#include "graphics/graph_reader.h"
#include "graphics/graphics_info.h"
#include "maps/huffman.h"
#include "maps/maphead.h"

struct TGalaxyMap;
class TBitmap;
class Image;
class TVSwap;
struct TObjectSpriteInfo;

// The graphics kinds, always tried in the order of GraphKindTable().
enum class GraphKind { VGA, EGA, CGA };

struct GraphKindInfo {
    GraphKind kind;
    char letter;       // prefixes the kind's file names: L + "GADICT", "GFXINFO" + L, ...
    const char* name;  // "VGA", "EGA", "CGA"
    uint8_t bit;       // bit of the kind in TViewerState::GraphKinds
};

// VGA, EGA, CGA.
const std::array<GraphKindInfo, 3>& GraphKindTable();
const GraphKindInfo& KindInfo(GraphKind kind);

struct TViewerState {
    // Start-up and data-file discovery.
    TIniParserPtr Config;
    int32_t ScreenWidth = 640;
    int32_t ScreenHeight = 480;
    int32_t ScreenDepth = 0;  // 0: a window; otherwise full screen at this depth
    int32_t ScreenHz = 60;
    std::string Title;
    std::string MapFile;
    std::string MapDir;  // directory of MapFile followed by "/"
    std::string Suffix;  // "." + upper-case extension; ".KDR" for ".MAP"
    bool IsMapTemp = false;
    uint8_t GraphKinds = 0;  // GraphKindInfo::bit of every kind found
    TIniParserPtr SpriteIni;
    std::string SpriteSection;

    // Kind assembly.
    GraphKind Kind = GraphKind::EGA;
    TMapheadPtr Maphead;
    THuffTreePtr MapDict;
    TEGAGraphReaderPtr Reader;
    TGraphicsInfoPtr GfxInfo;
    TTileInfoPtr TileInfo;
    int32_t LevelNumber = 0;

    // Viewer (viewer.h): the level shown, the view, and the images drawn.
    std::shared_ptr<TGalaxyMap> CurrentLevel;
    uint8_t Scale = 1;
    int32_t ViewTilesW = 0, ViewTilesH = 0;
    int32_t MaxScrollX = 0, MaxScrollY = 0;
    int32_t ScrollX = 0, ScrollY = 0;
    bool Redraw = true;
    std::array<bool, 4> HiddenLayers{};  // background, foreground, objects, overlay
    int32_t ObjectMode = 0;               // 0 sprites, 1 icons, 2 numbers
    std::shared_ptr<TBitmap> UnmaskedTiles, MaskedTiles;
    int32_t UnmaskedCount = 0, MaskedCount = 0;
    std::shared_ptr<Image> TileImage, MaskedImage, CollisionImage, HexImage;
    std::shared_ptr<TVSwap> VSwap;  // the page file whose walls stand in for the tilesets
    std::shared_ptr<TObjectSpriteInfo> Sprites;
    std::vector<std::shared_ptr<TBitmap>> SpriteBitmaps;  // per object number
    std::vector<std::shared_ptr<Image>> SpriteImages;

    bool HasKind(GraphKind kind) const { return (GraphKinds & KindInfo(kind).bit) != 0; }
    // Title is also the caption of every message box and the log's first line.
    void SetTitle(const std::string& title);
};
