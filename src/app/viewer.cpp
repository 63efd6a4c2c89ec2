/*
 * Runs the viewer's window: loads a level, turns the game's graphics into images and then repeats
 * ViewerIteration until it returns false. An iteration either shows a new frame or sleeps, then
 * applies the keys and the pointer's events to the shared TViewerState, whose Redraw flag asks for
 * the next frame. A frame is built up from that state: the cells, the sprites over them, then the
 * outline, the status line and the boxes. The scroll position may leave its range while keys are
 * handled and is brought back before the next frame reads it.
 */
#include "app/viewer.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>
#include <map>
#include <typeinfo>

#include "app/drawn_sprites.h"
#include "app/info_box.h"
#include "app/level_play.h"
#include "app/key_repeat.h"
#include "app/level_grab.h"
#include "app/notice.h"
#include "app/pointer.h"
#include "app/status_line.h"
#include "app/view.h"
#include "app/virtual_draw.h"
#include "app/window_draw.h"
#include "config/log.h"
#include "game/game_maps.h"
#include "maps/level.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/process.h"
#include "scene/cell_shows.h"
#include "scene/level_scene.h"
#include "scene/marker_cells.h"

namespace {
constexpr int32_t kKeyHoldMs = 400;
// A key pressed while nothing changes can wait about this long before it is acted on, so a longer
// sleep would make the viewer answer more slowly.
constexpr uint32_t kIdleSleepMs = 50;

// An image of the tileset's 16x16 cells; a count beyond the bitmap's rows
// gives the cells the bitmap holds.
TImagePtr TilesetImage(const TBitmapPtr& tiles, int32_t count) {
    if (!tiles || count <= 0) return nullptr;
    const TBitmap& plain = *tiles;
    // The typeid test admits TBitmap itself only: a class derived from it takes the ToPixmap way
    // below, as does a bitmap of another width.
    if (typeid(plain) == typeid(TBitmap) && tiles->HasValidPixels() && tiles->FWidth == 16) {
        // A plain single-column tileset: the colours of its first cells
        // straight from the table, as its pixmap would give them.
        const int cells = std::min<int32_t>(count, tiles->FHeight / 16);
        // A bitmap of fewer than 16 rows holds no whole cell.
        if (cells <= 0) return nullptr;
        // All 256 entries exist, zeroed where the table is short or missing, so that no pixel byte
        // can index past the end.
        std::array<uint32_t, 256> colors{};
        if (const TColorTable* table = tiles->FColorTable.get())
            std::copy_n(table->begin(), std::min<size_t>(256, table->size()), colors.begin());
        // At 16 pixels a row, a cell is 256 consecutive pixels, so the bitmap's order is already
        // the image's: pixel 600 is in cell 2, row 5, column 8 (2 * 256 + 5 * 16 + 8).
        std::vector<uint32_t> argb(static_cast<size_t>(cells) * 256);
        const uint8_t* pixels = tiles->FPixels.data();
        for (size_t i = 0; i < argb.size(); ++i) argb[i] = colors[pixels[i]];
        return TImage::CreateFromArgb(std::move(argb), 16, 16, cells);
    }
    TPixmapPtr pixmap = tiles->ToPixmap(true);
    if (!pixmap) return nullptr;
    const int cells = std::min<int32_t>(count, pixmap->Height() / 16);
    return cells > 0 ? CreateImage(*pixmap, 16, 16, 0, cells) : nullptr;
}

const TImage* ObjectSprite(const TViewerState& state, uint16_t o) {
    // A picture is returned only where SpriteFor also finds an entry, which DrawSelection relies
    // on when it dereferences that entry. The size test covers the time before BuildSpriteImages
    // has filled the list.
    if (!state.Graphics.SpriteFor(o) || o >= state.SpriteImages.size()) return nullptr;
    return state.SpriteImages[o].get();
}

void DrawFrameOf(const TImage* image, float x, float y, int frame) {
    // A tileset that gave no image draws nothing here, which leaves what was drawn before in
    // place.
    if (image) DrawImageVirtual(*image, x, y, frame);
}

TObjectDisplay ShownObjects(const TViewerState& state) {
    return state.ObjectMode == 0   ? TObjectDisplay::Sprites
           : state.ObjectMode == 1 ? TObjectDisplay::Icons
                                   : TObjectDisplay::Numbers;
}

// Draws what a cell shows (scene/cell_shows.h) at the virtual position of
// its top-left corner; sprites are left to the sprite pass.
void DrawShown(const TViewerState& state, const TCellShows& shows, float px, float py) {
    switch (shows.What) {
        case TCellPicture::Nothing:
        case TCellPicture::Sprite: return;
        case TCellPicture::UnmaskedTile: DrawFrameOf(state.TileImage.get(), px, py, shows.Index); return;
        case TCellPicture::MaskedTile: DrawFrameOf(state.MaskedImage.get(), px, py, shows.Index); return;
        case TCellPicture::Number: DrawHexNumber(state.HexImage.get(), px, py, shows.Index); return;
        case TCellPicture::Label:
            // A value without a label picture draws nothing.
            if (auto it = state.MarkerImages.find(shows.Index); it != state.MarkerImages.end())
                DrawFrameOf(it->second.get(), px, py, 0);
            return;
        case TCellPicture::Icons:
            // The icons of all four sides go to the same position, one over the other; a negative
            // index means that the side has none.
            for (int icon : {shows.Icons.Top, shows.Icons.Right, shows.Icons.Left, shows.Icons.Bottom})
                if (icon >= 0) DrawFrameOf(state.CollisionImage.get(), px, py, icon);
            return;
    }
}

void DrawCell(const TViewerState& state, const TLevel& level, size_t at, float px, float py) {
    const TPlaneRoles& roles = state.Graphics.Roles;
    const uint16_t f = RoleValue(level, roles, TPlaneRole::Foreground, at);
    // The layer number is also the index into HiddenLayers that the keys 1 to 4 toggle, so the two
    // numberings have to change together.
    auto draw = [&](int layer, TCellLayer which, uint16_t value) {
        if (!state.HiddenLayers[layer])
            DrawShown(state, CellShows(state.Game, state.Graphics, which, value, ShownObjects(state)), px, py);
    };
    draw(0, TCellLayer::Background, RoleValue(level, roles, TPlaneRole::Background, at));
    draw(1, TCellLayer::Foreground, f);
    draw(2, TCellLayer::Objects, RoleValue(level, roles, TPlaneRole::Objects, at));
    // The foreground value is used a second time, after the object, so that what it shows as an
    // overlay lies on top of the object's icon or number. Sprites come later still, in
    // DrawViewerFrame.
    draw(3, TCellLayer::Overlay, f);
}

int32_t WindowX(double virtualX) { return static_cast<int32_t>(std::lround(virtualX * VirtualScaleX())); }
int32_t WindowY(double virtualY) { return static_cast<int32_t>(std::lround(virtualY * VirtualScaleY())); }

// The selected object's outline: its sprite's box where the sprite is
// drawn, else its cell; yellow around black so it shows on any tiles.
void DrawSelection(const TViewerState& state) {
    if (!state.Selected || !state.CurrentLevel || !HasWholePlanes(*state.CurrentLevel)) return;
    const TLevel& level = *state.CurrentLevel;
    // The selected cell is checked against the level before it is used as an index into the planes
    // below.
    if (state.SelectedX >= level.Width || state.SelectedY >= level.Height) return;
    double x = 16.0 * (state.SelectedX - state.ScrollX), y = 16.0 * (state.SelectedY - state.ScrollY);
    double w = 16, h = 16;
    const uint16_t o = RoleValue(level, state.Graphics.Roles, TPlaneRole::Objects,
                                 static_cast<size_t>(state.SelectedY) * level.Width + state.SelectedX);
    // Only mode 0 draws sprites; in the other modes the box stays on the 16x16 cell.
    if (state.ObjectMode == 0)
        if (const TImage* sprite = ObjectSprite(state, o)) {
            const TObjectSprite& at = *state.Graphics.SpriteFor(o);
            x += at.DX;
            y += at.DY;
            w = sprite->CellWidth();
            h = sprite->CellHeight();
        }
    // The box is widened by 2 window pixels on each side so that the outline lies around the
    // picture. At a window scale of 2, a cell at virtual x 48 runs from 96 to 128, and its box
    // from 94 to 130.
    const int32_t x0 = WindowX(x) - 2, y0 = WindowY(y) - 2, x1 = WindowX(x + w) + 2, y1 = WindowY(y + h) + 2;
    OutlineWindowRect(x0, y0, x1 - x0, y1 - y0, 0xFFFFFF40);
    OutlineWindowRect(x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2, 0xFF000000);
}

}  // namespace

