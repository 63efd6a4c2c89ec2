/*
 * Takes the padding after a chunk's code away in a fixed order, the odd zero byte before the
 * signatures.
 */
#include "graphics/chunk_trailer.h"

#include "streams/byte_reader.h"

int32_t ResolveChunkTrailer(int32_t left, std::span<const uint8_t> tail,
                            const std::function<void(const std::string&)>& log) {
    TByteReader r(tail);
    if (left % 2 == 1 && r.has(1)) {
        uint8_t b = r.u8();
        if (log) log("   Data is followed by a " + std::to_string(b) + " byte");
        if (b == 0) --left;
    }
    // From 9 bytes, a zero byte leaves 8 and two signatures leave 0; the first mismatch ends the
    // loop.
    if (left != 0 && left % 4 == 0) {
        while (left > 0 && r.has(4) && r.u32le() == kChunkSignature) {
            left -= 4;
            if (log) log("   Data is followed by !ID! signature");
        }
    }
    return left;
}
