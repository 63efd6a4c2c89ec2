// The names of the files an export of all graphics writes, which the
// graphics import looks for (in any case) to read them back: one numbered
// picture of each kind, the tile sheets, the fonts and the remaining chunks.
#pragma once

#include <cstdint>
#include <string>

// The three numbered kinds of picture of an archive.
enum class TPictureFileKind { Unmasked, Masked, Sprite };
// "UNMASKED 3.PNG", "MASKED 3.PNG", "SPRITE 3.PNG" for picture 3 of the kind.
std::string PictureFileName(TPictureFileKind kind, int64_t number);

// The sheet of all tiles of a tile kind (0 to 5: 8, 8 masked, 16, 16
// masked, 32, 32 masked): "TILE8.PNG", "TILE8M.PNG", … "TILE32M.PNG"; ""
// for any other kind.
std::string TileSheetFileName(int kind);

// Font n as the archive holds it, "FONT 2.BIN", and as a picture of its
// characters, "FONT 2.PNG".
std::string FontFileName(int64_t font);
std::string FontSheetFileName(int64_t font);

// A remaining chunk c: "CHUNK 140.TXT" when its bytes are text, else
// "CHUNK 140.BIN".
std::string ChunkFileName(int64_t chunk, bool text);
