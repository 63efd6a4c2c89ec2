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

using Bytes = std::vector<uint8_t>;

TEST(LayoutDetection, RealArchivesShowTheLayoutTheirSectionsState) {
    const struct {
        const char* dir;
        const char* suffix;
        std::map<std::string, std::string> own;
    } games[] = {
        {"keen4-files", ".CK4", {}},
        {"kdreams", ".KDR", {{"AUDIO", "KDREAMS.AUD"}}},
        {"wolf3d", ".WL1", {}},
    };
    for (const auto& g : games) {
        auto archive = LoadAudioArchive(FindAudioFiles(DataPath(g.dir) + "/", g.suffix, g.own));
        ASSERT_TRUE(archive) << archive.error();
        const std::optional<TAudioLayout> stated = ShippedLayout(archive->ChunkCount());
        ASSERT_TRUE(stated) << g.dir;
        Outcome<TAudioLayout> told = DetectAudioLayout(*archive);
        ASSERT_TRUE(told) << g.dir << ": " << told.error();
        EXPECT_EQ(told->ChunkCount, stated->ChunkCount) << g.dir;
        EXPECT_EQ(told->SoundCount, stated->SoundCount) << g.dir;
        EXPECT_EQ(told->MusicCount, stated->MusicCount) << g.dir;
        EXPECT_EQ(told->PcStart, stated->PcStart) << g.dir;
        EXPECT_EQ(told->AdLibStart, stated->AdLibStart) << g.dir;
        EXPECT_EQ(told->DigiStart, stated->DigiStart) << g.dir;
        EXPECT_EQ(told->MusicStart, stated->MusicStart) << g.dir;
        EXPECT_EQ(told->Source, kDetectedLayoutSource);
    }
}

Bytes Pc(uint32_t steps) {
    ByteWriter w;
    w.u32le(steps).u16le(10);
    for (uint32_t i = 0; i < steps; ++i) w.u8(40);
    return w.u8(0).take();
}
Bytes AdLib(uint32_t steps) {
    ByteWriter w;
    w.u32le(steps).u16le(10);
    for (int i = 0; i < 16; ++i) w.u8(1);
    w.u8(4);
    for (uint32_t i = 0; i < steps; ++i) w.u8(90);
    return w.u8(0).take();
}
Bytes Song(uint16_t events) {
    ByteWriter w;
    w.u16le(static_cast<uint16_t>(4 * events));
    for (uint16_t i = 0; i < events; ++i) w.u8(0xB0).u8(0x20).u16le(7);
    return w.take();
}
const Bytes kNone, kMark = {'!', 'I', 'D', '!'};

// A stored archive of the chunks in order.
TAudioArchive Archive(const std::vector<Bytes>& chunks) {
    ByteWriter head, data;
    for (const Bytes& c : chunks) {
        head.u32le(static_cast<uint32_t>(data.size()));
        data.bytes(c);
    }
    head.u32le(static_cast<uint32_t>(data.size()));
    auto archive = MakeAudioArchive(data.take(), head.take(), {});
    EXPECT_TRUE(archive) << archive.error();
    return std::move(archive).value();
}

TEST(LayoutDetection, TheOneDivisionThatFitsEveryChunk) {
    const struct {
        const char* name;
        std::vector<Bytes> chunks;
        int32_t sounds, songs;  // -1: no layout
        std::string why;
    } cases[] = {
        {"one of each", {Pc(5), AdLib(4), kNone, Song(3)}, 1, 1, ""},
        // A PC speaker sound of 4 steps is shaped like a song too; its place tells.
        {"marks and empty runs", {Pc(4), Pc(0), AdLib(4), kNone, kNone, kMark, Pc(4)}, 2, 1, ""},
        {"a chunk of no kind", {Pc(5), Bytes{1, 2, 3}, kNone}, -1, -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        {"a song among the sounds", {Song(3), AdLib(2), kNone}, -1, -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        {"nothing but stand-ins", {kNone, kNone, kMark}, -1, -1,
         "no runs of PC speaker sounds, AdLib sounds and songs fit the chunks"},
        // 2 or 3 sounds: the empty chunks could be either's.
        {"two divisions", {Pc(3), kNone, kNone, AdLib(2), kNone, kNone, kNone, kNone, kNone}, -1, -1,
         "2 divisions into runs of sounds and songs fit the chunks"},
    };
    for (const auto& c : cases) {
        Outcome<TAudioLayout> told = DetectAudioLayout(Archive(c.chunks));
        if (c.sounds < 0) {
            ASSERT_FALSE(told) << c.name;
            EXPECT_EQ(told.error(), c.why) << c.name;
            continue;
        }
        ASSERT_TRUE(told) << c.name << ": " << told.error();
        EXPECT_EQ(told->SoundCount, c.sounds) << c.name;
        EXPECT_EQ(told->MusicCount, c.songs) << c.name;
        EXPECT_EQ(told->MusicStart, 3 * c.sounds) << c.name;
    }
}

}  // namespace
