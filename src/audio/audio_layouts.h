// Which chunks of a game's audio archive hold what: PC speaker sounds, AdLib
// sounds, the placeholders of digitised sounds, and music. The games number
// their chunks in four runs of those kinds. The layouts are data: each game
// section of the configuration that states one holds these keys (see the
// game sections of data/Quillmap.INI):
//
//   audio_chunks       the number of chunks the archive's header lists
//   audio_sounds       sounds in each of the three sound runs
//   audio_songs        songs in the music run
//   audio_pc_start, audio_adlib_start, audio_digi_start, audio_music_start
//                      the first chunk of each run
//   audio_music_hz     the rate of a music event's delay ticks
//   audio_game         the game's name in the exported music files and the
//                      summary ("Commander Keen 4")
//   audio_source       where the numbers come from
//   audio_sound_names  optional: the sounds' names in the order of the sound
//                      enumeration (one name for the three chunks of a
//                      sound), separated by spaces
//   audio_song_names   optional: the songs' names in the music enumeration
//   audio_names_source where the names come from
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "config/ini.h"

enum class TAudioKind { PcSpeaker, AdLib, Digitised, Music, Unknown };

struct TAudioLayout {
    std::string Game;
    int32_t ChunkCount;
    int32_t PcStart, AdLibStart, DigiStart, MusicStart;
    int32_t SoundCount, MusicCount;
    int32_t MusicHz;                                 // the rate of a music event's delay ticks
    std::string Source;                              // where the numbers come from
    std::vector<std::string> SoundNames, SongNames;  // empty, or one per sound and song
};

// The layout a game section states; nullopt when it states none (it has no
// audio_chunks). Fails naming the section and the key when a value is
// missing or cannot describe an archive of audio_chunks chunks (a run past
// its end, a count below zero, a music rate that is not positive), or when
// a list of names has another count than its sounds or songs or a name
// that cannot stand in a file name.
TOutcome<std::optional<TAudioLayout>> ReadAudioLayout(const TIniParser& config, const std::string& section);

// The layouts of every section of the configuration that states one, in the
// order of the sections' names; sections that state one wrongly are left out.
std::vector<TAudioLayout> ReadAudioLayouts(const TIniParser& config);

// The layout of an archive of chunkCount chunks: the own layout of the game
// it is identified as, when that has as many chunks, else the first known
// layout of that many chunks (a game the configuration does not name, or one
// whose section states no layout); nullopt when no game has it.
std::optional<TAudioLayout> ChooseAudioLayout(const std::optional<TAudioLayout>& own,
                                              std::span<const TAudioLayout> known, int32_t chunkCount);

// Unknown for no layout or a chunk outside its runs.
TAudioKind ChunkKind(const std::optional<TAudioLayout>& layout, int32_t chunk);
// "pc", "adlib", "digitised", "music", "unknown".
const char* AudioKindName(TAudioKind kind);

// The name the game's source gives the chunk's sound or song ("JUMPSND",
// "CORNER_MUS"); "" when the layout names none or has no such chunk.
std::string SourceChunkName(const std::optional<TAudioLayout>& layout, int32_t chunk);

// Sound effects (PC speaker and AdLib) advance about 140 steps a second
// (the exact timing is sounds.h's SoundTickSample).
constexpr int32_t kSoundTickHz = 140;
// Every rendering is 16-bit mono at this rate.
constexpr int32_t kAudioRenderHz = 44100;
