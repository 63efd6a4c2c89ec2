/*
 * Writes the images and TSX files that the exported maps refer to, from the same description that
 * supplies the maps' tile ids. Each result goes into the report and a failed file does not stop
 * the ones after it. The status at the end depends on whether the report's list of unwritten files
 * grew during the call.
 */
#include "tiled/tileset_files.h"

#include <algorithm>

#include "image/png_writer.h"
#include "platform/atomic_file.h"
#include "names/tiled_names.h"
#include "tiled/object_types.h"

namespace {
// Tiles of a column tileset laid kTilesetColumns a row, the last row
// padded with `fill`.
TBitmapPtr TilesetGrid(const TBitmap& tiles, int32_t count, uint8_t fill) {
    // The count must be above zero, or the next line divides by zero; WriteTilesets skips empty
    // sets before it calls this.
    const int32_t columns = std::min(count, kTilesetColumns);
    const int32_t rows = (count + columns - 1) / columns;
    TBitmapPtr grid = CreateBitmap(16 * columns, 16 * rows, tiles.FColorTable, fill);
    // The source is one tile wide and the grid has several columns: with 18 columns, tile 20 moves
    // from y = 320 to column 2 of row 1, at (32, 16).
    for (int32_t i = 0; i < count; ++i)
        grid->Paste(&tiles, 0, 16 * i, 16, 16, 16 * (i % columns), 16 * (i / columns), 256);
    return grid;
}
}  // namespace

TStatus WriteTilesets(const TTilesetDescription& description, const TSceneGraphics& graphics, const TTileInfo* info,
                      const std::string& dir, TWriteReport& report) {
    const TTiledTilesets& sets = description.Sets;
    // The report may already hold failures from earlier work, which must not fail this call.
    const size_t failedBefore = report.Unwritten().size();
    auto tileset = [&](const TBitmapPtr& tiles, int32_t count, const std::string& tsx, bool masked) {
        if (count == 0 || !tiles) return;
        const std::string image = TilesetImageName(tsx);
        // Masked tiles are padded with the last colour of their table, limited to what a byte
        // holds: 17 colours give index 16. Unmasked tiles are padded with index 0.
        const uint8_t fill = masked && !tiles->FColorTable->empty()
                                 ? static_cast<uint8_t>(std::min<size_t>(255, tiles->FColorTable->size() - 1))
                                 : 0;
        report.Add(SaveBitmapPNGFile(*TilesetGrid(*tiles, count, fill), dir + image, masked));
        report.Add(WriteFileAtomic(dir + tsx, TilesetTsx(TilesetStem(tsx), image, count, info,
                                                         masked ? TTileInfoTiles::Masked : TTileInfoTiles::Unmasked)));
    };
    tileset(graphics.UnmaskedTiles, sets.UnmaskedCount, kUnmaskedTileset, false);
    tileset(graphics.MaskedTiles, sets.MaskedCount, kMaskedTileset, true);
    // Picture i belongs to sprite i, so both lists must stay in the same order.
    for (size_t i = 0; i < sets.Sprites.size() && i < description.SpritePictures.size(); ++i)
        report.Add(SaveBitmapPNGFile(*description.SpritePictures[i], dir + sets.Sprites[i].Image, true));
    if (!sets.Sprites.empty()) report.Add(WriteFileAtomic(dir + kSpriteTileset, SpriteTilesetTsx(sets.Sprites)));
    for (size_t i = 0; i < sets.Markers.size() && i < description.MarkerPictures.size(); ++i)
        report.Add(
            SaveBitmapPNGFile(*description.MarkerPictures[i], dir + MarkerImageName(static_cast<int32_t>(i)), true));
    if (!sets.Markers.empty()) report.Add(WriteFileAtomic(dir + kMarkerTileset, MarkerTilesetTsx(sets.Markers)));
    if (description.Table) {
        report.Add(WriteFileAtomic(dir + kObjectTypesFile, ObjectTypesXml(*description.Table)));
        report.Add(WriteFileAtomic(dir + kTiledProjectFile, TiledProjectJson(kObjectTypesFile, description.MapFile)));
    }

    if (report.Unwritten().size() != failedBefore)
        return TStatus::Fail("the tilesets could not be written into '" + dir + "'");
    return TStatus::Ok();
}
