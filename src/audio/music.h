// The games' music: a 16-bit byte count, then that many bytes of 4-byte OPL
// events (register, value, then a 16-bit delay in ticks of the game's music
// rate before the next event). Bytes after the events are not played (the
// sound editor's notes); they are kept when the music is written back.
//
// The music is a type-1 IMF file as it stands: the IMF file written is the
// count and the events, then a footer of a 0x1A byte and three
// zero-terminated texts (title, composer, remarks). AdPlug takes a type-1
// file without a footer for some other format. An IMF file read back may be of type 1 (a count,
// the events, perhaps a footer of title and comments, which is ignored) or
// of type 0 (no count, events to the end of the file, known by a first word
// of 0).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/sample_sink.h"
#include "base/outcome.h"

struct TOplEvent {
    uint8_t Reg = 0;
    uint8_t Value = 0;
    uint16_t Delay = 0;
};

// Music longer than this at its rate is refused (the games' songs last a
// few minutes).
constexpr int64_t kMaxMusicSeconds = 30 * 60;

struct TMusic {
    std::vector<uint8_t> EventBytes;  // the count's bytes (a trailing part of an event included)
    std::vector<uint8_t> Trailer;     // bytes after them
    std::vector<TOplEvent> Events;    // the whole events of EventBytes
    uint64_t Ticks() const;           // sum of the delays
};

// Fails when the chunk is shorter than its count says or the music lasts
// longer than kMaxMusicSeconds at hz.
TOutcome<TMusic> ParseMusic(std::span<const uint8_t> chunk, int32_t hz);
// The chunk of the music: count, event bytes, trailer. Fails when the
// events are more than the 16-bit count can hold.
TOutcome<std::vector<uint8_t>> MusicChunk(std::span<const uint8_t> eventBytes, std::span<const uint8_t> trailer);

// The type-1 IMF file of the music, with a footer of the two texts (their
// zero bytes left out) and no composer.
std::vector<uint8_t> ImfFileBytes(const TMusic& music, const std::string& title, const std::string& remarks);
// The event bytes of an IMF file of either type; fails for a file shorter
// than its count, or larger than any song.
TOutcome<std::vector<uint8_t>> ReadImfEvents(std::span<const uint8_t> file);
// The song's own name where its chunk carries one after the events (as
// Wolfenstein 3-D's do: "CORNER", "WARMARCH", also in the placeholders of
// songs the shareware leaves out); "" when it carries none.
std::string SongOwnName(const TMusic& music);

// ".WLF" for 700 Hz (the name AdPlug and other players take for Wolfenstein
// 3-D's rate), ".IMF" otherwise (560 Hz for the Keen games).
std::string ImfExtension(int32_t hz);

// 16-bit mono at kAudioRenderHz: the events played through one OPL2 from a
// silent chip, to the end of the last delay, then the release of the notes
// still sounding (opl_rendering.h).
std::vector<int16_t> RenderMusic(const TMusic& music, int32_t hz);
// The same handed on in blocks as they are made.
void RenderMusic(const TMusic& music, int32_t hz, TSampleSink& sink);
