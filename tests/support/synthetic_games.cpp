#include "synthetic_games.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "lzexe_packer.h"
#include "maps/huffman_encoder.h"
#include "maps/map_writer.h"
#include "test_support.h"

namespace {
using TBytes = std::vector<uint8_t>;

const TBytes& FileOf(const std::vector<TDemoFile>& files, const std::string& name) {
    for (const TDemoFile& f : files)
        if (f.Name == name) return f.Bytes;
    throw std::runtime_error("the demo game has no " + name);
}

// Places bytes at an absolute position of the unpacked executable.
void Put(TBytes& image, int64_t pos, const TBytes& bytes) {
    const auto at = static_cast<size_t>(pos - kPackedImageStart);
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

TSyntheticExeGame BuildSyntheticExeGame() {
    const std::vector<TDemoFile> demo = BuildDemoGame();
    const TBytes& maphead = FileOf(demo, "MAPHEAD.DMO");
    const TBytes& head = FileOf(demo, "EGAHEAD.DMO");
    TBytes dict = FileOf(demo, "EGADICT.DMO");
    dict.resize(1024, 0);  // as a dictionary file of these games: the nodes and 4 bytes

    TSyntheticExeGame g;
    g.DecoyMapheadPos = 110000;
    g.HeadPos = 120000;
    g.HeadSize = static_cast<int64_t>(head.size());
    g.DecoyDictPos = 125000;
    g.DictPos = 130000;
    g.DictSize = 1024;
    g.MapheadPos = 140000;
    // The TileInfo as the games lay it out after the map header: two bytes for
    // each unmasked tile, then six planes for the masked ones, the four sides
    // first (the demo has no data for the last two planes).
    TBytes tileInfo(maphead.begin() + 402, maphead.end());
    const TGfxLayout layout = DemoGfxLayout();
    tileInfo.resize(2 * size_t{layout.Tile16Count} + 6 * size_t{layout.Tile16MCount}, 0);
    g.TileInfoPos = g.MapheadPos + 402;
    g.TileInfoSize = static_cast<int64_t>(tileInfo.size());

    // The program's load image: no-operation bytes, which form no candidate.
    TBytes image(160000, 0x90);
    TBytes decoyTag = {0xCD, 0xAB};
    decoyTag.resize(402, 0x7F);  // level offsets far beyond any map file
    Put(image, g.DecoyMapheadPos, decoyTag);
    Put(image, g.HeadPos, head);
    // A well-formed tree of other data: the scan takes it for a dictionary too.
    const TBytes sample = {1, 1, 1, 1, 2, 2, 3, 200, 200, 200, 200, 200, 7};
    Put(image, g.DecoyDictPos, HuffTreeBytes(BuildHuffTree(sample)));
    Put(image, g.DictPos, dict);
    Put(image, g.MapheadPos, TBytes(maphead.begin(), maphead.begin() + 402));
    Put(image, g.TileInfoPos, tileInfo);

    g.UnpackedSize = kPackedImageStart + static_cast<int64_t>(image.size());
    g.Files.push_back({"GAMEMAPS.DMO", FileOf(demo, "GAMEMAPS.DMO")});
    g.Files.push_back({"EGAGRAPH.DMO", FileOf(demo, "EGAGRAPH.DMO")});
    g.Files.push_back({"GAME.EXE", PackLzexeLiterals(image)});
    return g;
}

bool WriteSyntheticExeGame(const TSyntheticExeGame& game, const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const TDemoFile& f : game.Files) WriteFileBytes(dir + "/" + f.Name, f.Bytes);
    return !ec;
}
