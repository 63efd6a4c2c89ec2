// The page-file writer on Wolfenstein 3-D's VSWAP: kept pages keep their
// bytes and places, replaced ones come back through the reader, sounds of
// a new length move the sound pages and the sound table follows.
#include <gtest/gtest.h>

#include "pagefile/sprite_shape.h"
#include "pagefile/vswap_writer.h"
#include "streams/byte_writer.h"
#include "streams/memory_stream.h"
#include "test_support.h"
#include "vswap_writer.h"

namespace {

TVSwapPtr Parse(const std::vector<uint8_t>& bytes) {
    TMemoryStream in;
    in.FBuffer = bytes;
    in.FSize = static_cast<int32_t>(bytes.size());
    return LoadVSwap(TSource(in)).value();
}

struct TWolf {
    std::vector<uint8_t> File = ReadFileBytes(DataPath("wolf3d/VSWAP.WL1"));
    TVSwapPtr V = Parse(File);

    std::vector<uint8_t> Rebuilt(const TPageFileChanges& changes) const {
        TOutcome<std::vector<uint8_t>> out = RebuildVSwap(File, *V, changes);
        EXPECT_TRUE(out) << out.error();
        return out ? *out : std::vector<uint8_t>();
    }
};

std::vector<uint8_t> Bytes(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

TEST(VSwapWriter, PagesGivenTheirOwnBytesGiveTheFileBack) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolf w;
    EXPECT_EQ(w.Rebuilt({}), w.File);
    // The full path: every kind of page replaced by what it holds, so every
    // page keeps its place and the gaps and the tail are the file's.
    TPageFileChanges same;
    same.Pages[0] = Bytes(w.V->PageBytes(0));
    same.Pages[w.V->SpriteStart] = Bytes(w.V->PageBytes(w.V->SpriteStart));
    same.Sounds[3] = w.V->GetSoundSample(3)->Samples;
    EXPECT_EQ(w.Rebuilt(same), w.File);
}

TEST(VSwapWriter, ReplacedPagesReadBackAndTheOthersKeepBytesAndPlaces) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolf w;
    TPageFileChanges changes;
    changes.Pages[5] = std::vector<uint8_t>(4096, 17);
    // A sprite page that grows past the page after it pushes the pages
    // after it on, until the space a shrunk one left takes them back.
    const int grown = w.V->SpriteStart + 1, shrunk = w.V->SpriteStart + 4;
    ASSERT_GT(w.V->PageLengths[shrunk], 2048);
    changes.Pages[shrunk] = *EncodeSpriteShape(std::vector<uint8_t>(kSpritePixels, kSpriteTransparent));
    std::vector<uint8_t> pixels(kSpritePixels, kSpriteTransparent);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; x += 2) pixels[static_cast<size_t>(64 * y + x)] = static_cast<uint8_t>(y);
    changes.Pages[grown] = *EncodeSpriteShape(pixels);
    ASSERT_GT(changes.Pages[grown].size(), 2048u);

    const std::vector<uint8_t> out = w.Rebuilt(changes);
    TVSwapPtr r = Parse(out);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->ChunksTotal, w.V->ChunksTotal);
    EXPECT_EQ(r->SpriteStart, w.V->SpriteStart);
    EXPECT_EQ(r->SoundStart, w.V->SoundStart);
    EXPECT_EQ(Bytes(r->PageBytes(5)), changes.Pages[5]);
    auto table = std::make_shared<TColorTable>(256, 0);
    EXPECT_EQ(r->GetSpriteBitmap(grown, table)->FPixels, pixels);
    EXPECT_EQ(r->PageOffsets[5], w.V->PageOffsets[5]);
    EXPECT_EQ(r->PageOffsets[grown], w.V->PageOffsets[grown]);

    EXPECT_EQ(r->GetSpriteBitmap(shrunk, table)->FPixels, std::vector<uint8_t>(kSpritePixels, kSpriteTransparent));
    for (int page = 0; page < w.V->ChunksTotal; ++page) {
        if (page == 5 || page == grown || page == shrunk) continue;
        ASSERT_EQ(Bytes(r->PageBytes(page)), Bytes(w.V->PageBytes(page))) << page;
        EXPECT_EQ(r->PageLengths[page], w.V->PageLengths[page]) << page;
        if (!r->HasPage(page)) continue;
        EXPECT_EQ(r->PageOffsets[page] % 512, 0) << page;  // the shipped alignment
        const bool pushed = page > grown && page <= shrunk;
        EXPECT_EQ(r->PageOffsets[page] != w.V->PageOffsets[page], pushed) << page;
    }
    EXPECT_EQ(out.size(), w.File.size());
}

