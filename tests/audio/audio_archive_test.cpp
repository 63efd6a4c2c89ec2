// The audio header's chunk extents as the shipped headers need them, chunks
// replaced in stored and Huffman-coded archives, and the reading of an
// edited export with its refusals.
#include <gtest/gtest.h>

#include "audio/audio_archive.h"
#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/audio_import.h"
#include "audio/audio_manifest.h"
#include "audio/sounds.h"
#include "audio/music.h"
#include "maps/huffman_encoder.h"
#include "streams/byte_writer.h"
#include "test_support.h"

namespace {

std::vector<uint8_t> Head(const std::vector<uint32_t>& offsets) {
    TByteWriter w;
    for (uint32_t o : offsets) w.u32le(o);
    return w.take();
}

TEST(AudioHeader, ChunkExtentsFollowTheGamesSizeRule) {
    struct TCase {
        const char* What;
        std::vector<uint32_t> Offsets;
        uint32_t Archive;
        std::vector<std::pair<uint32_t, uint32_t>> Extents;
    };
    const TCase cases[] = {
        {"in order", {0, 10, 10, 25}, 25, {{0, 10}, {0, 0}, {10, 25}}},
        // Placeholders repeating an offset inside a chunk stored later, the
        // chunk before them cut at that chunk's start (Keen 4's music).
        {"out of order", {0, 40, 40, 40, 20, 60}, 60, {{0, 20}, {0, 0}, {0, 0}, {0, 0}, {20, 60}}},
        // Placeholders past the archive's end (Keen Dreams).
        {"past the end", {0, 10, 90, 90, 30}, 30, {{0, 10}, {10, 30}, {0, 0}, {0, 0}}},
        {"next entry past the end", {0, 50}, 30, {{0, 30}}},
    };
    for (const TCase& c : cases) {
        auto head = ParseAudioHeader(Head(c.Offsets), c.Archive);
        ASSERT_TRUE(head) << c.What << ": " << head.error();
        ASSERT_EQ(head->ChunkCount(), static_cast<int32_t>(c.Extents.size())) << c.What;
        for (size_t i = 0; i < c.Extents.size(); ++i) {
            EXPECT_EQ(head->Begin[i], c.Extents[i].second > c.Extents[i].first ? c.Extents[i].first : 0u)
                << c.What << " chunk " << i;
            EXPECT_EQ(head->End[i] - head->Begin[i], c.Extents[i].second - c.Extents[i].first)
                << c.What << " chunk " << i;
        }
    }
    // Sizes that are no header.
    EXPECT_FALSE(ParseAudioHeader(std::vector<uint8_t>(4, 0), 0));
    EXPECT_FALSE(ParseAudioHeader(std::vector<uint8_t>(10, 0), 0));
    EXPECT_FALSE(ParseAudioHeader(std::vector<uint8_t>(kMaxAudioHeaderBytes + 4, 0), 0));
}

TEST(AudioArchive, HuffmanChunksOfDamagedLengthsAreRefused) {
    const THuffTree tree = BuildHuffTree({});
    std::vector<uint8_t> dict = HuffTreeBytes(tree);
    struct TCase {
        const char* What;
        std::vector<uint8_t> Chunk;
    };
    const TCase cases[] = {
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
        {"more than the code can hold", {0x00, 0x01, 0x00, 0x00, 1, 2}},
        {"length cut short", {5, 0}},
    };
    for (const TCase& c : cases) {
        auto archive = MakeAudioArchive(c.Chunk, Head({0, static_cast<uint32_t>(c.Chunk.size())}), dict).value();
        EXPECT_FALSE(archive.Expand(0)) << c.What;
    }
}

// A small Huffman-coded game: a PC speaker sound, an AdLib sound and a song
// in a layout of its own, which names them.
struct TSmallGame {
    TAudioArchive Archive;
    TAudioLayout Layout{"Test", 3, 0, 1, 3, 2, 1, 1, 560, "test", {"HOPSND"}, {"TUNE_MUS"}};
};

TSmallGame MakeSmallGame(bool huffman) {
    TByteWriter pc, adlib, song;
    pc.u32le(3).u16le(1).u8(40).u8(41).u8(0).u8(0);
    adlib.u32le(2).u16le(1).zeros(16).u8(4).u8(0x80).u8(0).u8(0);
    song.u16le(8).u8(0x20).u8(1).u16le(0).u8(0xB0).u8(0x31).u16le(100).bytes(std::vector<uint8_t>{'t', 'a', 'g'});
    const THuffTree tree = BuildHuffTree({});
    TByteWriter data;
    std::vector<uint32_t> offsets;
    for (const auto* chunk : {&pc, &adlib, &song}) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        if (huffman) data.bytes(HuffCompressChunk(chunk->bytes(), tree).value());
        else data.bytes(chunk->bytes());
    }
    offsets.push_back(static_cast<uint32_t>(data.size()));
    TSmallGame g;
    g.Archive =
        MakeAudioArchive(data.take(), Head(offsets), huffman ? HuffTreeBytes(tree) : std::vector<uint8_t>{}).value();
    return g;
}