namespace {
// The label picture of every marker of the level, in the tiles' colours
// as the level images paste it.
void BuildMarkerImages(TViewerState& state) {
    // Cleared before the tests, so that no label of the previous level remains when there is
    // nothing to build.
    state.MarkerImages.clear();
    if (!state.CurrentLevel || !state.Game.Sprites) return;
    const TBitmapPtr& tiles = state.Graphics.UnmaskedTiles ? state.Graphics.UnmaskedTiles : state.Graphics.MaskedTiles;
    std::map<std::string, TImagePtr> byLabel;
    for (const TSceneObject& o : LevelObjects(*state.CurrentLevel, state.Graphics)) {
        const std::string label = state.Game.Sprites->LabelOf(o.Value);
        // A marker value can occur in many cells; its picture is made at the first one.
        if (label.empty() || state.MarkerImages.count(o.Value)) continue;
        // Different values with the same label share one picture, which is drawn only when the
        // label is new to the map.
        auto [at, fresh] = byLabel.try_emplace(label);
        if (fresh) {
            at->second = MarkerPicture(label, tiles ? tiles->FColorTable.get() : nullptr)->ToImage(true);
        }
        state.MarkerImages[o.Value] = at->second;
    }
}
}  // namespace

// Decodes the level that LevelNumber names and passes on the decoder's messages. On failure the
// map held before stays, with its selection and labels, and the result is false. The scroll
// position is left to the caller.
bool LoadLevel(TViewerState& state) {
    TLevelLoad load = DecodeLevel(GameMaps(state.Game), state.LevelNumber);
    for (const TLevelMessage& message : load.Messages) Notify(message.Text, message.Serious);
    if (load.Map) {
        state.CurrentLevel = load.Map;
        // The selection is a cell of the map just replaced and would point at an unrelated object
        // in this one.
        state.Selected = false;
        BuildMarkerImages(state);
    } else {
        FlushAllKeys();
    }
    // The view's size and the scroll limits depend on the level's width and height, so they are
    // worked out again for the new map.
    SetDrawScale(state, state.Scale);
    return load.Map != nullptr;
}