TEST(VSwapWriter, SoundsOfNewLengthsMoveTheSoundPagesAndTheTable) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolf w;
    TPageFileChanges changes;
    std::vector<uint8_t> longer(4096 * 2 + 10);  // sound 1 had one page, now three
    for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<uint8_t>(i * 3);
    ASSERT_EQ(w.V->SoundPagesOf(1).count, 1);
    ASSERT_EQ(w.V->SoundPagesOf(2).count, 5);
    changes.Sounds[1] = longer;
    changes.Sounds[2] = std::vector<uint8_t>(100, 0x80);  // five pages down to one
    const std::vector<uint8_t> out = w.Rebuilt(changes);
    TVSwapPtr r = Parse(out);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ChunksTotal, w.V->ChunksTotal + 2 - 4);
    ASSERT_EQ(r->SoundCount, w.V->SoundCount);
    EXPECT_EQ(r->GetSoundSample(1)->Samples, longer);
    EXPECT_EQ(r->GetSoundSample(2)->Samples, changes.Sounds[2]);
    for (int n = 0; n < w.V->SoundCount; ++n) {
        if (n == 1 || n == 2) continue;
        const TAudioSamplePtr before = w.V->GetSoundSample(n), after = r->GetSoundSample(n);
        ASSERT_EQ(before == nullptr, after == nullptr) << n;
        if (before) {
            EXPECT_EQ(after->Samples, before->Samples) << n;
        }
        EXPECT_EQ(r->SoundPagesOf(n).length, w.V->SoundPagesOf(n).length) << n;
    }
    for (int page = 0; page < w.V->SoundStart; ++page)
        ASSERT_EQ(Bytes(r->PageBytes(page)), Bytes(w.V->PageBytes(page))) << page;
}

// Readers take the file up to the end of the last page, the sound table: an
// empty table still comes after the pages that grew, and a page pointing
// past the file stays without bytes instead of taking other pages' bytes.
TEST(VSwapWriter, TheSoundTableEndsThePagesEvenWhenEmpty) {
    std::vector<uint8_t> small = BuildVSwap(2, 3, {std::vector<uint8_t>(64, 1), std::vector<uint8_t>(64, 2), {9}, {}});
    TByteWriter::StoreLE(std::span(small).subspan(6 + 4, 4), 3000);  // wall 1 past the end of the file
    TVSwapPtr v = Parse(small);
    ASSERT_TRUE(v);
    ASSERT_FALSE(v->HasPage(1));
    TPageFileChanges changes;
    changes.Pages[0] = std::vector<uint8_t>(4096, 7);
    TOutcome<std::vector<uint8_t>> out = RebuildVSwap(small, *v, changes);
    ASSERT_TRUE(out) << out.error();
    TVSwapPtr r = Parse(*out);
    ASSERT_TRUE(r);
    EXPECT_EQ(Bytes(r->PageBytes(0)), changes.Pages[0]);
    EXPECT_FALSE(r->HasPage(1));
    EXPECT_EQ(Bytes(r->PageBytes(2)), std::vector<uint8_t>{9});
    EXPECT_EQ(r->PageOffsets[3] + r->PageLengths[3], static_cast<int32_t>(out->size()));
}

TEST(VSwapWriter, RefusesWhatThePageFileCannotHold) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolf w;
    // Two sounds over the same pages of a small file.
    const std::vector<uint8_t> shared = BuildVSwap(1, 2,
                                                   {std::vector<uint8_t>(4096, 1),
                                                    {0, 0, 0, 0},
                                                    std::vector<uint8_t>(50, 9),
                                                    EncodeSoundTable({{0, 50}, {0, 20}})});
    struct TCase {
        const char* name;
        bool Wolf;
        TPageFileChanges Changes;
        const char* Reason;
    };
    auto pages = [](int page, size_t size) {
        TPageFileChanges c;
        c.Pages[page] = std::vector<uint8_t>(size, 1);
        return c;
    };
    auto sound = [](int n, size_t size) {
        TPageFileChanges c;
        c.Sounds[n] = std::vector<uint8_t>(size, 1);
        return c;
    };
    const TCase cases[] = {
        {"a sound page", true, pages(600, 100), "page 600 is no wall or sprite page"},
        {"the sound table", true, pages(662, 100), "page 662 is no wall or sprite page"},
        {"a page above 4096 bytes", true, pages(3, 4097), "1 to 4096"},
        {"an empty page", true, pages(3, 0), "1 to 4096"},
        {"a sound beyond the table", true, sound(46, 10), "sound 46 is not in the page file's sound table"},
        {"a sound above 65535 bytes", true, sound(0, 65536), "1 to 65535"},
        {"a sound sharing its pages", false, sound(1, 10), "shares its pages with sound 0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVSwapPtr small = Parse(shared);
        TOutcome<std::vector<uint8_t>> out =
            c.Wolf ? RebuildVSwap(w.File, *w.V, c.Changes) : RebuildVSwap(shared, *small, c.Changes);
        ASSERT_FALSE(out);
        EXPECT_NE(out.error().find(c.Reason), std::string::npos) << out.error();
    }
}

}  // namespace
