// The way back from the page file's export on Wolfenstein 3-D: an untouched
// export changes nothing; walls, sprites and sounds edited as other programs
// save them come back into VSWAP; every refusal names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "image/png_import.h"
#include "libpng_writer.h"
#include "pagefile/page_file_import.h"
#include "pagefile/sprite_shape.h"
#include "wav/wav.h"
#include "streams/memory_stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The export over the grey ramp: colour index i shows as grey i.
constexpr uint32_t Grey(uint32_t i) { return 0xFF000000u | i << 16 | i << 8 | i; }

// Loads a page file from memory, so that rebuilt bytes can be read without a file on disk. The
// stream's buffer is filled directly, so its size has to be set beside it.
TVSwapPtr Parse(const std::vector<uint8_t>& bytes) {
    TMemoryStream in;
    in.FBuffer = bytes;
    in.FSize = static_cast<int32_t>(bytes.size());
    return LoadVSwap(TSource(in)).value();
}

// Gives one 0xAARRGGBB value per pixel, row by row, so pixel (x, y) of a 64-wide picture is at 64
// * y + x. A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that
// returns a value, and yields an empty vector.
std::vector<uint32_t> Argb(const std::string& path) {
    TOutcome<TImportedPng> loaded = LoadImportedPng(path);
    EXPECT_TRUE(loaded) << loaded.error();
    if (!loaded) return {};
    const TImportedPng& image = *loaded;
    std::vector<uint32_t> argb(static_cast<size_t>(image.Width) * image.Height);
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = image.ColourAt(i);
    return argb;
}

// The picture is square: side serves as both width and height, so argb must hold side * side
// pixels.
void SaveRgba(const std::string& path, int side, const std::vector<uint32_t>& argb) {
    ASSERT_TRUE(LibpngWriteFile(path, LibpngRgba(side, side, argb)));
}

// The sample's length counts samples, not bytes: 200 bytes of 16-bit mono make 100 samples. The
// defaults match what the page file accepts, so a test names a rate or format only to have it
// refused.
void SaveSound(const std::string& path, const std::vector<uint8_t>& samples, int32_t rate = kPageFileSoundRate,
               int32_t format = SF_MONO8) {
    TAudioSample sample(static_cast<int32_t>(samples.size()) / SampleFormatBytes(format), rate, format);
    sample.Samples = samples;
    ASSERT_TRUE(SaveAudioSampleWAVFile(sample, path));
}

// Members are initialised in the order they are declared: V parses File, so File must stay above
// it, and the constructor's body exports once V and Dir both exist. The folder is a fresh export
// that a test edits before calling Import.
struct TWolfExport {
    std::vector<uint8_t> File = ReadFileBytes(DataPath("wolf3d/VSWAP.WL1"));
    TVSwapPtr V = Parse(File);
    TTempDir Dir;
    TWolfExport() { EXPECT_TRUE(V->Export(Dir.path(), {}).ok()); }
    // The empty colour list matches the one given to Export, so both directions use the grey ramp.
    // With nearest set, a pixel the palette cannot express is replaced and counted instead of
    // refused.
    TOutcome<TPageFileImport> Import(bool nearest = false) const {
        return CollectPageFileImport(*V, {}, Dir.path(), nearest);
    }
};

TEST(PageFileImport, UntouchedExportChangesNothing) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolfExport e;
    const TOutcome<TPageFileImport> imported = e.Import();
    ASSERT_TRUE(imported) << imported.error();
    const TPageFileImport& import = *imported;
    EXPECT_TRUE(import.Changes.empty());
    EXPECT_TRUE(import.ChangedFiles.empty());
    // The shareware leaves the full game's pages empty: they have no file.
    EXPECT_TRUE(fs::exists(e.Dir / "wall55.png"));
    EXPECT_FALSE(fs::exists(e.Dir / "wall56.png"));
    EXPECT_FALSE(fs::exists(e.Dir / "sound16.wav"));
    // Sound 45 may or may not be present; the file must exist exactly when the page file yields a
    // sample for it.
    EXPECT_TRUE(fs::exists(e.Dir / "sound45.wav") == (e.V->GetSoundSample(45) != nullptr));
}

