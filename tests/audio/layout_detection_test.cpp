// Audio layouts told from the chunks: the real archives give the layouts
// their game sections state, and small archives show the divisions that fit
// one way, none or several.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "audio/layout_detection.h"
#include "shipped_layout.h"
#include "streams/byte_writer.h"
#include "test_support.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Each game's archive is read twice over: its chunk count picks the stated layout, its chunks'
// contents the detected one, and the two must agree field by field. A failed ASSERT ends the whole
// test, so the games after it in the table are then not tried.
TEST(LayoutDetection, RealArchivesShowTheLayoutTheirSectionsState) {
    QUILL_NEEDS_DATA("kdreams", "keen4-files", "wolf3d");
    const struct {
        const char* Dir;
        const char* Suffix;
        std::map<std::string, std::string> Own;
    } games[] = {
        {"keen4-files", ".CK4", {}},
        {"kdreams", ".KDR", {{"AUDIO", "KDREAMS.AUD"}}},
        {"wolf3d", ".WL1", {}},
    };
    for (const auto& g : games) {
        // Own names a file that does not follow the suffix, as KDREAMS.AUD for the AUDIO file of
        // kdreams.
        auto archive = LoadAudioArchive(FindAudioFiles(DataPath(g.Dir) + "/", g.Suffix, g.Own));
        ASSERT_TRUE(archive) << archive.error();
        const std::optional<TAudioLayout> stated = ShippedLayout(archive->ChunkCount());
        ASSERT_TRUE(stated) << g.Dir;
        TOutcome<TAudioLayout> told = DetectAudioLayout(*archive);
        ASSERT_TRUE(told) << g.Dir << ": " << told.error();
        EXPECT_EQ(told->ChunkCount, stated->ChunkCount) << g.Dir;
        EXPECT_EQ(told->SoundCount, stated->SoundCount) << g.Dir;
        EXPECT_EQ(told->MusicCount, stated->MusicCount) << g.Dir;
        EXPECT_EQ(told->PcStart, stated->PcStart) << g.Dir;
        EXPECT_EQ(told->AdLibStart, stated->AdLibStart) << g.Dir;
        EXPECT_EQ(told->DigiStart, stated->DigiStart) << g.Dir;
        EXPECT_EQ(told->MusicStart, stated->MusicStart) << g.Dir;
        EXPECT_EQ(told->Source, kDetectedLayoutSource);
    }
}

// The length counts the steps alone, not the 6 bytes of head or the closing zero, so Pc(5) is 6 +
// 5 + 1 = 12 bytes. Its 5 is no multiple of 4, which keeps it from passing for a song.
TBytes Pc(uint32_t steps) {
    TByteWriter w;
    w.u32le(steps).u16le(10);
    for (uint32_t i = 0; i < steps; ++i) w.u8(40);
    return w.u8(0).take();
}
// Sixteen instrument bytes and the block byte stand between the 6-byte head and the steps, so
// AdLib(4) is 6 + 16 + 1 + 4 + 1 = 28 bytes.
TBytes AdLib(uint32_t steps) {
    TByteWriter w;
    w.u32le(steps).u16le(10);
    for (int i = 0; i < 16; ++i) w.u8(1);
    w.u8(4);
    for (uint32_t i = 0; i < steps; ++i) w.u8(90);
    return w.u8(0).take();
}
// The length is in bytes and leaves itself out: Song(3) states 12 and is 14 bytes long. Read as a
// sound, its first four bytes 0C 00 B0 20 would state over 500 million steps, far more than the
// chunk holds.
TBytes Song(uint16_t events) {
    TByteWriter w;
    w.u16le(static_cast<uint16_t>(4 * events));
    for (uint16_t i = 0; i < events; ++i) w.u8(0xB0).u8(0x20).u16le(7);
    return w.take();
}
const TBytes kNone, kMark = {'!', 'I', 'D', '!'};

// A stored archive of the chunks in order.
TAudioArchive Archive(const std::vector<TBytes>& chunks) {
    // The head gets the start of each chunk and then the end of the data, n + 1 entries for n
    // chunks. An empty chunk shows as two equal offsets.
    TByteWriter head, data;
    for (const TBytes& c : chunks) {
        head.u32le(static_cast<uint32_t>(data.size()));
        data.bytes(c);
    }
    head.u32le(static_cast<uint32_t>(data.size()));
    auto archive = MakeAudioArchive(data.take(), head.take(), {});
    // EXPECT and not ASSERT, since ASSERT can stand only in a function that returns void.
    EXPECT_TRUE(archive) << archive.error();
    return std::move(archive).value();
}

// A layout of s sounds takes three runs of s chunks, and what is left over is songs. The nine
// chunks of "two divisions" fit s = 2 (AdLib run at 2, three empty songs) and s = 3 (AdLib run at
// 3, no songs); s = 1 would make AdLib(2) a song, and its length 2 is no multiple of 4.
TEST(LayoutDetection, TheOneDivisionThatFitsEveryChunk) {
    const struct {
        const char* name;
        std::vector<TBytes> Chunks;
        int32_t Sounds, Songs;  // -1: no layout
        std::string Why;
    } cases[] = {
        {"one of each", {Pc(5), AdLib(4), kNone, Song(3)}, 1, 1, ""},
        // A PC speaker sound of 4 steps is shaped like a song too; its place tells.
        {"marks and empty runs", {Pc(4), Pc(0), AdLib(4), kNone, kNone, kMark, Pc(4)}, 2, 1, ""},
        {"a chunk of no kind",
         {Pc(5), TBytes{1, 2, 3}, kNone},
         -1,
         -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        {"a song among the sounds",
         {Song(3), AdLib(2), kNone},
         -1,
         -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        {"nothing but stand-ins",
         {kNone, kNone, kMark},
         -1,
         -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        // 2 or 3 sounds: the empty chunks could be either's.
        {"two divisions",
         {Pc(3), kNone, kNone, AdLib(2), kNone, kNone, kNone, kNone, kNone},
         -1,
         -1,
         "2 divisions into runs of sounds and songs fit the chunks"},
    };
    for (const auto& c : cases) {
        TOutcome<TAudioLayout> told = DetectAudioLayout(Archive(c.Chunks));
        if (c.Sounds < 0) {
            ASSERT_FALSE(told) << c.name;
            EXPECT_EQ(told.error(), c.Why) << c.name;
            continue;
        }
        ASSERT_TRUE(told) << c.name << ": " << told.error();
        EXPECT_EQ(told->SoundCount, c.Sounds) << c.name;
        EXPECT_EQ(told->MusicCount, c.Songs) << c.name;
        // The songs follow the three runs of sounds: 3 for "one of each", 6 for "marks and empty
        // runs".
        EXPECT_EQ(told->MusicStart, 3 * c.Sounds) << c.name;
    }
}

}  // namespace
