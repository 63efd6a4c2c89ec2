// The import of an export of all graphics: an untouched export gives no
// replacement (the archive is rebuilt byte for byte), and pictures, sprites
// and tiles edited in another program's form (true-colour PNG written by
// libpng) come back into the archive as exactly those changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cga_game.h"
#include "graphics/archive_writer.h"
#include "graphics/export_all.h"
#include "graphics/graphics_import.h"
#include "graphics/layout_detection.h"
#include "image/png_import.h"
#include "libpng_writer.h"
#include "maps/huffman.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace {

enum class TKind { EGA, CGA, VGA };

// A game's archive files as bytes in memory. Rebuild returns the same type, so a changed archive
// can be opened and exported just like the original.
struct TGame {
    std::vector<uint8_t> Graph, Head, Dict, Gfxinfo;
    // Keen4 leaves this out of its initializer and so relies on the EGA default.
    TKind kind = TKind::EGA;
};

TGame Keen4() {
    const std::string d = "keen4-files/";
    return {ReadFileBytes(DataPath(d + "EGAGRAPH.CK4")), ReadFileBytes(DataPath(d + "EGAHEAD.CK4")),
            ReadFileBytes(DataPath(d + "EGADICT.CK4")), ReadFileBytes(DataPath(d + "GFXINFOE.CK4"))};
}

// The stream gets its own copy of the bytes, so it does not depend on the vector's lifetime. FSize
// must be set with the buffer.
TStreamPtr Memory(const std::vector<uint8_t>& bytes) {
    auto s = std::make_shared<TMemoryStream>();
    s->FBuffer = bytes;
    s->FSize = static_cast<int32_t>(bytes.size());
    return s;
}

// The layout file stays empty for these games, and Open then passes a null pointer to the
// detection.
TGame Real(const std::string& dir, const char* graph, const char* head, const char* dict, TKind kind = TKind::EGA) {
    return {ReadFileBytes(DataPath(dir + "/" + graph)),
            ReadFileBytes(DataPath(dir + "/" + head)),
            ReadFileBytes(DataPath(dir + "/" + dict)),
            {},
            kind};
}

// Takes the four files it needs by name from a demo game built in memory, so the CGA cases need no
// game data on disk.
TGame Cga() {
    TGame g;
    g.kind = TKind::CGA;
    for (const TDemoFile& f : BuildCgaDemoGame()) {
        if (f.Name == "CGAGRAPH.DMO") g.Graph = f.Bytes;
        if (f.Name == "CGAHEAD.DMO") g.Head = f.Bytes;
        if (f.Name == "CGADICT.DMO") g.Dict = f.Bytes;
        if (f.Name == "GFXINFOC.DMO") g.Gfxinfo = f.Bytes;
    }
    return g;
}

TGraphicsPtr Open(const TGame& g) {
    const TVideoKind& video = VideoKindOf(g.kind == TKind::VGA   ? TVideoLayout::VGA
                                          : g.kind == TKind::CGA ? TVideoLayout::CGA
                                                                 : TVideoLayout::EGA);
    // The archive gets a shared copy of the graph bytes, so the returned graphics stay valid after
    // the TGame is gone.
    const TGraphArchive archive(LoadEGAHead(TSource(Memory(g.Head)), kEgaHeadDetect),
                                LoadHuffTree(TSource(Memory(g.Dict))).value(),
                                std::make_shared<const std::vector<uint8_t>>(g.Graph));
    const TGraphicsInfoPtr info = g.Gfxinfo.empty() ? nullptr : LoadGraphicsInfo(TSource(Memory(g.Gfxinfo))).value();
    // Keeps the detection's log output out of the test run.
    TLogCapture quiet;
    // The Usable flag is not looked at here; a layout without pictures is caught where the tests
    // check counts.
    TDetectedLayout d = DetectLayout(archive, video, info.get(), {});
    return std::make_shared<const TGraphics>(archive, std::move(d.Layout), video, video.DefaultPalette());
}

