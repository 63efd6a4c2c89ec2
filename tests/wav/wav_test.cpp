/*
 * Saves samples as WAV files and checks the result byte by byte. The first test reads the 46-byte
 * header field by field, the second takes a file saved whole as the model for one streamed in
 * blocks, and the last covers refused formats, bad paths, a full disk and a sample with too few
 * bytes. Each test works in its own temporary directory. Refusals must also leave nothing behind
 * under the file's name.
 */
#include "wav/wav.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/fs.h"
#include "streams/byte_reader.h"
#include "scratch_disk.h"
#include "test_support.h"

// The 46 bytes before the data are 12 for RIFF and WAVE, 26 for an 18-byte fmt block with its
// head, and 8 for the data head. The 333 samples of 16 bits make 666 data bytes, a 712-byte file
// and a RIFF size of 704.
TEST(Wav, HeaderAndData) {
    TTempDir dir;
    struct TCase {
        int32_t format, length, Hertz;
        uint16_t BytesPerSample;
    } cases[] = {{SF_MONO8, 1000, 7000, 1}, {SF_MONO16LE, 333, 11025, 2}, {SF_MONO8, 0, 7000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " length " << c.length);
        auto s = CreateAudioSample(c.length, c.Hertz, c.format);
        // The pattern runs through all 256 byte values before it repeats, so shifted or swapped
        // data would not compare equal.
        for (size_t i = 0; i < s->Samples.size(); ++i) s->Samples[i] = static_cast<uint8_t>(i * 7 + 1);
        const std::string path = dir / "s.wav";
        EXPECT_TRUE(SaveAudioSampleWAV(s, path));
        const auto file = ReadFileBytes(path);
        const uint32_t d = static_cast<uint32_t>(c.length) * c.BytesPerSample;
        ASSERT_EQ(file.size(), d + 46);

        TByteReader r(file);
        // Each call moves the reader on by four bytes, so the checks below must stay in file
        // order.
        auto tag = [&] {
            auto v = r.bytes(4);
            return std::string(v.begin(), v.end());
        };
        EXPECT_EQ(tag(), "RIFF");
        EXPECT_EQ(r.u32le(), d + 38);
        EXPECT_EQ(tag(), "WAVE");
        EXPECT_EQ(tag(), "fmt ");
        EXPECT_EQ(r.u32le(), 18u);
        EXPECT_EQ(r.u16le(), 1);  // PCM
        EXPECT_EQ(r.u16le(), 1);  // mono
        EXPECT_EQ(r.u32le(), static_cast<uint32_t>(c.Hertz));
        EXPECT_EQ(r.u32le(), static_cast<uint32_t>(c.Hertz) * c.BytesPerSample);
        EXPECT_EQ(r.u16le(), c.BytesPerSample);
        EXPECT_EQ(r.u16le(), 8 * c.BytesPerSample);
        // Size of the fmt extension: there is none, but the field itself makes the block 18 bytes
        // instead of 16.
        EXPECT_EQ(r.u16le(), 0);
        EXPECT_EQ(tag(), "data");
        EXPECT_EQ(r.u32le(), d);
        EXPECT_TRUE(std::equal(s->Samples.begin(), s->Samples.end(), file.begin() + 46));
    }
}

// A file written as its blocks come is the file of the whole sample; a
// restart leaves nothing of what came before it.
TEST(Wav, StreamedInBlocksAsWrittenWhole) {
    TTempDir dir;
    std::vector<int16_t> samples(1000);
    // The values wrap round at i = 648, where 32856 becomes -32680, so both signs occur.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(int(i) * 97 - 30000);
    TAudioSample whole(static_cast<int32_t>(samples.size()), 44100, SF_MONO16LE);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Low byte first: the first sample, -30000, is 0x8AD0 and is stored as D0 8A.
        whole.Samples[2 * i] = static_cast<uint8_t>(samples[i]);
        whole.Samples[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
    }
    ASSERT_TRUE(SaveAudioSampleWAVFile(whole, dir / "whole.wav"));
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted);
        TWavStreamWriter out(dir / "streamed.wav", 44100);
        if (restarted) {
            // The 700 samples given before the restart must not show up in the data or in the
            // sizes of the header.
            out.Append(std::span(samples).first(700));
            out.Restart();
        }
        const std::span<const int16_t> all(samples);
        // Three blocks of very different sizes, 1, 299 and 700 samples, which join without a gap
        // to the full 1000.
        for (size_t at : {0, 1, 300}) out.Append(all.subspan(at, at == 0 ? 1 : at == 1 ? 299 : 700));
        ASSERT_TRUE(out.Commit());
        EXPECT_TRUE(ReadFileBytes(dir / "streamed.wav") == ReadFileBytes(dir / "whole.wav"));
    }
}

TEST(Wav, RefusedFormatsAndPaths) {
    TTempDir dir;
    struct TCase {
        int32_t format;
        // The error names a known format by its constant and an unknown one by its number.
        const char* name;
    } cases[] = {{0, "0"},
                 {SF_MONO16BE, "SF_MONO16BE"},
                 {SF_STEREO8, "SF_STEREO8"},
                 {SF_STEREO16LE, "SF_STEREO16LE"},
                 {SF_STEREO16BE, "SF_STEREO16BE"},
                 {9, "9"},
                 {-2, "-2"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveAudioSampleWAV(CreateAudioSample(10, 7000, c.format), dir / "x.wav"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("SaveAudioSampleWAV :: ERROR: unsupported sample format ") + c.name + "\n");
        EXPECT_EQ(GetPathType(dir / "x.wav"), TPathType::None);
    }
    testing::internal::CaptureStderr();
    // A null sample counts as success and writes nothing; the check after the fault block confirms
    // that no x.wav exists. The missing directory fails without a word on stderr.
    EXPECT_TRUE(SaveAudioSampleWAV(nullptr, dir / "x.wav"));
    EXPECT_FALSE(SaveAudioSampleWAV(CreateAudioSample(10, 7000, SF_MONO8), dir / "no/such/dir/x.wav"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    {
        // A disk full while the file is written: nothing stays under the name.
        TWriteFaultScope fault(
            [](const std::string&, TFileWriteStep step) { return step == TFileWriteStep::Write ? ENOSPC : 0; });
        // Only the write step fails, with ENOSPC. The fault lives in its own block, because the
        // save further down must succeed.
        const TStatus written = SaveAudioSampleWAVFile(*CreateAudioSample(10, 7000, SF_MONO8), dir / "full.wav");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), dir / "full.wav" + ": No space left on device");
        EXPECT_EQ(GetPathType(dir / "full.wav"), TPathType::None);
        EXPECT_TRUE(LeftoverTemporaries(dir.path()).empty());
    }
    EXPECT_EQ(GetPathType(dir / "x.wav"), TPathType::None);

    // A sample whose bytes fall short of its length is padded, not overread.
    auto s = CreateAudioSample(4, 7000, SF_MONO16LE);
    // Four 16-bit samples need 8 bytes and only 3 are there, so 5 zeros must follow.
    s->Samples = {1, 2, 3};
    ASSERT_TRUE(SaveAudioSampleWAV(s, dir / "short.wav"));
    const auto file = ReadFileBytes(dir / "short.wav");
    ASSERT_EQ(file.size(), 46u + 8);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 46, file.end()), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
}
