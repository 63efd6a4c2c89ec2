#include "audio/layout_detection.h"

#include <algorithm>
#include <vector>

#include "streams/byte_reader.h"

const char* const kDetectedLayoutSource = "told from the chunks";

namespace {
constexpr int64_t kSoundHeader = 6;           // length and priority
constexpr int64_t kAdLibHeader = 6 + 16 + 1;  // and the instrument and block
// The bytes a sound may hold after its steps: a closing byte and the mark
// for a PC speaker sound; for an AdLib sound Wolfenstein 3-D's name too.
constexpr int64_t kPcTrail = 8;
constexpr int64_t kAdLibTrail = 16;
// Wolfenstein 3-D's songs end with 84 bytes of name and remarks; its stand-ins
// of songs it does not ship hold a length of 0 and 86 bytes of them.
constexpr int64_t kSongTrail = 88;

bool IsMark(std::span<const uint8_t> chunk) { return std::ranges::equal(chunk, kAudioRunMark); }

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
    TByteReader in(chunk);
    const int64_t steps = in.u32le();
    if (in.ok() && steps <= kMaxAudioChunkBytes) {
        shape.PcSpeaker = Fits(size, kSoundHeader + steps, kPcTrail);
        shape.AdLib = Fits(size, kAdLibHeader + steps, kAdLibTrail);
    }
    const int64_t bytes = TByteReader(chunk).u16le();
    shape.Song = size >= 2 && bytes % 4 == 0 && Fits(size, 2 + bytes, kSongTrail);
    return shape;
}

TOutcome<TAudioLayout> DetectAudioLayout(const TAudioArchive& archive) {
    using TResult = TOutcome<TAudioLayout>;
    const int32_t count = archive.ChunkCount();
    std::vector<TChunkShape> shapes(static_cast<size_t>(count));
    for (int32_t c = 0; c < count; ++c) {
        auto bytes = archive.Expand(c);
        if (!bytes) return TResult::Fail(bytes.error());
        shapes[static_cast<size_t>(c)] = ShapeOfChunk(*bytes);
    }
    // Running counts of the chunks with data, and of those that cannot be
    // each kind: every division is then checked in constant time.
    const auto n = static_cast<size_t>(count);
    std::vector<int32_t> data(n + 1), notPc(n + 1), notAdLib(n + 1), notSong(n + 1);
    for (size_t c = 0; c < n; ++c) {
        const TChunkShape& s = shapes[c];
        data[c + 1] = data[c] + !s.Empty;
        notPc[c + 1] = notPc[c] + (!s.Empty && !s.PcSpeaker);
        notAdLib[c + 1] = notAdLib[c] + (!s.Empty && !s.AdLib);
        notSong[c + 1] = notSong[c] + (!s.Empty && !s.Song);
    }
    const auto in = [](const std::vector<int32_t>& counts, size_t from, size_t to) {
        return counts[to] - counts[from];
    };
    // Every count of sounds whose runs leave the rest to songs, tried; the
    // digitised sounds' stand-ins hold nothing.
    std::vector<int32_t> fitting;
    for (size_t sounds = 1; sounds * 3 <= n; ++sounds)
        if (in(notPc, 0, sounds) == 0 && in(notAdLib, sounds, 2 * sounds) == 0 &&
            in(data, 2 * sounds, 3 * sounds) == 0 && in(notSong, 3 * sounds, n) == 0 && in(data, 0, 2 * sounds) > 0)
            fitting.push_back(static_cast<int32_t>(sounds));
    if (fitting.empty()) return TResult::Fail("no runs of PC speaker sounds, AdLib sounds and songs fit the chunks");
    if (fitting.size() > 1)
        return TResult::Fail(std::to_string(fitting.size()) +
                             " divisions into runs of sounds and songs fit the chunks");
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
