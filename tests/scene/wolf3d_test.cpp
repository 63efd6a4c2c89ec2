// Wolfenstein 3-D v1.4 shareware as shipped: its colours come from its
// packed executable, its plane 0 shows walls, doors and floor, and its
// plane 1 holds the things, drawn with the page file's sprites.
#include <gtest/gtest.h>

#include <set>

#include "game/game_maps.h"
#include "game/load_game.h"
#include "image/png_reader.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "scene/scene_graphics.h"
#include "test_support.h"

namespace {

std::string Shipped() { return ReadFileText(std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI"); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Answers no question and cancels every requester (Wolfenstein 3-D asks none).
class TNoAnswers : public TGameAnswers {
public:
    void Tell(const std::string&, bool) override {}
    bool Ask(TGameQuestion, const std::string&) override { return false; }
    std::string ChooseTileInfoFile(const std::string&) override { return ""; }
};

struct TLoadRun {
    bool Loaded = false;
    std::string Log;
    TLoadedGame Game;
};

// The game as the data set holds it, loaded with the configuration `config`.
TLoadRun Start(const std::string& config) {
    TTempDir dir;
    WriteFileBytes(dir / "Quillmap.INI", std::vector<uint8_t>(config.begin(), config.end()));
    TLoadRun run;
    TNoAnswers answers;
    TLogCapture capture;
    run.Loaded =
        LoadGame(LoadConfiguration(dir / "Quillmap.INI"), DataPath("wolf3d/GAMEMAPS.WL1"), answers, run.Game).ok();
    run.Log = capture.Text();
    return run;
}

// A palette section of 256 colours: entry i is $0000ii, entry 255 $123456.
std::string WithPaletteSection() {
    std::string text = Shipped() + "\r\n[VGAPAL]\r\ncolors = 256\r\n";
    for (int i = 0; i < 255; ++i) text += std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    return text + "255 = $123456\r\n";
}

TColorTable TableOf(const std::string& png) {
    TBitmapPtr image = LoadBitmapURL(TSource(png));
    return image && image->FColorTable ? *image->FColorTable : TColorTable{};
}

TEST(Wolf3d, ThePaletteOfThePackedExecutableColoursWallsAndSprites) {
    QUILL_NEEDS_DATA("wolf3d");
    TLoadRun run = Start(Shipped());
    ASSERT_TRUE(run.Loaded) << run.Log;
    EXPECT_TRUE(Contains(run.Log, "Using the palette found in \"WOLF3D.EXE\" at position 248458.")) << run.Log;
    EXPECT_TRUE(Contains(run.Log, "Game is: Wolfenstein 3-D v1.4 (shareware)"));
    const TLoadedGame& game = run.Game;
    ASSERT_TRUE(game.Graphics);
    ASSERT_EQ(game.Graphics->Palette().size(), 256u);
    EXPECT_EQ(static_cast<uint32_t>(game.Graphics->Palette()[25]), 0xFF717171u);  // the floor's grey

    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    TTempDir out;
    ExportGameGraphics(game, graphics, out.path());
    const TColorTable wall = TableOf(out / "wall0.png"), sprite = TableOf(out / "sprite50.png");
    ASSERT_GE(wall.size(), 256u);
    ASSERT_GE(sprite.size(), 256u);
    for (size_t i : {1, 25, 40, 200}) {
        EXPECT_EQ(wall[i], static_cast<uint32_t>(game.Graphics->Palette()[i])) << i;
        EXPECT_EQ(sprite[i], static_cast<uint32_t>(game.Graphics->Palette()[i])) << i;
    }
    EXPECT_NE(wall[1], 0xFF010101u) << "not the grey ramp";
}

// The page file is the game's tiles: one cut short inside its pages gives
// the reader's reason to the caller, which tells it the user and ends.
TEST(Wolf3d, APageFileCutShortIsTheSceneFailure) {
    QUILL_NEEDS_DATA("wolf3d");
    TLoadRun run = Start(Shipped());
    ASSERT_TRUE(run.Loaded) << run.Log;
    ASSERT_TRUE(run.Game.PageFile.Bytes);
    const std::vector<uint8_t>& whole = *run.Game.PageFile.Bytes;
    const auto half = whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2);
    run.Game.PageFile.Bytes = std::make_shared<const std::vector<uint8_t>>(whole.begin(), half);
    TSceneGraphics graphics;
    const TStatus loaded = LoadSceneGraphics(run.Game, graphics);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "VSWAP Error: data size is larger than file!");
}

TEST(Wolf3d, APaletteSectionWinsAndKeepsEntry255) {
    QUILL_NEEDS_DATA("wolf3d");
    TLoadRun run = Start(WithPaletteSection());
    ASSERT_TRUE(run.Loaded) << run.Log;
    EXPECT_FALSE(Contains(run.Log, "Using the palette found in"));
    const TPalette& palette = run.Game.Graphics->Palette();
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(static_cast<uint32_t>(palette[25]), 0xFF000019u);
    EXPECT_EQ(static_cast<uint32_t>(palette[255]), 0xFF123456u);

    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(run.Game, graphics));
    TTempDir out;
    ExportGameGraphics(run.Game, graphics, out.path());
    EXPECT_EQ(TableOf(out / "wall0.png").at(255), 0xFF123456u);
    // The level images keep it too: their transparent index is the entry
    // nearest to another (254, one step from 253 here), not entry 255.
    TLevelPtr level = DecodeLevel(GameMaps(run.Game), 0).Map;
    ASSERT_TRUE(level);
    TLevelLayers layers = BuildLevelLayers(run.Game, graphics, level.get());
    ASSERT_TRUE(layers.Layers[0]);
    EXPECT_EQ(layers.Transparent, 254);
    EXPECT_EQ(layers.Layers[0]->FColorTable->at(255), 0xFF123456u);
}