// The graph bytes come from g, but header and dictionary come from r, so r must have been opened
// from this same g.
TGame Rebuild(const TGame& g, const TGraphics& r, const TChunkReplacements& chunks) {
    TArchiveSource s;
    s.Graph = g.Graph;
    s.Head = r.Archive().Head();
    // The entry width is worked out from the size of the original header file and its number of
    // entries, so that the new header can be written in the same form.
    s.EntryWidth = HeadEntryWidth(static_cast<int64_t>(g.Head.size()), s.Head->EntryCount);
    s.Dict = r.Archive().Dict();
    TRebuiltArchive out = RebuildArchive(s, chunks).value();
    // Dictionary, layout file and kind are passed on as they were; only the graph and the header
    // are new.
    return {out.Graph, out.Head, g.Dict, g.Gfxinfo, g.kind};
}

// Every file of an export directory by name.
std::map<std::string, std::vector<uint8_t>> Files(const std::string& dir) {
    // The map keeps whole file contents, so two exports can be compared by name and then byte for
    // byte.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return files;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller gets an empty image and the test is already marked as failed.
TImportedPng Png(const std::string& path) {
    TOutcome<TImportedPng> image = LoadImportedPng(path);
    EXPECT_TRUE(image) << path << ": " << image.error();
    return image ? *image : TImportedPng();
}

// The image as an editor saves it: true colour with alpha.
std::vector<uint32_t> Argb(const TImportedPng& image) {
    // One value per pixel, row after row, with alpha in the top byte. The cast makes the product a
    // size_t before it can overflow an int.
    std::vector<uint32_t> argb(static_cast<size_t>(image.Width) * image.Height);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = image.ColourAt(i);
    return argb;
}

TEST(GraphicsImport, UntouchedExportChangesNothing) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams", "wolf3d");
    // The four games cover the EGA, VGA and CGA layouts, with and without a layout file.
    const TGame games[] = {Keen4(), Real("kdreams", "KDREAMS.EGA", "EGAHEAD.KDR", "EGADICT.KDR"),
                           Real("wolf3d", "VGAGRAPH.WL1", "VGAHEAD.WL1", "VGADICT.WL1", TKind::VGA), Cga()};
    for (const TGame& g : games) {
        auto r = Open(g);
        // Without any pictures the comparisons below would hold for an export with nothing in it.
        EXPECT_GT(r->Layout().Unmasked.Count, 0);
        TTempDir dir;
        ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
        const TOutcome<TGraphicsImport> collected = CollectGraphicsImport(*r, dir.path(), {});
        ASSERT_TRUE(collected) << collected.error();
        const TGraphicsImport& import = *collected;
        EXPECT_TRUE(import.Chunks.empty());
        EXPECT_TRUE(import.ChangedFiles.empty());
        const TGame again = Rebuild(g, *r, import.Chunks);
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole archive.
        EXPECT_TRUE(again.Graph == g.Graph);
        EXPECT_TRUE(again.Head == g.Head);
    }
}