TEST(PageFileImport, EditedWallSpriteAndSoundComeBack) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolfExport e;
    // A rectangle drawn on the wall.
    std::vector<uint32_t> wall = Argb(e.Dir / "wall0.png");
    // Rows 5 to 14 and columns 10 to 29, so the first changed pixel is 64 * 5 + 10 = 330. An area
    // wider than it is high would also show up swapped rows and columns.
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x) wall[static_cast<size_t>(64 * y + x)] = Grey(200);
    SaveRgba(e.Dir / "wall0.png", 64, wall);
    // On the sprite: opaque pixels recoloured, some made transparent, and a
    // transparent corner painted.
    std::vector<uint32_t> sprite = Argb(e.Dir / "sprite3.png");
    // Opaque pixels are split by index modulo 3 into cleared, recoloured and untouched ones. The
    // two counts, checked below, make sure the sprite really offered enough pixels of both edited
    // sorts.
    int recoloured = 0, cleared = 0;
    for (size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i] >> 24 == 0) continue;
        if (i % 3 == 0) sprite[i] = 0, ++cleared;
        else if (i % 3 == 1) sprite[i] = Grey(9), ++recoloured;
    }
    ASSERT_GT(cleared, 10);
    ASSERT_GT(recoloured, 10);
    // Painted after the loop, which would otherwise clear pixels 0 and 3 again and turn pixel 1
    // into grey 9.
    for (int k = 0; k < 4; ++k) sprite[static_cast<size_t>(k)] = Grey(77);
    SaveRgba(e.Dir / "sprite3.png", 64, sprite);
    // A sound of another length (one page more than it had).
    std::vector<uint8_t> sound(e.V->GetSoundSample(1)->Samples);
    // 4096 bytes are exactly one page, whatever the old length was, which is why the rebuilt file
    // is later expected to have one chunk more.
    sound.resize(sound.size() + 4096, 0x90);
    SaveSound(e.Dir / "sound1.wav", sound);

    const TOutcome<TPageFileImport> imported = e.Import();
    ASSERT_TRUE(imported) << imported.error();
    const TPageFileImport& import = *imported;
    // The vectors are compared in order, so walls must be reported before sprites and sprites
    // before sounds.
    EXPECT_EQ(import.ChangedFiles, (std::vector<std::string>{"wall0.png", "sprite3.png", "sound1.wav"}));
    // The rebuild starts from the original bytes and applies only the collected changes; the
    // result is parsed again so that the checks read it as any page file.
    TOutcome<std::vector<uint8_t>> rebuilt = RebuildVSwap(e.File, *e.V, import.Changes);
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    TVSwapPtr r = Parse(*rebuilt);
    ASSERT_TRUE(r);

    // The bitmaps hold palette indices, not colours. Grey turns an index back into the colour the
    // export showed for it, which makes it comparable with the edited pixels.
    auto table = std::make_shared<TColorTable>(PageFileColors({}));
    const std::vector<uint8_t> wallPixels = r->GetWallBitmap(0, table)->FPixels;
    for (size_t i = 0; i < wall.size(); ++i) ASSERT_EQ(Grey(wallPixels[i]), wall[i]) << i;
    const std::vector<uint8_t> spritePixels = r->GetSpriteBitmap(r->SpriteStart + 3, table)->FPixels;
    for (size_t i = 0; i < sprite.size(); ++i) {
        if (sprite[i] >> 24 == 0) ASSERT_EQ(spritePixels[i], kSpriteTransparent) << i;
        else ASSERT_EQ(Grey(spritePixels[i]), sprite[i]) << i;
    }
    EXPECT_EQ(r->GetSoundSample(1)->Samples, sound);
    EXPECT_EQ(r->ChunksTotal, e.V->ChunksTotal + 1);
    // Every other picture and sound is as it was.
    for (int page = 1; page < r->SoundStart; ++page) {
        // The loop starts at page 1 to pass over the edited wall 0, skips the edited sprite here,
        // and stops before the sounds, whose pages may move when sound 1 grows.
        if (page == r->SpriteStart + 3) continue;
        const std::span<const uint8_t> now = r->PageBytes(page), before = e.V->PageBytes(page);
        ASSERT_TRUE(std::equal(now.begin(), now.end(), before.begin(), before.end())) << page;
    }
    // Compared by sound number rather than by page, so it holds even if the longer sound 1 pushed
    // its data to a later page.
    EXPECT_EQ(r->GetSoundSample(2)->Samples, e.V->GetSoundSample(2)->Samples);
}

