/*
 * Exports the graphics of real game archives into temporary directories and compares the files
 * with pinned counts, names, sizes, pixel rows and bytes. Archive files are opened and their
 * layout detected first; the resulting graphics go to ExportAllGraphics, and small helpers then
 * read the output directory back. Dialog texts and a write report are collected beside the files,
 * so failures, skipped chunks and the directory's content can be compared with each other. Further
 * cases damage the archive or inject write errors, and the last ones look at decoded pixels, font
 * kinds and text detection without exporting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include "config/log.h"
#include "graphics/font.h"
#include "graphics/export_all.h"
#include "graphics/export_all.h"
#include "graphics/graphics.h"
#include "graphics/layout_detection.h"
#include "image/png_reader.h"
#include "image/png_writer.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "streams/memory_stream.h"
#include "platform/write_report.h"
#include "scratch_disk.h"
#include "test_support.h"

namespace {

// Graphics set up the way the shell does it: header, dictionary, layout
// (when given), archive, then the layout detection with the default table
// chunks.
struct TOpenedArchive {
    TGraphicsPtr g;
    // Holds the detection's verdict on the layout. The graphics are built even when it is false,
    // which lets the damage cases export what is left.
    bool Ok = false;
    TOpenedArchive(const std::string& graph, const std::string& head, const std::string& dict,
                   const std::string& gfxinfo, TVideoLayout kind = TVideoLayout::EGA) {
        // A failed read is not fatal here: the archive then gets a null buffer in place of the
        // bytes.
        TOutcome<std::shared_ptr<const std::vector<uint8_t>>> bytes = ReadArchiveBytes(TSource(graph), graph);
        TGraphArchive archive(LoadEGAHead(TSource(head), 0), LoadHuffTree(TSource(dict)).value(),
                              bytes ? *bytes : nullptr);
        // An empty path means there is no layout file, and the detection gets a null pointer for
        // it.
        TGraphicsInfoPtr Info = gfxinfo.empty() ? nullptr : LoadGraphicsInfo(TSource(gfxinfo)).value();
        TLogCapture log;  // the detection's report is not what these tests check
        const TVideoKind& video = VideoKindOf(kind);
        TDetectedLayout d = DetectLayout(archive, video, Info.get(), {});
        Ok = d.Usable;
        // The detected layout is moved into the graphics, so it must not be read from the
        // detection result after this line.
        g = std::make_shared<const TGraphics>(archive, std::move(d.Layout), video, video.DefaultPalette());
    }
};

TOpenedArchive Keen4() {
    return TOpenedArchive(DataPath("keen4-files/EGAGRAPH.CK4"), DataPath("keen4-files/EGAHEAD.CK4"),
                          DataPath("keen4-files/EGADICT.CK4"), DataPath("keen4-files/GFXINFOE.CK4"));
}

// No layout file is passed for this game, so its layout comes from the detection alone.
TOpenedArchive Dreams() {
    return TOpenedArchive(DataPath("kdreams/KDREAMS.EGA"), DataPath("kdreams/EGAHEAD.KDR"),
                          DataPath("kdreams/EGADICT.KDR"), "");
}

}  // namespace

// The file names of a directory grouped by their kind: the name up to its
// number and the extension, e.g. "SPRITE .PNG".
std::map<std::string, int> FileSets(const std::string& dir) {
    // A directory that cannot be listed gives an empty map, which then differs from the expected
    // sets.
    std::map<std::string, int> sets;
    for (const auto& name : ListDirectory(dir).value_or(std::vector<std::string>{})) {
        std::string key;
        // Digits are dropped wherever they stand, not just at the end. TILE8M.PNG and TILE16M.PNG
        // therefore share the key "TILEM.PNG", which counts 2.
        for (char ch : name)
            if (ch < '0' || ch > '9') key += ch;
        ++sets[key];
    }
    return sets;
}

// Gives the names that begin with "CHUNK " in sorted order, because the directory listing's own
// order is not relied on.
std::vector<std::string> ChunkFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& name : ListDirectory(dir).value_or(std::vector<std::string>{}))
        if (name.rfind("CHUNK ", 0) == 0) names.push_back(name);
    // The sort is by text. It agrees with the chunk numbers as long as they have equally many
    // digits, as 4735 to 4750 do.
    std::sort(names.begin(), names.end());
    return names;
}

// An image that cannot be loaded gives (-1, -1), so a missing file shows up as a failed comparison
// and not as a null access.
std::pair<int, int> PngSize(const std::string& path) {
    auto bmp = LoadBitmapURL(TSource(path));
    return bmp ? std::pair{bmp->FWidth, bmp->FHeight} : std::pair{-1, -1};
}

// One pixel row as text: the colour index in hex, '.' for a transparent
// (masked) index of 16 or more.
std::string Row(const TBitmapPtr& bmp, int y, int x0 = 0, int width = -1) {
    std::string s;
    if (width < 0) width = bmp->FWidth;
    for (int x = x0; x < x0 + width; ++x) {
        // Pixels lie row after row, FWidth bytes each with no padding, so pixel (x, y) is at y *
        // FWidth + x. There is no bounds check: y and the columns asked for must lie inside the
        // bitmap.
        uint8_t v = bmp->FPixels[static_cast<size_t>(y) * bmp->FWidth + x];
        s += v < 16 ? "0123456789abcdef"[v] : '.';
    }
    return s;
}

// Routes dialogs to a recorder for as long as the object lives, so it must be created before the
// export and outlive it. The destructor sets the service to null and does not restore an earlier
// one, so two of these must not overlap.
struct TRecordedDialogs {
    std::shared_ptr<TRecordingDialogs> Dialogs = std::make_shared<TRecordingDialogs>();
    TRecordedDialogs() { SetDialogService(Dialogs); }
    ~TRecordedDialogs() { SetDialogService(nullptr); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& s : Dialogs->Shown) t.push_back(s.Text);
        return t;
    }
};

TEST(ExportAll, Keen4WritesEveryFileSet) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    auto k = Keen4();
    ASSERT_TRUE(k.Ok);
    TTempDir dir;
    TRecordedDialogs shown;
    TWriteReport report;
    EXPECT_TRUE(ExportAllGraphics(*k.g, dir.path(), report));
    EXPECT_TRUE(report.Ok());
    // The total is the sum of the sets below: 9 + 7 + 3 + 3 + 3 + 397 + 2 + 2 + 115 = 541.
    EXPECT_EQ(report.Written(), 541u);
    EXPECT_EQ(FileSets(dir.path()), (std::map<std::string, int>{{"CHUNK .BIN", 9},
                                                                {"CHUNK .TXT", 7},
                                                                {"FONT .BIN", 3},
                                                                {"FONT .PNG", 3},
                                                                {"MASKED .PNG", 3},
                                                                {"SPRITE .PNG", 397},
                                                                {"TILE.PNG", 2},
                                                                {"TILEM.PNG", 2},
                                                                {"UNMASKED .PNG", 115}}));
    // The sixteen names run from 4735 to 4750 without a gap, which shows that no chunk after the
    // tiles was dropped.
    EXPECT_EQ(ChunkFiles(dir.path()),
              (std::vector<std::string>{"CHUNK 4735.BIN", "CHUNK 4736.BIN", "CHUNK 4737.BIN", "CHUNK 4738.BIN",
                                        "CHUNK 4739.TXT", "CHUNK 4740.TXT", "CHUNK 4741.TXT", "CHUNK 4742.TXT",
                                        "CHUNK 4743.TXT", "CHUNK 4744.TXT", "CHUNK 4745.TXT", "CHUNK 4746.BIN",
                                        "CHUNK 4747.BIN", "CHUNK 4748.BIN", "CHUNK 4749.BIN", "CHUNK 4750.BIN"}));
    // 1296 and 2916 16x16 tiles are multiples of 18: sheets 288 wide, no warning.
    EXPECT_EQ(PngSize(dir / "TILE16.PNG"), std::pair(288, 1152));
    // 2916 tiles in rows of 18 make 162 rows, and 162 * 16 = 2592.
    EXPECT_EQ(PngSize(dir / "TILE16M.PNG"), std::pair(288, 2592));
    // The 8-pixel tiles stay in a single column: 832 / 8 = 104 tiles here and 160 / 8 = 20 masked
    // ones below.
    EXPECT_EQ(PngSize(dir / "TILE8.PNG"), std::pair(8, 832));
    EXPECT_EQ(PngSize(dir / "TILE8M.PNG"), std::pair(8, 160));
    EXPECT_EQ(PngSize(dir / "UNMASKED 97.PNG"), std::pair(320, 200));
    EXPECT_EQ(PngSize(dir / "SPRITE 282.PNG"), std::pair(88, 78));
    // A font sheet has 16 by 16 cells, so this one has cells of 22 x 20 pixels; 20 is the height
    // FontKindsAreDetected expects of this font.
    EXPECT_EQ(PngSize(dir / "FONT 2.PNG"), std::pair(352, 320));
    EXPECT_TRUE(shown.Texts().empty());
    // Files outside the directory would mean a wrong separator.
    EXPECT_EQ(GetPathType(dir.path() + "\\TILE16.PNG"), GetPathType(dir.path() + "/no such file"));

    // The raw files hold exactly what the chunk expands to.
    const int32_t fonts = k.g->Layout().FontStart;
    // Samples two fonts, one text chunk and one binary chunk, so that each of the three ways a raw
    // file is named is covered.
    for (int32_t c : {fonts, fonts + 2, 4740, 4746}) {
        // The chunks left over start at 4735, so a smaller number in the list is a font and is
        // named by its index from FontStart. Chunk 4740 becomes "CHUNK 4740.TXT", 4746 "CHUNK
        // 4746.BIN".
        std::string name = c < 4735 ? "FONT " + std::to_string(c - fonts) + ".BIN"
                                    : "CHUNK " + std::to_string(c) + (c == 4740 ? ".TXT" : ".BIN");
        EXPECT_EQ(ReadFileBytes(dir / name), k.g->Archive().Chunk(c).value()) << name;
    }
}

// The export writes from worker threads; every PNG must be byte for byte
// what writing the same bitmap in order with SaveBitmapPNG gives.
TEST(ExportAll, FilesEqualThoseWrittenOneAfterAnother) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    auto k = Keen4();
    // The export goes to dir, the files written one by one go to ref.
    TTempDir dir, ref;
    TRecordedDialogs shown;
    EXPECT_TRUE(ExportAllGraphics(*k.g, dir.path()));
    const TGraphics& r = *k.g;
    const TGraphicsLayout& layout = r.Layout();
    // ASSERT_TRUE leaves only this lambda, so after a failed save the loops go on; the count of
    // reference files below then stops the test.
    auto save = [&](const TBitmapPtr& b, const std::string& name, uint8_t trns) {
        ASSERT_TRUE(SaveBitmapPNG(b, ref / name, trns));
    };
    for (int i = 0; i < layout.Unmasked.Count; ++i)
        save(UnmaskedBitmap(r, i), "UNMASKED " + std::to_string(i) + ".PNG", 0);
    for (int i = 0; i < layout.Masked.Count; ++i) save(MaskedBitmap(r, i), "MASKED " + std::to_string(i) + ".PNG", 1);
    for (int i = 0; i < layout.Sprites.Count; ++i) save(SpriteBitmap(r, i), "SPRITE " + std::to_string(i) + ".PNG", 1);
    // The font sheet is converted with the same palette the graphics were built with, copied into
    // a colour table of its own.
    const TColorTable palette(r.Palette().begin(), r.Palette().end());
    for (int i = 0; i < layout.FontCount; ++i) {
        TMemoryStream chunk;
        chunk.FBuffer = r.Archive().ChunkPrefix(layout.FontStart + i);
        // The stream keeps its size apart from its buffer, so both have to be set.
        chunk.FSize = static_cast<int32_t>(chunk.FBuffer.size());
        TTxGAFont font;
        (void)font.LoadHeader(TSource(chunk));
        save(PixmapToMaskedBitmap(*font.GetFont(), palette), "FONT " + std::to_string(i) + ".PNG", 0);
    }
    const char* names[4] = {"TILE8.PNG", "TILE8M.PNG", "TILE16.PNG", "TILE16M.PNG"};
    for (uint8_t kind = 0; kind < 4; ++kind) {
        auto t = TilesetBitmap(r, kind);
        // Only kinds 2 and 3 are 16-pixel tiles and get rows of 18; kinds 0 and 1 keep their
        // single column.
        if (kind >= 2) t->RearrangeTiles(16, 16, 18);
        // The odd kinds are the masked tilesets, so kind % 2 gives them the value 1 that masked
        // pictures and sprites get above.
        save(t, names[kind], kind % 2);
    }
    auto refNames = ListDirectory(ref.path()).value_or(std::vector<std::string>{});
    // These are the 522 PNG files; the other 19 of the 541 are raw BIN and TXT files, which have
    // no reference here. The check also keeps an empty listing from passing the loop below without
    // comparing anything.
    ASSERT_EQ(refNames.size(), 115u + 3 + 397 + 3 + 4);
    for (const auto& name : refNames) ASSERT_EQ(ReadFileBytes(dir / name), ReadFileBytes(ref / name)) << name;
}

TEST(ExportAll, KeenDreamsTilesetsInRowsOf18) {
    QUILL_NEEDS_DATA("kdreams");
    auto d = Dreams();
    TTempDir dir;
    TRecordedDialogs shown;
    TWriteReport report;
    EXPECT_TRUE(ExportAllGraphics(*d.g, dir.path(), report));
    // On failure the message lists up to 50 skipped chunks and the count of unwritten files.
    EXPECT_TRUE(report.Ok()) << report.SkippedSummary("chunk", 50) << report.UnwrittenSummary();
    // The terms follow the sets below: raw font, font sheet, masked pictures, sprites, four
    // tilesets and unmasked pictures, 370 in all.
    EXPECT_EQ(report.Written(), 1u + 1 + 2 + 297 + 4 + 65);
    EXPECT_EQ(FileSets(dir.path()), (std::map<std::string, int>{{"FONT .BIN", 1},
                                                                {"FONT .PNG", 1},
                                                                {"MASKED .PNG", 2},
                                                                {"SPRITE .PNG", 297},
                                                                {"TILE.PNG", 2},
                                                                {"TILEM.PNG", 2},
                                                                {"UNMASKED .PNG", 65}}));
    // The tile run reaches the archive's last chunk: no chunk is left after it.
    EXPECT_EQ(ChunkFiles(dir.path()), std::vector<std::string>{});
    // Comparing with an empty list, not testing for emptiness, makes a failure print the texts
    // that were shown.
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{});
    // 1440 and 1206 tiles: 80 and 67 rows of 18.
    EXPECT_EQ(PngSize(dir / "TILE16.PNG"), std::pair(288, 16 * 80));
    EXPECT_EQ(PngSize(dir / "TILE16M.PNG"), std::pair(288, 16 * 67));
    EXPECT_EQ(PngSize(dir / "SPRITE 296.PNG"), std::pair(96, 103));
}

// Keen 4's archive made unusable in the ways a damaged or hostile copy is,
// and a directory that takes no file: the export says what it could not do
// (files by name, chunks by number), writes no empty or partial file and
// returns 1.
TEST(ExportAll, DamageAndUnwritableDirectoriesAreReported) {
    QUILL_NEEDS_DATA("keen4-files");
    const auto graph = ReadFileBytes(DataPath("keen4-files/EGAGRAPH.CK4"));
    const auto head = ReadFileBytes(DataPath("keen4-files/EGAHEAD.CK4"));
    // Reads a header entry: three bytes, lowest first, at 3 * chunk. The entry of chunk 124, for
    // instance, is at bytes 372 to 374. It reads the undamaged header, whatever a case does to its
    // own copy.
    auto offset = [&](size_t chunk) {
        return static_cast<size_t>(head[3 * chunk] | head[3 * chunk + 1] << 8 | head[3 * chunk + 2] << 16);
    };
    struct TCase {
        const char* What;
        // Gets the case's own copies of the archive and the header, so damage does not carry over
        // to the next case.
        std::function<void(std::vector<uint8_t>& Graph, std::vector<uint8_t>& head)> Damage;
        int FailAt;  // an injected failure at this step of every file write, -1 for none
        size_t Written;
        std::vector<int64_t> Skipped;  // all of them, or with layoutLost some of them
        size_t Unwritten;
        // Damage that misleads the layout detection as well: fewer files, and
        // at least this many chunks listed as left out.
        size_t LayoutLost = 0;
    };
    // A chunk begins with its expanded length in four bytes, lowest first. Setting the fourth to
    // 0x80 sets the top bit, so the length becomes at least 2^31 whatever the lower three bytes
    // hold.
    auto stateLength = [&](std::vector<uint8_t>& g, size_t chunk) { g[offset(chunk) + 3] = 0x80; };
    const TCase cases[] = {
        {"sound", [](auto&, auto&) {}, -1, 541, {}, 0},
        // Three text and data chunks state 2^31 expanded bytes (the layout
        // detection then takes them for tiles and ends the extern chunks later).
        {"lengths of 2^31 in chunks",
         [&](std::vector<uint8_t>& g, std::vector<uint8_t>&) {
             for (size_t c : {4740u, 4741u, 4746u}) stateLength(g, c);
         },
         -1,
         0,
         {4740, 4741, 4746},
         0,
         3},
        // The same in sprites: the sprite table no longer matches them.
        {"lengths of 2^31 in sprites",
         [&](std::vector<uint8_t>& g, std::vector<uint8_t>&) {
             // Ten chunks from 124, where the sprites begin, which gives the 10 in LayoutLost
             // below.
             for (size_t c = 124; c < 134; ++c) stateLength(g, c);
         },
         -1,
         0,
         {124, 125, 126},
         0,
         10},
        // The picture chunks' offsets swapped pairwise.
        {"offsets that decrease",
         [&](std::vector<uint8_t>&, std::vector<uint8_t>& h) {
             // Exchanges the three-byte entries of chunks 10 and 11, 12 and 13, up to 98 and 99,
             // so in each pair the first offset is now the larger.
             for (size_t k = 10; k < 100; k += 2)
                 for (size_t b = 0; b < 3; ++b) std::swap(h[3 * k + b], h[3 * (k + 1) + b]);
         },
         -1,
         0,
         {},
         0,
         100},
        {"unwritable directory", [](auto&, auto&) {}, static_cast<int>(TFileWriteStep::Open), 0, {}, 541},
        {"disk full at close", [](auto&, auto&) {}, static_cast<int>(TFileWriteStep::Close), 0, {}, 541},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The damaged archive and the export have separate directories, so that listing the second
        // one finds exported files only.
        TTempDir game, out;
        auto g = graph;
        auto h = head;
        c.Damage(g, h);
        WriteFileBytes(game / "EGAGRAPH.CK4", g);
        WriteFileBytes(game / "EGAHEAD.CK4", h);
        // Ok is not asserted, since a damaged layout is part of what some cases are about; the
        // export runs either way.
        TOpenedArchive a(game / "EGAGRAPH.CK4", game / "EGAHEAD.CK4", DataPath("keen4-files/EGADICT.CK4"),
                         DataPath("keen4-files/GFXINFOE.CK4"));
        TRecordedDialogs shown;
        TWriteReport report;
        TStatus status;
        {
            // The injected fault ends with this block, before the results are examined. A FailAt
            // of -1 equals no step, so the writes then go through.
            TWriteFaultScope fault([&](const std::string&, TFileWriteStep step) {
                return static_cast<int>(step) == c.FailAt ? ENOSPC : 0;
            });
            status = ExportAllGraphics(*a.g, out.path(), report);
        }
        // The returned status and the report must tell the same story: success together, or an
        // error text together with a report that is not Ok.
        EXPECT_EQ(static_cast<bool>(status), report.Ok());
        EXPECT_EQ(status.error().empty(), report.Ok());
        EXPECT_EQ(report.Ok(), std::string(c.What) == "sound");
        const auto skipped = report.SkippedItems();
        // Once the layout itself is misread, the exact counts depend on the detection, so only
        // bounds and a few certain chunks are checked.
        if (c.LayoutLost) {
            EXPECT_GE(skipped.size(), c.LayoutLost);
            EXPECT_LT(report.Written(), 541u);
            // The binary search needs the skipped chunks in ascending order, which is how the
            // report lists them.
            for (int64_t chunk : c.Skipped)
                EXPECT_TRUE(std::binary_search(skipped.begin(), skipped.end(), chunk)) << chunk;
        } else {
            EXPECT_EQ(report.Written(), c.Written);
            EXPECT_EQ(skipped, c.Skipped);
        }
        EXPECT_EQ(report.Unwritten().size(), c.Unwritten);
        const std::vector<std::string> files = ListDirectory(out.path()).value_or(std::vector<std::string>{});
        if (c.Unwritten) {
            EXPECT_EQ(report.UnwrittenSummary(), "541 files could not be written");
        }
        // A file whose write failed must leave nothing behind: with the failure at close, 541
        // files fail and the directory has to be empty.
        EXPECT_EQ(files.size(), report.Written());
        for (const auto& name : files) EXPECT_GT(FileSize(out / name), 0) << name;
    }
}

// Every chunk of the real archives goes into a file or is a table.
TEST(ExportAll, RealArchivesExportCleanly) {
    QUILL_NEEDS_DATA("keen4-files", "kdreams", "wolf3d");
    TOpenedArchive wolf(DataPath("wolf3d/VGAGRAPH.WL1"), DataPath("wolf3d/VGAHEAD.WL1"), DataPath("wolf3d/VGADICT.WL1"),
                        "", TVideoLayout::VGA);
    auto keen = Keen4();
    auto dreams = Dreams();
    // Goes over pointers so that the three opened archives are used in place and not copied.
    for (TOpenedArchive* a : {&wolf, &keen, &dreams}) {
        TTempDir out;
        TRecordedDialogs shown;
        TWriteReport report;
        EXPECT_TRUE(ExportAllGraphics(*a->g, out.path(), report));
        EXPECT_EQ(report.SkippedSummary("chunk"), "");
        // Two files written under one name would make the report's count larger than the
        // directory's.
        EXPECT_EQ(report.Written(), ListDirectory(out.path()).value_or(std::vector<std::string>{}).size());
    }
}

// Adding a status counts a written file or a failure, and skipped items are counted once each and
// listed in ascending order.
TEST(WriteReport, Summaries) {
    TWriteReport r;
    EXPECT_EQ(r.UnwrittenSummary(), "");
    EXPECT_EQ(r.SkippedSummary("chunk"), "");
    r.Add(FileWriteFailure("a.png", "No space left on device"));
    r.Add(TStatus::Ok());
    // 40 is given twice and out of order; the summary below counts two chunks and puts 17 first.
    for (int64_t c : {40, 17, 40}) r.Skipped(c);
    EXPECT_EQ(r.UnwrittenSummary(), "1 file could not be written");
    EXPECT_EQ(r.SkippedSummary("chunk"), "2 chunks skipped (17, 40)");
    for (int64_t c = 100; c < 120; ++c) r.Skipped(c);
    // The 20 new numbers and the 2 earlier ones make 22; the limit of 3 shortens the list but not
    // the count.
    EXPECT_EQ(r.SkippedSummary("chunk", 3), "22 chunks skipped (the first: 17, 40, 100)");
    EXPECT_EQ(r.Written(), 1u);
    EXPECT_FALSE(r.Ok());
}

TEST(RealDecoding, PinnedRowsOfKeen4TilesAndSprites) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    auto k = Keen4();
    auto tiles = TilesetBitmap(*k.g, Tile16);
    ASSERT_NE(tiles, nullptr);
    // The tileset is one tile wide before any rearranging, so tile n starts at row 16 * n and tile
    // 432 at row 6912.
    ASSERT_EQ(tiles->FHeight, 1296 * 16);
    // Tile 432: green ground whose bottom rows hold the start of an edge.
    const int t = 432 * 16;
    EXPECT_EQ(Row(tiles, t + 10), "2222222222222222");
    EXPECT_EQ(Row(tiles, t + 11), "2222222222000000");
    EXPECT_EQ(Row(tiles, t + 12), "2222626000822222");
    EXPECT_EQ(Row(tiles, t + 13), "2226200828282222");
    EXPECT_EQ(Row(tiles, t + 14), "2262028282222222");
    EXPECT_EQ(Row(tiles, t + 15), "2220880000002222");
    EXPECT_EQ(tiles->FColorTable->size(), 16u);

    auto masked = TilesetBitmap(*k.g, Tile16M);
    ASSERT_NE(masked, nullptr);
    // A masked image has the 16 colours twice: 0 to 15 opaque, 16 to 31 transparent. Entry 18 is
    // colour 2 with alpha 0, as the next check expects.
    EXPECT_EQ(masked->FColorTable->size(), 32u);
    EXPECT_EQ((*masked->FColorTable)[16 + 2] >> 24, 0u);

    // Sprite 282, the green fish: its top and a middle row, transparent around.
    auto fish = SpriteBitmap(*k.g, 282);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->FWidth, 88);
    EXPECT_EQ(Row(fish, 0), "..........................................000000000000..................................");
    EXPECT_EQ(Row(fish, 40),
              ".....02222222222222222222222222222222222200220222222220420..............................");
    EXPECT_EQ(Row(fish, 60),
              "..002222220...........000222200000022222222222222022222204040402200.....................");
    EXPECT_EQ(Row(fish, 76),
              "..........................................00000000......00000000000000..................");
}

TEST(RealDecoding, FontKindsAreDetected) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    struct TCase {
        const char* Set;
        // The index counts from the archive's FontStart; it is not a chunk number.
        int32_t Font;
        uint16_t height;
        uint8_t kind;
    };
    auto k = Keen4();
    auto d = Dreams();
    EXPECT_EQ(k.g->Layout().FontCount, 3);
    EXPECT_EQ(d.g->Layout().FontCount, 1);
    const TCase cases[] = {{"keen4", 0, 10, GlyphEGA},
                           {"keen4", 1, 7, GlyphEGA},
                           {"keen4", 2, 20, GlyphEGA},
                           {"kdreams", 0, 10, GlyphEGA}};
    for (const auto& c : cases) {
        // Taken by reference, because the graphics belong to the two archives opened above.
        const TGraphics& graphics = std::string(c.Set) == "keen4" ? *k.g : *d.g;
        TMemoryStream chunk;
        chunk.FBuffer = graphics.Archive().ChunkPrefix(graphics.Layout().FontStart + c.Font);
        chunk.FSize = static_cast<int32_t>(chunk.FBuffer.size());
        TTxGAFont font;
        (void)font.LoadHeader(TSource(chunk));
        EXPECT_EQ(font.GraphType, c.kind) << c.Set << " " << c.Font;
        EXPECT_EQ(font.Height, c.height) << c.Set << " " << c.Font;
    }
}

// Tab, line feed, carriage return, byte 26 and bytes above 127 pass as text; a zero byte or
// another control byte such as 31 does not.
TEST(IsTextChunk, TextBytesOnly) {
    struct TCase {
        std::vector<uint8_t> Bytes;
        bool Text;
    };
    const TCase cases[] = {
        {{}, true},
        {{'H', 'i', 13, 10, 9, 26, 0xE9}, true},
        {{'H', 0, 'i'}, false},
        {{31}, false},
    };
    for (const auto& c : cases) {
        TMemoryStream in;
        in.FBuffer = c.Bytes;
        in.FSize = static_cast<int32_t>(c.Bytes.size());
        EXPECT_EQ(IsTextChunk(TSource(in)), c.Text);
    }
    // A source that cannot be opened is not text, unlike an empty one, which is.
    EXPECT_FALSE(IsTextChunk(TSource("/nonexistent/CHUNK")));
}