TEST(GraphicsImport, EditedSpritePictureAndTileComeBack) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TGame g = Keen4();
    auto r = Open(g);
    TTempDir before, after;
    ASSERT_TRUE(ExportAllGraphics(*r, before.path()));

    // Resave three images as an editor would, each with a few pixels painted
    // in other palette colours (and, in the sprite, a transparent pixel made
    // opaque).
    struct TEdit {
        std::string File;
        std::vector<std::pair<int, int>> pixels;
        uint32_t Colour;
    };
    // In the tile sheet, tile 5 is in the first row of 18, so its left edge is at x = 16 * 5 = 80
    // and the painted pixels are at x = 83 and 84.
    const TEdit edits[] = {
        {"SPRITE 10.PNG", {{0, 0}, {1, 0}, {2, 1}}, 0xFFFFFF55},
        {"UNMASKED 3.PNG", {{5, 5}, {6, 5}}, 0xFFAA0000},
        {"TILE16.PNG", {{16 * 5 + 3, 4}, {16 * 5 + 4, 4}}, 0xFF55FF55},  // tile 5
    };
    std::map<std::string, std::vector<uint32_t>> originals;
    for (const TEdit& e : edits) {
        const TImportedPng image = Png(before / e.File);
        // The colours are kept from before the edit, because the file itself is overwritten a few
        // lines on.
        originals[e.File] = Argb(image);
        std::vector<uint32_t> argb = Argb(image);
        for (auto [x, y] : e.pixels) argb[static_cast<size_t>(y) * image.Width + x] = e.Colour;
        ASSERT_TRUE(LibpngWriteFile(before / e.File, LibpngRgba(image.Width, image.Height, argb)));
    }
    // Read after the edits but before the import: unedited files are still those of the first
    // export, and edited ones are in libpng's form.
    const std::map<std::string, std::vector<uint8_t>> edited = Files(before.path());

    const TOutcome<TGraphicsImport> collected = CollectGraphicsImport(*r, before.path(), {});
    ASSERT_TRUE(collected) << collected.error();
    const TGraphicsImport& import = *collected;
    // The order is pictures, sprites, tiles, neither that of the edits above nor alphabetical.
    EXPECT_EQ(import.ChangedFiles, (std::vector<std::string>{"UNMASKED 3.PNG", "SPRITE 10.PNG", "TILE16.PNG"}));
    // One chunk each: picture 3 (chunk 6 + 3), sprite 10 (124 + 10), tile 5 (523 + 5).
    std::vector<int32_t> chunks;
    // The replacements come in ascending chunk order, so they can be compared with a plain list.
    for (const auto& [c, replacement] : import.Chunks) chunks.push_back(c);
    EXPECT_EQ(chunks, (std::vector<int32_t>{9, 134, 528}));

    const TGame rebuilt = Rebuild(g, *r, import.Chunks);
    auto again = Open(rebuilt);
    ASSERT_TRUE(ExportAllGraphics(*again, after.path()));
    const auto exported = Files(after.path());
    ASSERT_EQ(exported.size(), edited.size());
    for (const auto& [name, bytes] : exported) {
        // The edited files cannot be compared byte for byte, since one side was written by libpng
        // as true colour and the other by the export. They are compared by colour instead.
        const bool isEdit = name == "SPRITE 10.PNG" || name == "UNMASKED 3.PNG" || name == "TILE16.PNG";
        if (!isEdit) {
            // A name that is missing from the first export makes at() throw, which fails the test.
            EXPECT_TRUE(bytes == edited.at(name)) << name;
            continue;
        }
        // The edited image and the new export show the same colours.
        EXPECT_EQ(Argb(Png(after / name)), Argb(Png(before / name))) << name;
        // Makes sure the painted colours differed from what was there; otherwise the comparison
        // above would pass with no real edit.
        EXPECT_NE(Argb(Png(after / name)), originals.at(name)) << name;
    }
}

