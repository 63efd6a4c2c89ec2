// Catacomb 3-D's actors are drawn as the game's own pictures at the map's
// scale: for the values its levels hold, the object pictures of the scene
// are the archive's pictures as the reference reader decodes them
// (tests/support/ega_reference.h), sampled every fourth pixel, the
// background colour transparent and the picture centred on the cell.
#include <gtest/gtest.h>

#include <map>

#include "game/game_maps.h"
#include "game/load_game.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "ega_reference.h"
#include "test_support.h"

namespace {

std::string Shipped() { return ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"); }

class TNoAnswers : public TGameAnswers {
public:
    void Tell(const std::string&, bool) override {}
    bool Ask(TGameQuestion, const std::string&) override { return false; }
    std::string ChooseTileInfoFile(const std::string&) override { return ""; }
};

// Chunks of the Catacomb 3-D archive (GFXE_C3D.H): the picture table is
// chunk 0, the pictures start at chunk 5; BACKGROUNDPIX (C3_SCALE.C) is 5.
constexpr int64_t kPictureTable = 0, kFirstPicture = 5;
constexpr int kBackground = 5;

// Whether the scene's picture of an object is the archive's picture p
// sampled at the map's scale and centred on its cell.
::testing::AssertionResult ShowsPicture(const TObjectSprite& shown, const TEgaReferenceArchive& archive, int p) {
    const std::vector<uint8_t> table = archive.Expand(kPictureTable);
    const size_t at = static_cast<size_t>(p) * 4;
    if (at + 4 > table.size()) return ::testing::AssertionFailure() << "no entry for picture " << p;
    const int widthBytes = table[at] | table[at + 1] << 8, height = table[at + 2] | table[at + 3] << 8;
    const TEgaReferencePicture want = EgaPlanesToPicture(archive.Expand(kFirstPicture + p), widthBytes, height, false);
    auto color = [&](int x, int y) { return want.Colors[static_cast<size_t>(y) * want.Width + x]; };
    int first = want.Width, last = -1;
    for (int x = 0; x < want.Width; ++x)
        for (int y = 0; y < want.Height; ++y)
            if (color(x, y) != kBackground) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    if (last < 0) return ::testing::AssertionFailure() << "picture " << p << " is all background";
    const TBitmap& got = *shown.Bitmap;
    const int width = std::max((last - first + 3) / 4, 1), rows = (want.Height + 2) / 4;
    if (got.FWidth != width || got.FHeight != rows)
        return ::testing::AssertionFailure()
               << "picture " << p << " is " << got.FWidth << " x " << got.FHeight << ", not " << width << " x " << rows;
    if (shown.DX != 8 - width / 2 || shown.DY != 8 - rows / 2)
        return ::testing::AssertionFailure() << "picture " << p << " stands at " << shown.DX << ", " << shown.DY;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t c = color(std::min(first + 4 * x, last), 4 * y);
            const uint8_t index = got.FPixels[static_cast<size_t>(y) * got.FWidth + x];
            const uint32_t argb = index < got.FColorTable->size() ? (*got.FColorTable)[index] : 0;
            const bool ok = c == kBackground ? argb >> 24 == 0 : argb == kEgaReferenceColors[c];
            if (!ok) return ::testing::AssertionFailure() << "picture " << p << " differs at " << x << ", " << y;
        }
    return ::testing::AssertionSuccess();
}

TEST(CatacombPictures, ActorsOfEveryLevelShowTheGamesPictures) {
    QUILL_NEEDS_DATA("cat3d");
    // The game as the data set holds it, recognised by its files and so
    // given the shipped Catacomb 3-D table.
    TTempDir dir;
    const std::string config = Shipped();
    WriteFileBytes(dir / "Quillmap.INI", std::vector<uint8_t>(config.begin(), config.end()));
    TNoAnswers answers;
    TLoadedGame game;
    TLogCapture log;
    ASSERT_TRUE(LoadGame(LoadConfiguration(dir / "Quillmap.INI"), DataPath("cat3d/GAMEMAPS.C3D"), answers, game));
    ASSERT_EQ(game.SpriteSection, "CATACOMB3D_OBJECTS") << log.Text();
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    ASSERT_TRUE(game.Sprites);
    const TEgaReferenceArchive archive = TEgaReferenceArchive::Load(
        DataPath("cat3d/EGAGRAPH.C3D"), DataPath("cat3d/EGAHEAD.C3D"), DataPath("cat3d/EGADICT.C3D"));

    // Every value the levels hold, with the cells holding it.
    std::map<uint16_t, int> values;
    int levels = 0;
    for (int32_t n = 0; n < 100; ++n) {
        if (!game.Maphead || !UsableLevel(*game.Maphead, n)) continue;
        const TLevelPtr level = DecodeLevel(GameMaps(game), n).Map;
        ASSERT_TRUE(level) << n;
        ++levels;
        for (const TSceneObject& o : LevelObjects(*level, graphics)) ++values[o.Value];
    }
    EXPECT_EQ(levels, 20);
    ASSERT_FALSE(values.empty());
    int matching = 0;
    for (const auto& [value, cells] : values) {
        SCOPED_TRACE("value " + std::to_string(value) + " on " + std::to_string(cells) + " cells");
        const TObjectSprite* shown = graphics.SpriteFor(value);
        const int p = value < game.Sprites->PictureNumbers.size() ? game.Sprites->PictureNumbers[value] : -1;
        if (!shown || p < 0) continue;
        EXPECT_EQ(shown->Picture, p);
        EXPECT_EQ(shown->Sprite, -1);
        const ::testing::AssertionResult same = ShowsPicture(*shown, archive, p);
        EXPECT_TRUE(same);
        matching += static_cast<bool>(same);
    }
    // The player's start (1 to 4) is never drawn by the game; every other
    // value of the levels is.
    EXPECT_GE(matching * 10, static_cast<int>(values.size()) * 9) << matching << " of " << values.size();
}

}  // namespace