TEST(AudioImport, EditedFilesReplaceTheirChunksAndTheRestKeepsItsBytes) {
    for (bool huffman : {false, true}) {
        TSmallGame g = MakeSmallGame(huffman);
        TTempDir dir;
        TWriteReport report;
        EXPECT_TRUE(ExportAudio(g.Archive, g.Layout, dir.path() + "/", report).empty());
        // A longer PC sound and a song with one more event, as IMF.
        TByteWriter pc;
        pc.u32le(4).u16le(1).u8(30).u8(31).u8(32).u8(0);
        WriteFileBytes(dir / "CHUNK 0.BIN", pc.bytes());
        TByteWriter imf;
        imf.u16le(12).u8(0x20).u8(1).u16le(0).u8(0xB0).u8(0x31).u16le(100).u8(0xB0).u8(0x11).u16le(50);
        WriteFileBytes(dir / "CHUNK 2.IMF", imf.bytes());
        auto edits = ReadAudioEdits(g.Archive, g.Layout, dir.path() + "/");
        ASSERT_TRUE(edits) << edits.error();
        ASSERT_EQ(edits->Changed.size(), 2u);
        auto rebuilt = RebuildAudioArchive(g.Archive, edits->Chunks);
        ASSERT_TRUE(rebuilt) << rebuilt.error();
        auto again = MakeAudioArchive(rebuilt->Data, rebuilt->Head,
                                      huffman ? HuffTreeBytes(*g.Archive.Dict) : std::vector<uint8_t>{})
                         .value();
        EXPECT_EQ(again.Expand(0).value(), pc.bytes());
        EXPECT_EQ(again.Stored(1).size(), g.Archive.Stored(1).size());
        EXPECT_TRUE(std::equal(again.Stored(1).begin(), again.Stored(1).end(), g.Archive.Stored(1).begin()));
        auto song = ParseMusic(again.Expand(2).value(), 560).value();
        EXPECT_EQ(song.Events.size(), 3u);
        EXPECT_EQ(song.Trailer, (std::vector<uint8_t>{'t', 'a', 'g'}));  // the song's note is kept
    }
}

TEST(AudioImport, RefusalsNameTheFile) {
    struct TCase {
        const char* What;
        const char* File;
        std::vector<uint8_t> Bytes;
        const char* Named;
    };
    const TCase cases[] = {
        {"a chunk the archive lacks", "CHUNK 7.BIN", {1}, "CHUNK 7.BIN"},
        {"steps beyond the sound", "CHUNK 0.BIN", {9, 0, 0, 0, 1, 0, 5}, "CHUNK 0.BIN"},
        {"an IMF cut short", "CHUNK 2.IMF", {40, 0, 1, 2, 3, 4}, "CHUNK 2.IMF"},
    };
    for (const TCase& c : cases) {
        TSmallGame g = MakeSmallGame(true);
        TTempDir dir;
        TWriteReport report;
        (void)ExportAudio(g.Archive, g.Layout, dir.path() + "/", report);
        WriteFileBytes(dir / c.File, c.Bytes);
        auto edits = ReadAudioEdits(g.Archive, g.Layout, dir.path() + "/");
        ASSERT_FALSE(edits) << c.What;
        EXPECT_NE(edits.error().find(c.Named), std::string::npos) << c.What << ": " << edits.error();
    }
    // The song's BIN and IMF changed in two ways.
    TSmallGame g = MakeSmallGame(true);
    TTempDir dir;
    TWriteReport report;
    (void)ExportAudio(g.Archive, g.Layout, dir.path() + "/", report);
    WriteFileBytes(dir / "CHUNK 2.BIN", {4, 0, 0xB0, 0, 1, 0});
    WriteFileBytes(dir / "CHUNK 2.IMF", {4, 0, 0xB0, 0, 2, 0});
    auto edits = ReadAudioEdits(g.Archive, g.Layout, dir.path() + "/");
    ASSERT_FALSE(edits);
    EXPECT_NE(edits.error().find("both changed"), std::string::npos) << edits.error();
}

