// The known games as shipped: every object of every level whose number the
// game's object table gives a sprite is that sprite in the scene, in the
// viewer's frame and in the level images (F2, F3), with no icon or number
// left for it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/startup.h"
#include "app/viewer.h"
#include "game/game_maps.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/software_video.h"
#include "platform/video.h"
#include "scene/level_layers.h"
#include "scene/level_scene.h"
#include "test_support.h"

namespace {
const std::string kShippedIni = std::string(QUILLMAP_TEST_DIR) + "/../../data/Quillmap.INI";

// Uses the TileInfo a game brings; cancels every requester.
class TUser : public TDialogService {
public:
    void Notify(const std::string&, const std::string&, bool) override {}
    bool Confirm(const std::string&, const std::string& text, bool) override {
        return text.find("TileInfo") != std::string::npos;
    }
    std::string RequestFile(const std::string&, const std::string&, const std::string&, bool) override { return ""; }
    std::string RequestDir(const std::string&, const std::string&) override { return ""; }
};

class TViewer {
public:
    explicit TViewer(const std::string& map) {
        SetDialogService(User);
        SetVideoDevice(Video);
        SetClockHooks([this] { return Now; }, [this](uint32_t ms) { Now += ms; });
        Video->Open(640, 480, 0, 0);
        Ok = RunStartup({"quillmap", map}, state, kShippedIni) && BuildViewerImages(state);
    }
    ~TViewer() {
        SetClockHooks(nullptr, nullptr);
        SetVideoDevice(nullptr);
        SetDialogService(nullptr);
    }
    TLogCapture Log;
    std::shared_ptr<TUser> User = std::make_shared<TUser>();
    std::shared_ptr<TSoftwareVideo> Video = std::make_shared<TSoftwareVideo>();
    uint32_t Now = 0;
    TViewerState state;
    bool Ok = false;
};

struct TKnownGame {
    const char* Map;
    int ObjectsWithSprites;  // in all levels together
};

class KnownGameObjects : public ::testing::TestWithParam<TKnownGame> {};

// Every cell's object with a table sprite: the scene names it and gives its
// sprite, F2's object layer leaves its cell empty, the sprite layer holds
// it, and the viewer has its image.
TEST_P(KnownGameObjects, EveryTableObjectIsItsSprite) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    TViewer v(DataPath(GetParam().Map));
    ASSERT_TRUE(v.Ok);
    const TLoadedGame& game = v.state.Game;
    ASSERT_TRUE(game.Sprites);
    const TObjectSpriteInfo& table = *game.Sprites;
    int drawn = 0;
    for (int32_t n = 0; n < 100; ++n) {
        if (!UsableLevel(*game.Maphead, n)) continue;
        SCOPED_TRACE(n);
        TLevelPtr Map = DecodeLevel(GameMaps(game), n).Map;
        ASSERT_TRUE(Map);
        TLevelLayers layers = BuildLevelLayers(game, v.state.Graphics, Map.get());
        ASSERT_TRUE(layers.Layers[2] && layers.Layers[4]);
        for (const TSceneObject& o : LevelObjects(*Map, v.state.Graphics, &table)) {
            if (o.Value > table.MaxObject || table.SpriteNumbers[o.Value] < 0) continue;
            SCOPED_TRACE(o.Value);
            ++drawn;
            EXPECT_EQ(o.Sprite, table.SpriteNumbers[o.Value]);
            EXPECT_FALSE(o.Name.empty());
            const TObjectSprite* sprite = v.state.Graphics.SpriteFor(o.Value);
            ASSERT_TRUE(sprite && sprite->Bitmap);
            ASSERT_LT(o.Value, v.state.SpriteImages.size());
            EXPECT_TRUE(v.state.SpriteImages[o.Value]);
            const TBitmap& objects = *layers.Layers[2];
            bool empty = true;
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 16; ++x)
                    empty =
                        empty && objects.FPixels[static_cast<size_t>(16 * o.Y + y) * objects.FWidth + 16 * o.X + x] ==
                                     layers.Transparent;
            EXPECT_TRUE(empty) << "an icon or number at " << o.X << "," << o.Y;
            const TBitmap& sprites = *layers.Layers[4];
            bool shown = false;
            for (int32_t y = 0; y < sprite->Bitmap->FHeight && !shown; ++y)
                for (int32_t x = 0; x < sprite->Bitmap->FWidth && !shown; ++x) {
                    const int32_t X = 16 * o.X + o.DX + x, Y = 16 * o.Y + o.DY + y;
                    if (X >= 0 && Y >= 0 && X < sprites.FWidth && Y < sprites.FHeight)
                        shown = sprites.FPixels[static_cast<size_t>(Y) * sprites.FWidth + X] != layers.Transparent;
                }
            EXPECT_TRUE(shown) << "no sprite at " << o.X << "," << o.Y;
        }
    }
    EXPECT_EQ(drawn, GetParam().ObjectsWithSprites);
}

