// A loaded game's sound: its audio archive beside the map file, with the
// header and dictionary beside it too or, for a game that keeps them in
// its executable (Keen 4 as shipped), copied out of the executable that
// identified the game at the positions its game section gives
// (audiohead_pos / audiohead_siz, audiodict_pos / audiodict_siz), and the
// layout of its chunks: that of the game section the game is identified as,
// else the one of a known game section for the archive's chunk count
// (audio/audio_layouts.h, game/game_knowledge.h), else the one its chunks
// show (audio/layout_detection.h).
#pragma once

#include <optional>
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
    std::optional<TAudioLayout> Layout;  // none: a chunk count no game has, every chunk of unknown kind
    // Where the archive, the header and the dictionary came from (the
    // dictionary Missing for stored chunks).
    TFileOrigin ArchiveOrigin, HeadOrigin, DictOrigin;
    // The dictionary's bytes as the game has them (its file, or its range
    // of the executable, bytes after the 255 nodes included).
    std::vector<uint8_t> DictBytes;
};

// The game's audio files beside its map file, under their usual names or
// the game's own (its naming, file_naming.h).
TAudioFiles FindGameAudioFiles(const TLoadedGame& game);

// The layout of an archive of chunkCount chunks of the game: its own game
// section's when that states one of as many chunks, else the first known
// section's of that many chunks. A section that states a layout wrongly is
// logged and passed over.
std::optional<TAudioLayout> GameAudioLayout(const TLoadedGame& game, int32_t chunkCount);

// The layout the archive's chunks show (audio/layout_detection.h), named
// and timed by the game section's audio_game and audio_music_hz when it
// gives them, else after the game's name and at kDetectedMusicHz; none
// when the chunks show none (logged).
constexpr int32_t kDetectedMusicHz = 700;
std::optional<TAudioLayout> DetectedAudioLayout(const TLoadedGame& game, const TAudioArchive& archive);

// Fails with the reason: no audio archive (the game has no sound), or a
// file missing or damaged, named.
TOutcome<TGameAudio> LoadGameAudio(const TLoadedGame& game);