void DrawHexNumber(const TImage* image, float x, float y, uint16_t value) {
    if (!image) return;
    // The four digits fill the cell in two rows of two, the highest first: $1A2F shows 1 and A
    // above 2 and F. Each digit's value is its frame in the image, and its 8x8 size gives the
    // offsets.
    DrawImageVirtual(*image, x, y, (value >> 12) & 15);
    DrawImageVirtual(*image, x + 8, y, (value >> 8) & 15);
    DrawImageVirtual(*image, x, y + 8, (value >> 4) & 15);
    DrawImageVirtual(*image, x + 8, y + 8, value & 15);
}

bool BuildViewerImages(TViewerState& state) {
    state.Graphics = {};
    const TStatus loaded = LoadSceneGraphics(state.Game, state.Graphics);
    const TSceneGraphics& graphics = state.Graphics;
    state.TileImage = TilesetImage(graphics.UnmaskedTiles, graphics.UnmaskedCount);
    state.MaskedImage = TilesetImage(graphics.MaskedTiles, graphics.MaskedCount);
    state.CollisionImage = LoadImageURL("incbin::collision.png", 16, 16, 0, 16);
    state.HexImage = LoadImageURL("incbin::hexdigits.png", 8, 8, 0, 16);
    if (!loaded) {
        Notify(loaded.error(), false);
        return false;
    }
    // Reads the object list that LoadSceneGraphics has just filled, so it must come after it.
    BuildSpriteImages(state);
    state.HiddenLayers = {};
    state.ObjectMode = 0;
    Video().SetClearColor(128, 0, 128);
    return true;
}