// The viewer's frame at scale 1 with the overlay hidden is the F3 picture
// of the same place: background, foreground and the sprites where the
// picture has them, wherever no object without a sprite shows its number.
TEST_P(KnownGameObjects, ViewerFrameIsTheComposedPicture) {
    QUILL_NEEDS_DATA("keen4-files", "keen4", "kdreams");
    TViewer v(DataPath(GetParam().Map));
    ASSERT_TRUE(v.Ok);
    TViewerState& s = v.state;
    const TObjectSpriteInfo& table = *s.Game.Sprites;
    s.HiddenLayers[3] = true;
    std::set<uint16_t> seen;
    int frames = 0;
    for (int32_t n = 0; n < 100; ++n) {
        if (!UsableLevel(*s.Game.Maphead, n)) continue;
        s.LevelNumber = n;
        LoadLevel(s);
        ASSERT_TRUE(s.CurrentLevel);
        const TLevel& Map = *s.CurrentLevel;
        TLevelLayers layers = BuildLevelLayers(s.Game, s.Graphics, &Map);
        TBitmap& picture = *layers.Layers[0];
        for (int layer : {1, 4})
            picture.Paste(layers.Layers[layer], 0, 0, picture.FWidth, picture.FHeight, 0, 0, layers.Transparent);
        // One frame at the first place of each object number with a sprite.
        for (const TSceneObject& o : LevelObjects(Map, s.Graphics, &table)) {
            if (!s.Graphics.SpriteFor(o.Value) || !seen.insert(o.Value).second) continue;
            SCOPED_TRACE(testing::Message() << "level " << n << " object " << o.Value);
            s.ScrollX = std::clamp(o.X - s.ViewTilesW / 2, 0, std::max(0, Map.Width - s.ViewTilesW));
            s.ScrollY = std::clamp(o.Y - s.ViewTilesH / 2, 0, std::max(0, Map.Height - s.ViewTilesH));
            DrawViewerFrame(s);
            TPixmapPtr frame = v.Video->ReadPixels();
            ASSERT_TRUE(frame);
            ++frames;
            int differ = 0;
            // The whole cells of the view (past them the clear colour).
            for (int32_t y = 0; y < frame->Height() && y < 16 * s.ViewTilesH; ++y)
                for (int32_t x = 0; x < frame->Width() && x < 16 * s.ViewTilesW; ++x) {
                    const int32_t X = 16 * s.ScrollX + x, Y = 16 * s.ScrollY + y;
                    const uint16_t value = Map.Planes[2][static_cast<size_t>(Y / 16) * Map.Width + X / 16];
                    if (value != 0 && !s.Graphics.SpriteFor(value)) continue;  // its icon or number
                    const uint8_t index = picture.FPixels[static_cast<size_t>(Y) * picture.FWidth + X];
                    const uint32_t expected = (*picture.FColorTable)[index] & 0xFFFFFFu;
                    differ += (frame->GetPixel(x, y) & 0xFFFFFFu) != expected;
                }
            EXPECT_EQ(differ, 0);
        }
    }
    EXPECT_GT(frames, 10);
}

INSTANTIATE_TEST_SUITE_P(Games, KnownGameObjects,
                         ::testing::Values(TKnownGame{"keen4/GAMEMAPS.CK4", 1009},
                                           TKnownGame{"keen4-files/GAMEMAPS.CK4", 1009},
                                           TKnownGame{"kdreams/KDREAMS.MAP", 737}),
                         [](const testing::TestParamInfo<TKnownGame>& info) {
                             return info.index == 0   ? std::string("Keen4AsShipped")
                                    : info.index == 1 ? std::string("Keen4Files")
                                                      : std::string("KeenDreams");
                         });
}  // namespace
