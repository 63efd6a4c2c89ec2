// An arbitrary IMF file read back into a song as the audio import does.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/music.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto events = ReadImfEvents(std::span<const uint8_t>(data, size));
    if (!events) return 0;
    auto chunk = MusicChunk(*events, {});
    if (!chunk) return 0;
    if (auto music = ParseMusic(*chunk, 560)) (void)ImfFileBytes(*music, "t", "r");
    return 0;
}