// Whether the 16 x 16 cell (x, y) of a layer holds any pixel.
bool Drawn(const TBitmap& layer, int32_t x, int32_t y, uint8_t transparent) {
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t u = 0; u < 16; ++u)
            if (layer.FPixels[static_cast<size_t>(16 * y + v) * layer.FWidth + 16 * x + u] != transparent) return true;
    return false;
}

TEST(Wolf3d, EveryPlaneValueOfEveryLevelIsDrawn) {
    QUILL_NEEDS_DATA("wolf3d");
    TLoadRun run = Start(Shipped());
    ASSERT_TRUE(run.Loaded) << run.Log;
    const TLoadedGame& game = run.Game;
    EXPECT_EQ(game.Roles.PlaneOf(TPlaneRole::Objects), 1);
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    int levels = 0, walls = 0, things = 0, asSprites = 0;
    std::set<uint16_t> numbered;
    for (int32_t n = 0; n < 100; ++n) {
        if (!UsableLevel(*game.Maphead, n)) continue;
        TLevelPtr level = DecodeLevel(GameMaps(game), n).Map;
        ASSERT_TRUE(level) << n;
        ++levels;
        const TLevelLayers layers = BuildLevelLayers(game, graphics, level.get());
        ASSERT_TRUE(layers.Layers[0]);
        const uint8_t t = layers.Transparent;
        for (int32_t y = 0; y < level->Height; ++y)
            for (int32_t x = 0; x < level->Width; ++x) {
                const size_t at = static_cast<size_t>(y) * level->Width + x;
                const uint16_t b = level->Planes[0][at], o = level->Planes[1][at];
                if (b != 0) {
                    ++walls;
                    EXPECT_TRUE(Drawn(*layers.Layers[0], x, y, t)) << "level " << n << " plane 0 value " << b;
                }
                if (o == 0) continue;
                ++things;
                const bool sprite = Drawn(*layers.Layers[4], x, y, t);
                asSprites += sprite;
                if (!sprite) numbered.insert(o);
                EXPECT_TRUE(sprite || Drawn(*layers.Layers[2], x, y, t)) << "level " << n << " plane 1 value " << o;
            }
    }
    EXPECT_EQ(levels, 10);
    EXPECT_EQ(walls, 40960);
    EXPECT_EQ(things, 3180);
    // Only the markers the game draws nothing for are shown as numbers:
    // turning points, the push-wall marker and the end-game trigger.
    EXPECT_EQ(numbered, (std::set<uint16_t>{90, 91, 92, 93, 94, 95, 96, 97, 98, 99}));
    EXPECT_EQ(asSprites, 3180 - 339);
}

}  // namespace

namespace {
// The rotation a player south of an actor sees, by the facing its name
// gives: the front facing south, the back facing north, the profiles.
int RotationSeenFromTheSouth(const std::string& name) {
    const std::pair<const char*, int> facings[] = {
        {"facing south", 0}, {"facing west", 2}, {"facing north", 4}, {"facing east", 6}};
    for (const auto& [words, rotation] : facings)
        if (Contains(name, words)) return rotation;
    return -1;
}
}  // namespace

// The actors with eight rotations (standing and patrolling enemies) show the
// rotation their facing gives, counted from their block's front frame, and
// the four facings are four different pictures; the player start, which has
// no frame of a facing, is BJ's sprite with four different marks.
TEST(Wolf3d, ActorsShowTheirFacing) {
    QUILL_NEEDS_DATA("wolf3d");
    TLoadRun run = Start(Shipped());
    ASSERT_TRUE(run.Loaded) << run.Log;
    const TLoadedGame& game = run.Game;
    TSceneGraphics graphics;
    ASSERT_TRUE(LoadSceneGraphics(game, graphics));
    const TObjectSpriteInfo& table = *game.Sprites;
    int blocks = 0;
    for (int32_t v = 0; v + 3 <= table.MaxObject; ++v) {
        const std::string& name = table.Names[v];
        if (RotationSeenFromTheSouth(name) != 6 || (!Contains(name, "standing") && !Contains(name, "patrolling")))
            continue;
        // A block: east, north, west, south.
        SCOPED_TRACE(name);
        ++blocks;
        const int32_t front = table.SpriteNumbers[v + 3];
        std::set<const TBitmap*> pictures;
        for (int32_t d = 0; d < 4; ++d) {
            EXPECT_EQ(table.SpriteNumbers[v + d], front + RotationSeenFromTheSouth(table.Names[v + d]))
                << table.Names[v + d];
            if (const TObjectSprite* shown = graphics.SpriteFor(static_cast<uint16_t>(v + d)))
                pictures.insert(shown->Bitmap.get());
        }
        // The shareware page file leaves the registered episodes' actors out.
        if (!pictures.empty()) {
            EXPECT_EQ(pictures.size(), 4u);
        }
    }
    EXPECT_EQ(blocks, 27);  // guards, officers, SS, mutants: 2 x 3 each; dogs: 3

    std::set<int32_t> keys;
    for (uint16_t v = 19; v <= 22; ++v) {
        const TObjectSprite* start = graphics.SpriteFor(v);
        ASSERT_TRUE(start) << v;
        EXPECT_EQ(start->Sprite, 408);
        EXPECT_EQ(start->Mark, v - 19);  // north, east, south, west
        keys.insert(start->Key);
    }
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_GE(*keys.begin(), 436) << "past every sprite of the page file";
}
