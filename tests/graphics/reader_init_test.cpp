// Layout detection on the real archives, with the whole log pinned.
#include <gtest/gtest.h>

#include "graphics/chunk_survey.h"
#include "graphics/layout_detection.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

struct TRealArchive {
    const char* Graph;
    const char* Head;
    const char* Dict;
    const char* Gfxinfo;  // nullptr: none
};

const TRealArchive kKeen4{"keen4-files/EGAGRAPH.CK4", "keen4-files/EGAHEAD.CK4", "keen4-files/EGADICT.CK4",
                          "keen4-files/GFXINFOE.CK4"};
const TRealArchive kKeen4NoInfo{"keen4-files/EGAGRAPH.CK4", "keen4-files/EGAHEAD.CK4", "keen4-files/EGADICT.CK4",
                                nullptr};
const TRealArchive kDreams{"kdreams/KDREAMS.EGA", "kdreams/EGAHEAD.KDR", "kdreams/EGADICT.KDR", nullptr};

// A real archive with its layout file's values, when it has one.
struct TOpenedArchive {
    TGraphArchive Archive;
    TGraphicsInfoPtr Info;
    const TEGAHEAD* head() const { return Archive.Head(); }
    TDetectedLayout Detect(TChunkQuestions* questions = nullptr) const {
        const TVideoKind& ega = VideoKindOf(TVideoLayout::EGA);
        if (questions) return DetectLayoutWith(Archive, ega, Info.get(), {}, *questions);
        return DetectLayout(Archive, ega, Info.get(), {});
    }
};

std::unique_ptr<TOpenedArchive> OpenReal(const TRealArchive& a) {
    auto r = std::make_unique<TOpenedArchive>();
    r->Archive = TGraphArchive(LoadEGAHead(DataPath(a.Head), kEgaHeadDetect), LoadHuffTree(DataPath(a.Dict)).value(),
                               ReadArchiveBytes(DataPath(a.Graph), a.Graph).value());
    if (a.Gfxinfo) r->Info = LoadGraphicsInfo(DataPath(a.Gfxinfo)).value();
    return r;
}

std::string Layout(const TGraphicsLayout& r) {
    const TGraphicsInfo& g = *r.Info;
    std::string s;
    auto add = [&](const char* name, int64_t v) { s += std::string(name) + "=" + std::to_string(v) + " "; };
    add("t8", g.Tile8Count), add("t8s", g.Tile8Start), add("t8m", g.Tile8MCount), add("t8ms", g.Tile8MStart);
    add("t16", g.Tile16Count), add("t16s", g.Tile16Start), add("t16m", g.Tile16MCount), add("t16ms", g.Tile16MStart);
    add("t32", g.Tile32Count), add("t32s", g.Tile32Start), add("t32m", g.Tile32MCount), add("t32ms", g.Tile32MStart);
    add("ext", g.ExternCount), add("exts", g.ExternStart);
    add("fonts", r.FontCount), add("font0", r.FontStart);
    add("pics", r.Unmasked.Count), add("pic0", r.Unmasked.Start), add("picm", r.Masked.Count);
    add("picm0", r.Masked.Start), add("spr", r.Sprites.Count), add("spr0", r.Sprites.Start);
    add("tables", r.TableChunks[0]), add("", r.TableChunks[1]), add("", r.TableChunks[2]);
    return s;
}

}  // namespace

struct TRealCase {
    const char* name;
    TRealArchive Archive;
    const char* ExpectedLog;
    const char* Layout;
};

// Keen 4 with its own GFXINFOE is confirmed; without it detection finds the
// same 16x16 ranges after the rows-of-18 rule (the 32x32 fields of a new
// layout stay 0). Keen Dreams has no layout file: 40 unmasked 8x8 tiles in
// chunk 368, 30 masked ones in 369, and its tile run reaches the archive's
// last chunk, a masked 16x16 tile, so the rows-of-18 rule gives 1440 + 1206.
const TRealCase kRealCases[] = {
    {"Keen 4 with GFXINFOE", kKeen4, "keen4_gfxinfo.log",
     "t8=104 t8s=521 t8m=20 t8ms=522 t16=1296 t16s=523 t16m=2916 t16ms=1819 t32=0 t32s=4735 t32m=0 t32ms=4735 "
     "ext=16 exts=4735 fonts=3 font0=3 pics=115 pic0=6 picm=3 picm0=121 spr=397 spr0=124 tables=0 =1 =2 "},
    {"Keen 4 without GFXINFO", kKeen4NoInfo, "keen4_no_gfxinfo.log",
     "t8=104 t8s=521 t8m=20 t8ms=522 t16=1296 t16s=523 t16m=2916 t16ms=1819 t32=0 t32s=0 t32m=0 t32ms=0 "
     "ext=16 exts=4735 fonts=3 font0=3 pics=115 pic0=6 picm=3 picm0=121 spr=397 spr0=124 tables=0 =1 =2 "},
    {"Keen Dreams", kDreams, "kdreams_no_gfxinfo.log",
     "t8=40 t8s=368 t8m=30 t8ms=369 t16=1440 t16s=370 t16m=1206 t16ms=1810 t32=0 t32s=0 t32m=0 t32ms=0 "
     "ext=0 exts=3016 fonts=1 font0=3 pics=65 pic0=4 picm=2 picm0=69 spr=297 spr0=71 tables=0 =1 =2 "},
};