TEST(PageFileImport, RefusalsNameTheFile) {
    QUILL_NEEDS_DATA("wolf3d");
    struct TCase {
        const char* name;
        std::function<void(const TTempDir&)> Edit;
        const char* Error;
        // Whether the same edit is accepted when the import may take the nearest colour; wrong
        // sizes, formats and missing files are refused either way.
        bool NearestPasses = false;
    };
    // The 4740 bytes of the fully opaque sprite are 4096 pixels, 4 bytes of bounds, 64 column
    // offsets of 2 bytes, and for each column a 6-byte post and a 2-byte end word: 4096 + 4 + 128
    // + 512.
    const TCase cases[] = {
        {"a wall of another size",
         [](const TTempDir& d) { SaveRgba(d / "wall3.png", 32, std::vector<uint32_t>(32 * 32, Grey(1))); },
         "wall3.png: is 32 x 32 pixels; the page file's walls are 64 x 64"},
        {"a colour outside the palette",
         [](const TTempDir& d) {
             std::vector<uint32_t> argb = Argb(d / "wall3.png");
             // Index 70 is 64 * 1 + 6, hence pixel (6, 1) in the message. The grey ramp has only
             // equal red, green and blue, so #102030 cannot be in it.
             argb[70] = 0xFF102030;
             SaveRgba(d / "wall3.png", 64, argb);
         },
         "wall3.png: pixel (6, 1) has the colour #102030, which is not in the game's palette", true},
        {"a transparent wall pixel",
         [](const TTempDir& d) {
             std::vector<uint32_t> argb = Argb(d / "wall3.png");
             argb[0] = 0;
             SaveRgba(d / "wall3.png", 64, argb);
         },
         "wall3.png: pixel (0, 0) is transparent, but this image has no mask", true},
        {"a sprite too large for a page",
         [](const TTempDir& d) { SaveRgba(d / "sprite2.png", 64, std::vector<uint32_t>(64 * 64, Grey(3))); },
         "sprite2.png: the sprite needs 4740 bytes, more than the 4096 of a page"},
        {"a missing sprite", [](const TTempDir& d) { fs::remove(d / "sprite5.png"); }, "sprite5.png: missing from"},
        {"a directory in a sprite's place",
         [](const TTempDir& d) {
             // The file has to go first, as a directory cannot be created under a name already
             // taken.
             fs::remove(d / "sprite5.png");
             fs::create_directory(d / "sprite5.png");
         },
         "sprite5.png: is a directory, not a file; the page file needs the file"},
        {"a 16-bit sound",
         [](const TTempDir& d) { SaveSound(d / "sound1.wav", std::vector<uint8_t>(200, 1), 7000, SF_MONO16LE); },
         "sound1.wav: is 16-bit mono PCM at 7000 Hz; the page file's sounds are 8-bit mono PCM at 7000 Hz"},
        {"a sound of another rate",
         [](const TTempDir& d) { SaveSound(d / "sound1.wav", std::vector<uint8_t>(200, 1), 11025); },
         "sound1.wav: is 8-bit mono PCM at 11025 Hz"},
        {"a sound cut short",
         [](const TTempDir& d) {
             std::vector<uint8_t> wav = ReadFileBytes(d / "sound1.wav");
             // Only the tail is cut, so the header still announces the full data length.
             wav.resize(wav.size() - 10);
             WriteFileBytes(d / "sound1.wav", wav);
         },
         "sound1.wav: the data block runs past the end of the file"},
        {"a sound too long for the table",
         [](const TTempDir& d) { SaveSound(d / "sound1.wav", std::vector<uint8_t>(70000, 1)); },
         "sound1.wav: has 70000 samples; a sound of the page file has 1 to 65535"},
        {"no sound at all",
         [](const TTempDir& d) {
             WriteFileBytes(d / "sound1.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F'});
         },
         "sound1.wav: not a WAV file"},
    };
    const TWolfExport e;
    // Each case edits its own copy of the one export, so no edit leaks into the next case.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir edited;
        for (const auto& entry : fs::directory_iterator(e.Dir.path()))
            fs::copy_file(entry.path(), fs::path(edited.path()) / entry.path().filename());
        c.Edit(edited);
        const TOutcome<TPageFileImport> import = CollectPageFileImport(*e.V, {}, edited.path(), false);
        ASSERT_FALSE(import);
        // rfind from position 0 tests for a prefix. A case may therefore stop before text that
        // varies, such as the folder's path after "missing from".
        EXPECT_EQ(import.error().rfind(c.Error, 0), 0u) << import.error();
        const TOutcome<TPageFileImport> nearest = CollectPageFileImport(*e.V, {}, edited.path(), true);
        EXPECT_EQ(nearest.ok(), c.NearestPasses) << nearest.error();
        if (c.NearestPasses) {
            // Both passing cases spoil a single pixel, so exactly one replacement is counted.
            EXPECT_EQ(nearest->NearestPixels, 1);
        }
    }
}

}  // namespace

