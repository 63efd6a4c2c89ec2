// What an entry of an edit folder is, by its name alone: one of the names
// the exports write (and the imports read back), a name that looks like
// one of them but is not exactly one (refused, so that an edit is never
// passed over because of a spelling), or none of ours.
//
// A folder is read in one of three scopes. A level folder (what `tmx` and
// `json` write) holds the level files, the Tiled tilesets and their
// pictures and type files, and may hold a `graphics` and an `audio` folder;
// a graphics folder (what `graphics` writes) holds the archive's pictures,
// sheets, fonts and chunks and the page file's walls, sprites and sounds;
// an audio folder (what `audio` writes) its chunks. The names of a graphics
// or audio folder are read in any case, as the imports find them; level
// files and the Tiled files are named exactly.
#pragma once

#include <cstdint>
#include <string>

enum class TEditScope { Levels, Graphics, Audio };

enum class TEditKind {
    None,            // no name of ours
    Level,           // "Level n.tmx", "Level n.json"
    Tileset,         // "unmasked.tsx", "masked.tsx": the tiles and their TileInfo
    TiledFile,       // the other files of a Tiled export: tileset pictures, sprite and marker tilesets, types
    GraphicsFolder,  // "graphics" in a level folder
    AudioFolder,     // "audio" in a level folder
    Graphics,        // a file of the graphics archive's export
    PageFile,        // a wall, sprite or sound of the page file's export
    Audio,           // a chunk of the audio archive's export
};

struct TEditName {
    TEditKind Kind = TEditKind::None;
    // Exactly one of our names; otherwise it only looks like one (Rule says
    // how ours are spelled).
    bool Exact = false;
    // The name it is, for the names read in any case upper-cased, so two
    // spellings of one file compare equal.
    std::string Key;
    int64_t Number = -1;  // the number in the name, -1 for a name without one
    // A rendering to look at or listen to that the export writes beside the
    // file that is read back ("FONT 2.PNG" beside "FONT 2.BIN", "CHUNK 5.WAV").
    bool Rendering = false;
    std::string Rule;  // for a name that only looks like ours: "not read: ..." and how ours are named
};

// The folders of a level folder that hold a graphics and an audio export,
// as `all` writes them beside the levels.
extern const char* const kGraphicsEditFolder;  // "graphics"
extern const char* const kAudioEditFolder;     // "audio"

TEditName ClaimEditName(TEditScope scope, const std::string& name);

// What the folder of a scope holds, for the message naming a file that is
// none of ours: "a level file, a Tiled tileset, a graphics or an audio folder".
std::string EditScopeHolds(TEditScope scope);
