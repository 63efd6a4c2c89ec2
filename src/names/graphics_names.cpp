/*
 * Composes the names of the graphics export's files: a fixed word, the number as given and an
 * extension, joined by Numbered, or for tile sheets an entry of a fixed table.
 */
#include "names/graphics_names.h"

namespace {
std::string Numbered(const char* stem, int64_t number, const char* ext) { return stem + std::to_string(number) + ext; }
}  // namespace

std::string PictureFileName(TPictureFileKind kind, int64_t number) {
    switch (kind) {
        case TPictureFileKind::Unmasked: return Numbered("UNMASKED ", number, ".PNG");
        case TPictureFileKind::Masked: return Numbered("MASKED ", number, ".PNG");
        case TPictureFileKind::Sprite: break;
    }
    return Numbered("SPRITE ", number, ".PNG");
}

std::string TileSheetFileName(int kind) {
    static const char* const kSheets[6] = {"TILE8.PNG",   "TILE8M.PNG", "TILE16.PNG",
                                           "TILE16M.PNG", "TILE32.PNG", "TILE32M.PNG"};
    // The range is tested before the table is read, so kind 6 or -1 gives an empty name.
    return kind >= 0 && kind < 6 ? kSheets[kind] : "";
}

std::string FontFileName(int64_t font) { return Numbered("FONT ", font, ".BIN"); }

std::string FontSheetFileName(int64_t font) { return Numbered("FONT ", font, ".PNG"); }

std::string ChunkFileName(int64_t chunk, bool text) { return Numbered("CHUNK ", chunk, text ? ".TXT" : ".BIN"); }
