// The tile data of one TMX layer: CSV, base64 of little-endian 32-bit
// global tile ids, base64 of zlib- or gzip-compressed ids. Tiled's zstd
// compression is refused by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.h"

// Exactly width x height ids (the caller has bounded that product). A
// failure says what is wrong and, where one cell is at fault, names it as
// "cell (x, y): ...".
TOutcome<std::vector<uint32_t>> DecodeLayerData(std::string_view encoding, std::string_view compression,
                                                std::string_view text, int32_t width, int32_t height);

// Standard base64 (whitespace between the characters allowed); false on any
// other character or a bad end.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);