// A sprite saved as a palette image over the game's colours whose editor
// moved the transparency from entry 255 to another entry: the pixels of
// that entry stay transparent, the others keep their indices.
TEST(PageFileImport, TransparencyInAnotherPaletteEntry) {
    QUILL_NEEDS_DATA("wolf3d");
    const TWolfExport e;
    const std::vector<uint32_t> before = Argb(e.Dir / "sprite3.png");
    TLibpngImage image;
    image.Width = image.Height = 64;
    image.ColorType = 3;
    // Entry 7 keeps its grey but gets alpha 0, while entry 255 becomes an ordinary opaque colour.
    for (uint32_t i = 0; i < 256; ++i) image.Palette.push_back(i == 7 ? Grey(i) & 0xFFFFFFu : Grey(i));
    int clear = 0;
    for (uint32_t argb : before) {
        const bool transparent = argb >> 24 == 0;
        clear += transparent ? 1 : 0;
        // In the grey ramp the low byte of a colour is its index: 0xFF090909 is entry 9. The
        // sprite must have no opaque pixel of index 7, as it would land on the clear entry and
        // fail the last loop.
        image.Samples.push_back(transparent ? 7 : argb & 0xFF);
    }
    // Without a fair number of clear pixels the moved entry would hardly be exercised.
    ASSERT_GT(clear, 100);
    ASSERT_TRUE(LibpngWriteFile(e.Dir / "sprite3.png", image));
    const TOutcome<TPageFileImport> imported = e.Import();
    ASSERT_TRUE(imported) << imported.error();
    TOutcome<std::vector<uint8_t>> rebuilt = RebuildVSwap(e.File, *e.V, imported->Changes);
    ASSERT_TRUE(rebuilt) << rebuilt.error();
    TVSwapPtr r = Parse(*rebuilt);
    auto table = std::make_shared<TColorTable>(PageFileColors({}));
    const std::vector<uint8_t> pixels = r->GetSpriteBitmap(r->SpriteStart + 3, table)->FPixels;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] >> 24 == 0) ASSERT_EQ(pixels[i], kSpriteTransparent) << i;
        else ASSERT_EQ(Grey(pixels[i]), before[i]) << i;
    }
}
