// WAV files as sound editors save them: extra blocks, odd block sizes, the
// extensible format block, a wrong RIFF size; and the damaged ones refused.
#include <gtest/gtest.h>

#include "wav/wav_reader.h"
#include "streams/byte_writer.h"

namespace {

// One block to write. Id must have at least four characters, because Riff copies exactly four, as
// in "fmt " with its space.
struct TBlock {
    const char* Id;
    std::vector<uint8_t> Body;
};

// Builds a whole file from blocks. The size field is written as 0 and patched once the length is
// known: the plain case below is 50 bytes long and states 42. sizeError is added to that to make a
// wrong size.
std::vector<uint8_t> Riff(const std::vector<TBlock>& blocks, int32_t sizeError = 0) {
    TByteWriter w;
    w.bytes(std::vector<uint8_t>{'R', 'I', 'F', 'F'}).u32le(0).bytes(std::vector<uint8_t>{'W', 'A', 'V', 'E'});
    for (const TBlock& b : blocks) {
        w.bytes(std::span(reinterpret_cast<const uint8_t*>(b.Id), 4))
            .u32le(static_cast<uint32_t>(b.Body.size()))
            .bytes(b.Body);
        // The pad byte keeps the next block on an even offset. It is not counted in the block's
        // own size, only in the RIFF size.
        if (b.Body.size() % 2) w.u8(0);
    }
    std::vector<uint8_t> bytes = w.take();
    TByteWriter::StoreLE(std::span(bytes).subspan(4, 4), static_cast<uint32_t>(bytes.size() - 8 + sizeError));
    return bytes;
}

// The extensible form puts 0xFFFE in the code field and moves the real code into the 22 extra
// bytes: 2 + 4 + 2 + 14. The block then has 40 bytes instead of 16.
std::vector<uint8_t> Fmt(uint16_t code, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false) {
    TByteWriter w;
    w.u16le(extensible ? 0xFFFE : code).u16le(channels).u32le(rate).u32le(rate * channels * bits / 8);
    w.u16le(static_cast<uint16_t>(channels * bits / 8)).u16le(bits);
    if (extensible) w.u16le(22).u16le(bits).u32le(4).u16le(code).zeros(14);
    return w.take();
}

TEST(WavReader, ReadsWhatEditorsWrite) {
    const std::vector<uint8_t> samples{1, 2, 3, 4, 5};
    struct TCase {
        const char* name;
        std::vector<uint8_t> File;
    };
    const TCase cases[] = {
        {"plain", Riff({{"fmt ", Fmt(1, 1, 7000, 8)}, {"data", samples}})},
        {"a LIST block of odd size first",
         Riff({{"LIST", {'I', 'N', 'F', 'O', 'x'}}, {"fmt ", Fmt(1, 1, 7000, 8)}, {"data", samples}})},
        {"the extensible form", Riff({{"fmt ", Fmt(1, 1, 7000, 8, true)}, {"data", samples}, {"cue ", {0, 0}}})},
        {"a wrong RIFF size", Riff({{"fmt ", Fmt(1, 1, 7000, 8)}, {"data", samples}}, 1000)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOutcome<TWavSound> wav = ReadWav(c.File);
        ASSERT_TRUE(wav) << wav.error();
        // Holds for the extensible case too, so the code must come from its extra bytes. The data
        // must be the five samples without the pad byte.
        EXPECT_EQ(wav->FormatCode, 1);
        EXPECT_EQ(wav->Describe(), "8-bit mono PCM at 7000 Hz");
        EXPECT_EQ(wav->Data, samples);
    }
    EXPECT_EQ(ReadWav(Riff({{"fmt ", Fmt(3, 2, 44100, 32)}, {"data", {}}}))->Describe(),
              "32-bit stereo format code 3 at 44100 Hz");
}

TEST(WavReader, RefusesDamagedFiles) {
    std::vector<uint8_t> cut = Riff({{"fmt ", Fmt(1, 1, 7000, 8)}, {"data", std::vector<uint8_t>(100, 7)}});
    // 100 data bytes need no padding, so this removes a real one: the block states 100 and 99 are
    // left.
    cut.pop_back();
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{}, "not a WAV file"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
        {Riff({{"data", {1}}}), "no fmt block"},
        {Riff({{"fmt ", Fmt(1, 1, 7000, 8)}}), "no data block"},
        {Riff({{"fmt ", {1, 0, 1, 0}}, {"data", {1}}}), "the fmt block is too short"},
        {cut, "the data block runs past the end of the file"},
    };
    for (const auto& [file, reason] : cases) {
        TOutcome<TWavSound> wav = ReadWav(file);
        ASSERT_FALSE(wav) << reason;
        // A search pinned to position 0 is a prefix test, so the message may go on after the
        // reason.
        EXPECT_EQ(wav.error().rfind(reason, 0), 0u) << wav.error();
    }
}

}  // namespace
