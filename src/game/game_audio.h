// A loaded game's sound: its audio archive beside the map file, with the
// header and dictionary beside it too or, for a game that keeps them in
// its executable (Keen 4 as shipped), copied out of the executable that
// identified the game at the positions its game section gives
// (audiohead_pos / audiohead_siz, audiodict_pos / audiodict_siz).
#pragma once

#include <string>

#include "audio/audio_archive.h"
#include "audio/audio_files.h"
#include "audio/audio_layouts.h"
#include "game/file_origins.h"
#include "game/loaded_game.h"
#include "base/outcome.h"

struct TGameAudio {
    TAudioFiles Files;
    TAudioArchive Archive;
    const TAudioLayout* Layout = nullptr;  // null: a chunk count no game has, every chunk of unknown kind
    // Where the archive, the header and the dictionary came from (the
    // dictionary Missing for stored chunks).
    TFileOrigin ArchiveOrigin, HeadOrigin, DictOrigin;
    // The dictionary's bytes as the game has them (its file, or its range
    // of the executable, bytes after the 255 nodes included).
    std::vector<uint8_t> DictBytes;
};

// Fails with the reason: no audio archive (the game has no sound), or a
// file missing or damaged, named.
Outcome<TGameAudio> LoadGameAudio(const TLoadedGame& game);
