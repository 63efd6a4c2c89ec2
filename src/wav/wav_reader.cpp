#include "wav/wav_reader.h"

#include <cstring>

#include "streams/byte_reader.h"

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;

bool Tag(std::span<const uint8_t> bytes, size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

uint32_t U32(std::span<const uint8_t> b, size_t at) { return TByteReader(b, at).u32le(); }
uint16_t U16(std::span<const uint8_t> b, size_t at) { return TByteReader(b, at).u16le(); }

}  // namespace

std::string TWavSound::Describe() const {
    std::string channels = Channels == 1 ? "mono" : Channels == 2 ? "stereo" : std::to_string(Channels) + " channels";
    std::string format = FormatCode == kPcm ? "PCM" : "format code " + std::to_string(FormatCode);
    return std::to_string(Bits) + "-bit " + channels + " " + format + " at " + std::to_string(Rate) + " Hz";
}

TOutcome<TWavSound> ReadWav(std::span<const uint8_t> bytes) {
    using TResult = TOutcome<TWavSound>;
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE"))
        return TResult::Fail("not a WAV file (no RIFF WAVE header)");
    TWavSound sound;
    bool format = false, data = false;
    // The RIFF size is often wrong in files of other programs; the blocks
    // are read as far as the file goes.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body) {
            if (Tag(bytes, at, "data") || Tag(bytes, at, "fmt "))
                return TResult::Fail(std::string("the ") + (Tag(bytes, at, "data") ? "data" : "fmt") +
                                     " block runs past the end of the file");
            break;  // a damaged block after the ones needed
        }
        if (Tag(bytes, at, "fmt ") && !format) {
            if (size < 16) return TResult::Fail("the fmt block is too short");
            sound.FormatCode = U16(bytes, body);
            sound.Channels = U16(bytes, body + 2);
            sound.Rate = U32(bytes, body + 4);
            sound.Bits = U16(bytes, body + 14);
            // The extensible form names its real format in the first word
            // of its subformat GUID.
            if (sound.FormatCode == kExtensible && size >= 40) sound.FormatCode = U16(bytes, body + 24);
            format = true;
        } else if (Tag(bytes, at, "data") && !data) {
            sound.Data.assign(bytes.begin() + static_cast<ptrdiff_t>(body),
                              bytes.begin() + static_cast<ptrdiff_t>(body + size));
            data = true;
        }
        at = body + size + (size & 1);  // blocks are padded to an even length
    }
    if (!format) return TResult::Fail("no fmt block");
    if (!data) return TResult::Fail("no data block");
    return sound;
}