TEST(GraphicsImport, PictureOfANewSizeTakesItsTableEntry) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TGame g = Keen4();
    auto r = Open(g);
    TTempDir dir;
    ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
    // Picture 2 becomes 24 x 10 pixels of colour 4 (red).
    ASSERT_TRUE(LibpngWriteFile(dir / "UNMASKED 2.PNG", LibpngRgba(24, 10, std::vector<uint32_t>(240, 0xFFAA0000))));
    const TOutcome<TGraphicsImport> collected = CollectGraphicsImport(*r, dir.path(), {});
    ASSERT_TRUE(collected) << collected.error();
    const TGraphicsImport& import = *collected;
    // The picture's chunk and the picture table (chunk 0).
    ASSERT_EQ(import.Chunks.size(), 2u);
    auto again = Open(Rebuild(g, *r, import.Chunks));
    // Must hold before entry 2 is read below, hence ASSERT.
    ASSERT_EQ(again->Layout().Unmasked.Count, r->Layout().Unmasked.Count);
    // The table stores widths in bytes of eight pixels, so 24 pixels become 3, while the height
    // stays in pixels.
    EXPECT_EQ(again->Layout().Unmasked.Entries[2].Width, 3);
    EXPECT_EQ(again->Layout().Unmasked.Entries[2].Height, 10);
    TBitmapPtr picture = UnmaskedBitmap(*again, 2);
    ASSERT_TRUE(picture);
    // All 24 * 10 = 240 pixels must have index 4, the palette colour that 0xFFAA0000 stands for.
    EXPECT_EQ(picture->FPixels, std::vector<uint8_t>(240, 4));
    // The other pictures must keep their width and pixels, although a picture of another size
    // moves the data that follows it in the archive.
    for (int32_t i = 0; i < r->Layout().Unmasked.Count; ++i) {
        if (i == 2) continue;
        EXPECT_EQ(again->Layout().Unmasked.Entries[i].Width, r->Layout().Unmasked.Entries[i].Width) << i;
        EXPECT_EQ(UnmaskedBitmap(*again, i)->FPixels, UnmaskedBitmap(*r, i)->FPixels) << i;
    }
    // The masked pictures and sprites are detected anew in the rebuilt archive, so equal counts
    // show that the new picture size did not upset the detection.
    EXPECT_EQ(again->Layout().Masked.Count, r->Layout().Masked.Count);
    EXPECT_EQ(again->Layout().Sprites.Count, r->Layout().Sprites.Count);
}

}  // namespace