// One image per sprite picture, shared by the objects that show it (they
// share the bitmap); each object's offset is applied where it is drawn.
void BuildSpriteImages(TViewerState& state) {
    const std::vector<TObjectSprite>& objects = state.Graphics.Objects;
    // The list has the same index as Graphics.Objects, the object value; an entry without a bitmap
    // stays null, and ObjectSprite then returns null.
    state.SpriteImages.assign(objects.size(), nullptr);
    std::map<const TBitmap*, TImagePtr> made;
    for (size_t o = 0; o < objects.size(); ++o) {
        if (!objects[o].Bitmap) continue;
        // The bitmap's address is the key: objects that share one get the same image, converted
        // once.
        auto [at, fresh] = made.try_emplace(objects[o].Bitmap.get());
        if (fresh) at->second = objects[o].Bitmap->ToImage(true);
        state.SpriteImages[o] = at->second;
    }
}

void DrawViewerFrame(const TViewerState& state) {
    Video().Clear();
    // Without a level the frame is the clear colour alone.
    if (!state.CurrentLevel) return;
    const TLevel& level = *state.CurrentLevel;
    if (!HasWholePlanes(level)) return;
    // Whole cells only: past the level's edges, in the strip that a scale
    // which does not divide the window leaves and above the status line the
    // clear colour shows, and the sprites end at the view's edges too.
    ClipToView(state);
    // The view's last cell is also held to the level's edge: at scroll 50 with 20 cells in view, a
    // level 64 wide is drawn up to column 63.
    const int32_t x1 = std::min<int32_t>(state.ScrollX + state.ViewTilesW, level.Width);
    const int32_t y1 = std::min<int32_t>(state.ScrollY + state.ViewTilesH, level.Height);
    for (int32_t y = std::max(state.ScrollY, 0); y < y1; ++y)
        for (int32_t x = std::max(state.ScrollX, 0); x < x1; ++x)
            DrawCell(state, level, static_cast<size_t>(y) * level.Width + x, 16.0f * (x - state.ScrollX),
                     16.0f * (y - state.ScrollY));
    // Sprites wait until all cells are drawn, since one that reaches into the next cell would
    // otherwise be painted over by it.
    for (const TDrawnSprite& sprite : DrawnSprites(state))
        DrawImageVirtual(*sprite.Picture, static_cast<float>(sprite.X), static_cast<float>(sprite.Y));
    // Ends the clip set by ClipToView, so that it does not stay in force after the level is drawn.
    ResetVirtualViewport();
}

void ChangeLevel(TViewerState& state, int step) {
    if (!state.Game.Maphead) return;
    // Brings any number into the range of the slots; the added kLevelSlots is for negative ones,
    // whose remainder is negative in C++. With 100 slots, -1 becomes 99.
    const int32_t start = ((state.LevelNumber % kLevelSlots) + kLevelSlots) % kLevelSlots;
    int32_t level = start;
    // The last of the kLevelSlots steps comes back to the start, so a sole usable level is loaded
    // again, and with none usable the loop ends without a change.
    for (int i = 0; i < kLevelSlots; ++i) {
        // A step back adds one less than the number of slots, which keeps the sum from going
        // negative: with 100 slots, 0 goes to 99.
        level = (level + (step < 0 ? kLevelSlots - 1 : 1)) % kLevelSlots;
        if (UsableLevel(*state.Game.Maphead, level)) {
            state.LevelNumber = level;
            // Another level is another map: it starts at its top-left corner.
            if (LoadLevel(state)) state.ScrollX = state.ScrollY = 0;
            return;
        }
    }
}

// What is drawn later lies on top, so the notice covers the F1 box, and both cover the status line
// and the outline.
void DrawViewerOverlays(const TViewerState& state) {
    DrawSelection(state);
    DrawStatusLine(state);
    DrawInfoBox(state);
    DrawNotice(state);
}

