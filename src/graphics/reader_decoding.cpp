// Pixel decoding, tilesets, picture access and export of the reader classes.
#include "graphics/graph_reader.h"

PixmapPtr TEGAGraphReader::PlanarToPixmap(Stream*, uint8_t, int32_t, int32_t, int32_t) { return nullptr; }
TBitmapPtr TEGAGraphReader::RawToBitmap(Stream*, uint8_t, int32_t, int32_t, int32_t) { return nullptr; }
TBitmapPtr TCGAGraphReader::RawToBitmap(Stream*, uint8_t, int32_t, int32_t, int32_t) { return nullptr; }
TBitmapPtr TVGAGraphReader::RawToBitmap(Stream*, uint8_t, int32_t, int32_t, int32_t) { return nullptr; }

TBitmapPtr TEGAGraphReader::GetUnMaskedBitmap(int32_t) { return nullptr; }
TBitmapPtr TEGAGraphReader::GetMaskedBitmap(int32_t) { return nullptr; }
TBitmapPtr TEGAGraphReader::GetSpriteBitmap(int32_t) { return nullptr; }
TBitmapPtr TEGAGraphReader::GetTilesetBitmap(uint8_t) { return nullptr; }
PixmapPtr TEGAGraphReader::GetUnMasked(int32_t) { return nullptr; }
PixmapPtr TEGAGraphReader::GetMasked(int32_t) { return nullptr; }
PixmapPtr TEGAGraphReader::GetSprite(int32_t) { return nullptr; }
PixmapPtr TEGAGraphReader::GetTileset(uint8_t) { return nullptr; }
int TEGAGraphReader::ExportAll(const std::string&) { return 0; }