namespace {

// One edit in each of the other layouts: the rebuilt archive exports the
// edited file with the edit's colours and every other file as before.
TEST(GraphicsImport, EditsInEveryLayout) {
    // Only the VGA case reads game files; the CGA cases use the demo built in memory.
    QUILL_NEEDS_DATA("wolf3d");
    struct TCase {
        const char* What;
        TGame Game;
        std::string File;
        std::vector<std::pair<int, int>> pixels;
        uint32_t Colour;
    };
    // Each colour has to exist in the game's palette or be transparent, because the rebuilt export
    // must show exactly that colour again.
    const TCase cases[] = {
        // The default VGA palette is a grey ramp.
        {"VGA picture",
         Real("wolf3d", "VGAGRAPH.WL1", "VGAHEAD.WL1", "VGADICT.WL1", TKind::VGA),
         "UNMASKED 5.PNG",
         {{0, 0}, {7, 3}},
         0xFF404040},
        // A CGA sprite: one pixel made transparent, one painted white.
        {"CGA sprite transparent", Cga(), "SPRITE 1.PNG", {{8, 8}}, 0x00000000},
        {"CGA sprite colour", Cga(), "SPRITE 1.PNG", {{0, 0}}, 0xFFFFFFFF},
        // Masked tile 0 of the demo has no chunk: drawing on it gives it one.
        {"sparse tile drawn on", Cga(), "TILE16M.PNG", {{3, 3}, {4, 3}}, 0xFFFF55FF},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto r = Open(c.Game);
        TTempDir before, after;
        ASSERT_TRUE(ExportAllGraphics(*r, before.path()));
        // The files are read before the edit, so each one but the edited can be compared with its
        // untouched form.
        const auto original = Files(before.path());
        const TImportedPng image = Png(before / c.File);
        std::vector<uint32_t> argb = Argb(image);
        for (auto [x, y] : c.pixels) argb[static_cast<size_t>(y) * image.Width + x] = c.Colour;
        ASSERT_TRUE(LibpngWriteFile(before / c.File, LibpngRgba(image.Width, image.Height, argb)));

        const TOutcome<TGraphicsImport> collected = CollectGraphicsImport(*r, before.path(), {});
        ASSERT_TRUE(collected) << collected.error();
        const TGraphicsImport& import = *collected;
        EXPECT_EQ(import.ChangedFiles, std::vector<std::string>{c.File});
        // The image keeps its size, so no table has to change and the picture, sprite or tile
        // accounts for the single chunk.
        EXPECT_EQ(import.Chunks.size(), 1u);
        auto again = Open(Rebuild(c.Game, *r, import.Chunks));
        ASSERT_TRUE(ExportAllGraphics(*again, after.path()));
        for (const auto& [name, bytes] : Files(after.path())) {
            if (name != c.File) {
                EXPECT_TRUE(bytes == original.at(name)) << name;
                continue;
            }
            const std::vector<uint32_t> now = Argb(Png(after / name));
            for (size_t i = 0; i < now.size(); ++i) {
                // Transparent pixels keep whatever colour the table has under alpha 0.
                if (argb[i] >> 24 == 0) {
                    // Only alpha is compared. The edit may have written 0x00000000, while the
                    // export shows the palette's own colour with alpha 0.
                    EXPECT_EQ(now[i] >> 24, 0u) << i;
                } else {
                    // ASSERT stops at the first wrong pixel, so one bad image does not fill the
                    // output.
                    ASSERT_EQ(now[i], argb[i]) << i;
                }
            }
        }
    }
}

TEST(GraphicsImport, SpriteOfANewSizeKeepsTheRestOfItsEntry) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TGame g = Keen4();
    auto r = Open(g);
    TTempDir dir;
    ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
    // Sprite 30 becomes 16 x 8 pixels, half transparent.
    std::vector<uint32_t> argb(128, 0xFFFFFF55);
    // The first 64 of the 128 pixels are the top four rows of 16.
    std::fill(argb.begin(), argb.begin() + 64, 0x00000000);
    ASSERT_TRUE(LibpngWriteFile(dir / "SPRITE 30.PNG", LibpngRgba(16, 8, argb)));
    const TOutcome<TGraphicsImport> collected = CollectGraphicsImport(*r, dir.path(), {});
    ASSERT_TRUE(collected) << collected.error();
    const TGraphicsImport& import = *collected;
    ASSERT_EQ(import.Chunks.size(), 2u);  // the sprite and the sprite table
    auto again = Open(Rebuild(g, *r, import.Chunks));
    ASSERT_EQ(again->Layout().Sprites.Count, r->Layout().Sprites.Count);
    // Both references point into layouts held by r and again, which must stay alive while they are
    // used.
    const TSpriteInfo& was = r->Layout().Sprites.Entries[30];
    const TSpriteInfo& now = again->Layout().Sprites.Entries[30];
    // The width is in bytes again: 16 pixels are 2.
    EXPECT_EQ(now.Width, 2);
    EXPECT_EQ(now.Height, 8);
    // A PNG carries no offsets, clip box or shifts, so these must be taken over from the old
    // entry; losing them would change how the sprite is placed.
    EXPECT_EQ(now.XOff, was.XOff);
    EXPECT_EQ(now.YOff, was.YOff);
    EXPECT_EQ(now.ClipLeft, was.ClipLeft);
    EXPECT_EQ(now.ClipTop, was.ClipTop);
    EXPECT_EQ(now.ClipRight, was.ClipRight);
    EXPECT_EQ(now.ClipBottom, was.ClipBottom);
    EXPECT_EQ(now.Shifts, was.Shifts);
    TBitmapPtr sprite = SpriteBitmap(*again, 30);
    ASSERT_TRUE(sprite);
    // Index 16 is the first of the transparent indices. The last pixel, number 127, is in the
    // opaque lower half and has index 14.
    EXPECT_EQ(sprite->FPixels[0], 16);    // transparent over colour 0
    EXPECT_EQ(sprite->FPixels[127], 14);  // yellow
}