bool ViewerIteration(TViewerState& state) {
    if (state.Redraw) {
        DrawViewerFrame(state);
        DrawViewerOverlays(state);
        Video().Flip();
        // Cleared before the input is handled, so that a change made further down asks for a frame
        // in the next iteration.
        state.Redraw = false;
    } else {
        SleepMs(kIdleSleepMs);
        // A minimised window may still be closed: stop waiting then.
        while (AppSuspended() && !AppCloseRequested()) {
            // Asks for a full frame after the wait, since nothing was drawn while the window was
            // suspended.
            state.Redraw = true;
            SleepMs(kIdleSleepMs);
        }
    }

    bool changed = false;
    // Runs the action on a hit and notes the change, so that each key below also asks for a
    // redraw. The key is tested as the argument, before the call, and so in every iteration.
    auto effect = [&](bool hit, auto&& action) {
        if (!hit) return;
        action();
        changed = true;
    };
    effect(KeyHitTimed(KEY_LEFT, kKeyHoldMs), [&] { --state.ScrollX; });
    effect(KeyHitTimed(KEY_RIGHT, kKeyHoldMs), [&] { ++state.ScrollX; });
    effect(KeyHitTimed(KEY_UP, kKeyHoldMs), [&] { --state.ScrollY; });
    effect(KeyHitTimed(KEY_DOWN, kKeyHoldMs), [&] { ++state.ScrollY; });
    for (int layer = 0; layer < 4; ++layer)
        effect(KeyHit(KEY_1 + layer), [&] { state.HiddenLayers[layer] = !state.HiddenLayers[layer]; });
    effect(KeyHitTimed(KEY_PAGEUP, kKeyHoldMs), [&] { ChangeLevel(state, -1); });
    effect(KeyHitTimed(KEY_PAGEDOWN, kKeyHoldMs), [&] { ChangeLevel(state, +1); });
    effect(KeyHit(KEY_F1), [&] { StepInfoBox(state); });
    // F3 is asked only when F2 was not hit, so one iteration grabs the level at most once.
    if (KeyHit(KEY_F2)) effect(true, [&] { GrabLevel(state, false); });
    else effect(KeyHit(KEY_F3), [&] { GrabLevel(state, true); });
    effect(KeyHit(KEY_F4), [&] { ExportGraphics(state); });
    effect(KeyHit(KEY_F9), [&] { PlayLevelOnScreen(state); });
    // The keys zoom around the map area's centre (the wheel around the pointer).
    for (int scale = 1; scale <= 4; ++scale)
        effect(KeyHit(KEY_F5 + scale - 1),
               [&] { ZoomAround(state, state.ScreenWidth / 2, MapAreaHeight(state) / 2, scale); });
    effect(KeyHit(KEY_TAB), [&] { state.ObjectMode = (state.ObjectMode + 1) % 3; });
    effect(KeyHit(KEY_STATUS_LINE), [&] {
        state.ShowStatus = !state.ShowStatus;
        SetDrawScale(state, state.Scale);  // the map area grows or shrinks
    });
    effect(HandleInputEvents(state), [] {});
    effect(ExpireNotice(state), [] {});
    // Redraw is only ever set here, not cleared, as an action may have asked for a frame itself.
    if (changed) state.Redraw = true;

    // The keys above step without looking at the limits, and a new level, scale or status line may
    // have lowered them. The lower bound goes first, which is harmless because SetDrawScale keeps
    // the maxima at 0 or above.
    state.ScrollX = std::max(state.ScrollX, 0);
    state.ScrollY = std::max(state.ScrollY, 0);
    state.ScrollX = std::min(state.ScrollX, state.MaxScrollX);
    state.ScrollY = std::min(state.ScrollY, state.MaxScrollY);

    // Comes before Escape, so that a request to close ends the run even with the F1 box open.
    if (AppCloseRequested()) return false;
    if (!KeyHit(KEY_ESCAPE)) return true;
    // Escape closes the F1 box first; only without it does it quit.
    if (state.InfoPage < 0) return false;
    state.InfoPage = -1;
    state.Redraw = true;
    return true;
}

// Status 1 means that the window or the graphics failed, 0 that the loop ended by a close request
// or Escape. LoadLevel's result is not tested: a level that can't be decoded does not end the run,
// and the user can page to another.
int RunViewer(TViewerState& state) {
    if (!Video().Open(state.ScreenWidth, state.ScreenHeight, state.ScreenDepth, state.ScreenHz)) {
        LogWriteLine("ERROR: Couldn't open the window!");
        Notify("ERROR: Couldn't open the window!", true);
        return 1;
    }
    LoadLevel(state);
    if (!BuildViewerImages(state)) return 1;
    while (ViewerIteration(state)) {
    }
    return 0;
}