TEST(RealArchives, InitLogsAndLayouts) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    for (const TRealCase& c : kRealCases) {
        SCOPED_TRACE(c.name);
        auto r = OpenReal(c.Archive);
        std::string body;
        TDetectedLayout d;
        {
            TLogCapture log;
            d = r->Detect();
            body = log.Body();
        }
        EXPECT_TRUE(d.Usable);
        EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/" + c.ExpectedLog), "");
        EXPECT_EQ(Layout(d.Layout), c.Layout);
        EXPECT_EQ(d.Layout.Unmasked.Entries.size(), static_cast<size_t>(d.Layout.Unmasked.Count));
        EXPECT_EQ(d.Layout.Masked.Entries.size(), static_cast<size_t>(d.Layout.Masked.Count));
        EXPECT_EQ(d.Layout.Sprites.Entries.size(), static_cast<size_t>(d.Layout.Sprites.Count));
    }
}

// Key lines of the logs above, written by hand rather than by the code: the
// Keen 4 counts and starts are those of the game's own graphics header
// (104 8x8 tiles, 1296 and 2916 16x16 ones from chunk 523 and 1819, 3 fonts
// from chunk 3, 115 pictures, 397 sprites); Keen Dreams' tile run starts at
// chunk 368, its 16x16 tiles split 1440 + 1206 by the rows of 18.
TEST(RealArchives, KeyLogLinesPinnedByHand) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    const struct {
        TRealArchive Archive;
        std::vector<std::string> Lines;
    } cases[] = {
        {kKeen4,
         {"Tiles appear to start at chunk 521 (0x0209) and end at chunk 4735 (0x127F)", "  tile_8_count = 104",
          "  tile_16_count = 1296", "  tile_16_start = 523", "  tile_16M_count = 2916", "  tile_16M_start = 1819",
          "Fonts appear to start at chunk 3 (3 fonts total)", "  numpics   = 115", "  numsprites = 397"}},
        {kDreams,
         {"Tiles appear to start at chunk 368 (0x0170) and end at chunk 3015 (0x0BC7)", "  tile_16_count = 1440",
          "  tile_16M_count = 1206", "  tile_16M_start = 1810"}},
    };
    for (const auto& c : cases) {
        auto r = OpenReal(c.Archive);
        std::string body;
        {
            TLogCapture log;
            ASSERT_TRUE(r->Detect().Usable);
            body = "\n" + log.Body();
        }
        for (const std::string& line : c.Lines) EXPECT_NE(body.find("\n" + line + "\n"), std::string::npos) << line;
    }
}

TEST(RealArchives, PictureAndSpriteEntries) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    auto r = OpenReal(kKeen4);
    TDetectedLayout d;
    {
        TLogCapture log;
        d = r->Detect();
        ASSERT_TRUE(d.Usable);
    }
    // Every entry's size is the length its chunk states (that is what made
    // the tables hold); spot-check the first picture's shape.
    const TPictureInfo& first = d.Layout.Unmasked.Entries[0];
    EXPECT_EQ(first.size, first.Width * first.Height * 4);
    for (const auto& s : d.Layout.Sprites.Entries) EXPECT_EQ(s.size, s.Width * s.Height * 5);
}

// The survey answers every chunk question as the archive's own checks do.
TEST(RealArchives, SurveyAnswersLikeTheArchive) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    for (auto a : {kKeen4, kDreams}) {
        auto r = OpenReal(a);
        TChunkSurvey survey(r->Archive);
        TArchiveChunkQuestions direct(r->Archive);
        const int64_t sizes[] = {0, 32, 40, 64, 80, 128, 160, 512, 640, 3328, 800, 1280};
        for (int32_t c = -1; c <= r->head()->EntryCount; ++c) {
            ASSERT_EQ(survey.Regular(c), direct.Regular(c)) << c;
            ASSERT_EQ(survey.Font(c), direct.Font(c)) << c;
            for (int64_t n : sizes) ASSERT_EQ(survey.Tile(c, n), direct.Tile(c, n)) << c << " " << n;
            int32_t l1 = 0, l2 = 0;
            ASSERT_EQ(survey.StoredLength(c, l1), direct.StoredLength(c, l2));
            ASSERT_EQ(l1, l2);
        }
        for (int32_t c : {368, 369, 370, 521, 522, 523}) {
            for (int32_t unit : {32, 40}) {
                int64_t limit = std::min<int64_t>(65536, int64_t{r->head()->SizeOf(c)} * 8 / unit);
                EXPECT_EQ(survey.FirstTileCount(c, unit, limit), direct.FirstTileCount(c, unit, limit)) << c;
            }
        }
    }
}

// The whole detection without the survey, one decode per question, logs the same.
TEST(RealArchives, DetectionWithoutSurveyLogsTheSame) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams");
    for (const TRealCase& c : kRealCases) {
        SCOPED_TRACE(c.name);
        auto r = OpenReal(c.Archive);
        std::string body;
        TDetectedLayout d;
        {
            TLogCapture log;
            TArchiveChunkQuestions direct(r->Archive);
            d = r->Detect(&direct);
            EXPECT_TRUE(d.Usable);
            body = log.Body();
        }
        EXPECT_EQ(DiffWithExpectedFile(body, std::string(QUILLMAP_TEST_DIR) + "/expected/" + c.ExpectedLog), "");
        EXPECT_EQ(Layout(d.Layout), c.Layout);
    }
}
