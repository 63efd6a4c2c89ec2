// An arbitrary chunk read as a PC speaker sound, an AdLib sound and a song,
// each rendered when it is read (short ones only: rendering is bounded by
// the readers' limits, and the fuzzer wants many inputs a second).
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/music.h"
#include "audio/sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> chunk(data, size);
    if (auto pc = ParsePcSound(chunk); pc && pc->Steps.size() < 2000) (void)RenderPcSound(*pc);
    if (auto adlib = ParseAdLibSound(chunk); adlib && adlib->Steps.size() < 2000) (void)RenderAdLibSound(*adlib);
    for (int32_t hz : {560, 700})
        if (auto music = ParseMusic(chunk, hz); music && music->Ticks() < 10u * uint64_t(hz))
            (void)RenderMusic(*music, hz);
    return 0;
}