// The WAV files: a PC speaker sound is made from its changed one (its
// priority and the byte after its steps kept); the others are refused by
// name, and so is a file named after another chunk's sound.
TEST(AudioImport, WavFilesOfPcSpeakerSoundsAreMadeIntoSteps) {
    TSmallGame g = MakeSmallGame(true);
    TTempDir dir;
    TWriteReport report;
    ASSERT_TRUE(ExportAudio(g.Archive, g.Layout, dir.path() + "/", report).empty());
    const TPcSound other{7, {90, 0, 91, 92, 93}};
    ASSERT_TRUE(SaveRenderingWAV(RenderPcSound(other), dir / "CHUNK 0 HOPSND.WAV"));
    auto edits = ReadAudioEdits(g.Archive, g.Layout, dir.path() + "/");
    ASSERT_TRUE(edits) << edits.error();
    ASSERT_EQ(edits->Changed, std::vector<std::string>{dir / "CHUNK 0 HOPSND.WAV"});
    // The last step is never heard: the one before it again.
    EXPECT_EQ(edits->Chunks.at(0), (std::vector<uint8_t>{5, 0, 0, 0, 1, 0, 90, 0, 91, 92, 92, 0}));

    const struct {
        const char* File;
        const char* Says;
    } refused[] = {
        {"CHUNK 1 HOPSND.WAV",
         "CHUNK 1 HOPSND.WAV: an AdLib sound cannot be imported from a WAV; edit CHUNK 1 HOPSND.BIN"},
        {"CHUNK 2.WAV",
         "CHUNK 2.WAV: a song cannot be imported from a WAV; edit CHUNK 2 TUNE_MUS.IMF or CHUNK 2 TUNE_MUS.BIN"},
        {"CHUNK 0 TUNE_MUS.BIN", "CHUNK 0 TUNE_MUS.BIN: chunk 0 is HOPSND, not TUNE_MUS"},
    };
    for (const auto& r : refused) {
        TTempDir again;
        ASSERT_TRUE(ExportAudio(g.Archive, g.Layout, again.path() + "/", report).empty());
        ASSERT_TRUE(SaveRenderingWAV(RenderPcSound(other), again / r.File));
        auto read = ReadAudioEdits(g.Archive, g.Layout, again.path() + "/");
        ASSERT_FALSE(read) << r.File;
        EXPECT_NE(read.error().find(r.Says), std::string::npos) << read.error();
    }
}

}  // namespace

namespace {

// The list of chunks: kind, name, length, duration and the files written;
// an empty chunk has none.
TEST(AudioManifest, OneRecordPerChunk) {
    TSmallGame g = MakeSmallGame(false);
    g.Layout.ChunkCount = 4;
    // A fourth chunk, empty: the sound's digitised placeholder.
    std::vector<uint32_t> offsets = g.Archive.Head.Offsets;
    offsets.push_back(offsets.back());
    g.Archive = MakeAudioArchive(g.Archive.Data, Head(offsets), {}).value();
    EXPECT_EQ(
        AudioManifestJson(g.Archive, g.Layout),
        "{\"game\": \"Test\",\n \"chunks\": [\n"
        "  {\"chunk\": 0, \"kind\": \"pc speaker sound\", \"name\": \"HOPSND\", \"steps\": 3, \"seconds\": 0.014, "
        "\"files\": [\"CHUNK 0 HOPSND.BIN\", \"CHUNK 0 HOPSND.WAV\"]},\n"
        "  {\"chunk\": 1, \"kind\": \"adlib sound\", \"name\": \"HOPSND\", \"steps\": 2, \"seconds\": 0.007, "
        "\"files\": [\"CHUNK 1 HOPSND.BIN\", \"CHUNK 1 HOPSND.WAV\"]},\n"
        "  {\"chunk\": 2, \"kind\": \"song\", \"name\": \"TUNE_MUS\", \"events\": 2, \"seconds\": 0.179, "
        "\"files\": [\"CHUNK 2 TUNE_MUS.BIN\", \"CHUNK 2 TUNE_MUS.IMF\", \"CHUNK 2 TUNE_MUS.WAV\"]},\n"
        "  {\"chunk\": 3, \"kind\": \"digitised stand-in\", \"name\": \"HOPSND\", \"seconds\": 0.000, \"files\": []}\n"
        " ]}\n");
}

}  // namespace
