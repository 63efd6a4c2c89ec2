#include "audio/layout_detection.h"

#include <algorithm>
#include <vector>

#include "streams/byte_reader.h"

const char* const kDetectedLayoutSource = "told from the chunks";

namespace {
constexpr uint8_t kMark[4] = {'!', 'I', 'D', '!'};
constexpr int64_t kSoundHeader = 6;           // length and priority
constexpr int64_t kAdLibHeader = 6 + 16 + 1;  // and the instrument and block
// The bytes a sound may hold after its steps: a closing byte and the mark
// for a PC speaker sound; for an AdLib sound Wolfenstein 3-D's name too.
constexpr int64_t kPcTrail = 8;
constexpr int64_t kAdLibTrail = 16;
// Wolfenstein 3-D's songs end with 84 bytes of name and remarks; its stand-ins
// of songs it does not ship hold a length of 0 and 86 bytes of them.
constexpr int64_t kSongTrail = 88;

bool IsMark(std::span<const uint8_t> chunk) {
    return chunk.size() == 4 && std::equal(chunk.begin(), chunk.end(), kMark);
}

// Whether `size` bytes hold a body of `body` bytes and no more than `trail` after it.
bool Fits(int64_t size, int64_t body, int64_t trail) { return size >= body && size - body <= trail; }
}  // namespace

TChunkShape ShapeOfChunk(std::span<const uint8_t> chunk) {
    TChunkShape shape;
    if (chunk.empty() || IsMark(chunk)) {
        shape.Empty = true;
        return shape;
    }
    const auto size = static_cast<int64_t>(chunk.size());
    ByteReader in(chunk);
    const int64_t steps = in.u32le();
    if (in.ok() && steps <= kMaxAudioChunkBytes) {
        shape.PcSpeaker = Fits(size, kSoundHeader + steps, kPcTrail);
        shape.AdLib = Fits(size, kAdLibHeader + steps, kAdLibTrail);
    }
    const int64_t bytes = ByteReader(chunk).u16le();
    shape.Song = size >= 2 && bytes % 4 == 0 && Fits(size, 2 + bytes, kSongTrail);
    return shape;
}

Outcome<TAudioLayout> DetectAudioLayout(const TAudioArchive& archive) {
    using Result = Outcome<TAudioLayout>;
    const int32_t count = archive.ChunkCount();
    std::vector<TChunkShape> shapes(static_cast<size_t>(count));
    for (int32_t c = 0; c < count; ++c) {
        auto bytes = archive.Expand(c);
        if (!bytes) return Result::Fail(bytes.error());
        shapes[static_cast<size_t>(c)] = ShapeOfChunk(*bytes);
    }
    // Every count of sounds whose runs leave the rest to songs, tried.
    std::vector<int32_t> fitting;
    for (int32_t sounds = 1; int64_t{sounds} * 3 <= count; ++sounds) {
        bool fits = true, anySound = false;
        for (int32_t c = 0; c < count && fits; ++c) {
            const TChunkShape& s = shapes[static_cast<size_t>(c)];
            if (s.Empty) continue;
            const int32_t run = c / sounds;
            if (run == 0) fits = s.PcSpeaker;
            else if (run == 1) fits = s.AdLib;
            else if (run == 2) fits = false;  // the digitised sounds' stand-ins hold nothing
            else fits = s.Song;
            anySound = anySound || run < 2;
        }
        if (fits && anySound) fitting.push_back(sounds);
    }
    if (fitting.empty()) return Result::Fail("no runs of PC speaker sounds, AdLib sounds and songs fit the chunks");
    if (fitting.size() > 1)
        return Result::Fail(std::to_string(fitting.size()) + " divisions into runs of sounds and songs fit the chunks");
    const int32_t sounds = fitting.front();
    TAudioLayout layout;
    layout.ChunkCount = count;
    layout.SoundCount = sounds;
    layout.MusicCount = count - 3 * sounds;
    layout.PcStart = 0;
    layout.AdLibStart = sounds;
    layout.DigiStart = 2 * sounds;
    layout.MusicStart = 3 * sounds;
    layout.MusicHz = 0;
    layout.Source = kDetectedLayoutSource;
    return layout;
}