TEST(GraphicsImport, RefusesWhatTheArchiveCannotTake) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TGame g = Keen4();
    auto r = Open(g);
    TTempDir dir;
    ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
    // EGA widths are whole bytes of a plane row.
    ASSERT_TRUE(LibpngWriteFile(dir / "UNMASKED 0.PNG", LibpngRgba(12, 4, std::vector<uint32_t>(48, 0xFF000000))));
    EXPECT_EQ(CollectGraphicsImport(*r, dir.path(), {}).error(),
              "UNMASKED 0.PNG: a width of 12 pixels cannot be stored; the archive needs a multiple of 8");
    // An unmasked picture has no transparency.
    ASSERT_TRUE(LibpngWriteFile(dir / "UNMASKED 0.PNG", LibpngRgba(8, 4, std::vector<uint32_t>(32, 0x00000000))));
    // The second file replaces the first and has a valid width of 8, so the import now gets as far
    // as the pixels. It names the first transparent one.
    EXPECT_EQ(CollectGraphicsImport(*r, dir.path(), {}).error(),
              "UNMASKED 0.PNG: pixel (0, 0) is transparent, but this image has no mask");
}

// Pictures that declare more pixels than any archive this program reads
// back can hold are refused on their headers alone, before one is decoded:
// the files here are bare headers that would not decode at all.
TEST(GraphicsImport, DeclaredSizesAreCheckedBeforeAnyPictureIsDecoded) {
    QUILL_NEEDS_DATA("keen4-files", "keen4");
    const TGame g = Keen4();
    auto r = Open(g);
    // There must be a picture number 64 for the size limit to be reached, and at least one after
    // it.
    ASSERT_GT(r->Layout().Unmasked.Count, 65);
    TTempDir dir;
    ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
    // Holds the PNG signature, the length and name of the header chunk, then width and height. The
    // bytes 0, 0, 16, 0 are 16 * 256 = 4096, highest byte first.
    std::vector<uint8_t> header{137, 80,  78,  71,  13, 10, 26, 10, 0, 0, 0,  13,
                                'I', 'H', 'D', 'R', 0,  0,  16, 0,  0, 0, 16, 0};  // 4096 x 4096
    for (int i = 0; i < 70; ++i) WriteFileBytes(dir / ("UNMASKED " + std::to_string(i) + ".PNG"), header);
    // One picture declares 4096 * 4096 = 16777216 pixels. Numbers 0 to 63 add up to 2^30 and still
    // pass; number 64 is the 65th and brings the sum to 1090519040, which is refused.
    const std::string error = CollectGraphicsImport(*r, dir.path(), {}).error();
    EXPECT_EQ(error.rfind("UNMASKED 64.PNG: the pictures up to this one declare 1090519040 pixels, more than an "
                          "archive of 64 MB can hold",
                          0),
              0u)
        << error;
    // One such picture is within the bound, and only then is it decoded.
    for (int i = 1; i < 70; ++i) std::filesystem::remove(dir / ("UNMASKED " + std::to_string(i) + ".PNG"));
    // Exporting again puts real pictures back for the files removed above. It must come before the
    // bare header is written, since it also writes UNMASKED 0.PNG.
    ASSERT_TRUE(ExportAllGraphics(*r, dir.path()));
    WriteFileBytes(dir / "UNMASKED 0.PNG", header);
    // Only the file name at the start is compared, so the decoder's wording is left open.
    EXPECT_EQ(CollectGraphicsImport(*r, dir.path(), {}).error().rfind("UNMASKED 0.PNG: ", 0), 0u);
    // Three bytes are too short for the PNG signature, so this is refused as another kind of file
    // and not as a damaged picture.
    WriteFileBytes(dir / "UNMASKED 0.PNG", {1, 2, 3});
    EXPECT_EQ(CollectGraphicsImport(*r, dir.path(), {}).error(), "UNMASKED 0.PNG: not a PNG file");
}

}  // namespace
