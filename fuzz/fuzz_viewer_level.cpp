// A level of any values drawn by the viewer and turned into level images:
// tile and object numbers beyond every table, TileInfo shorter than the
// tiles, sprites anchored anywhere, every scale and scroll position.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/viewer.h"
#include "maps/level.h"
#include "platform/software_video.h"
#include "resources/embedded_images.h"
#include "scene/level_layers.h"
#include "streams/byte_reader.h"

// Builds a viewer state by hand, each size, table and position taken from the input in a fixed
// order, then sends it down two paths: one drawn frame, and the level layers made from the same
// game, graphics and level. Results are not compared; the run only has to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process, so later inputs reuse the embedded images and
    // the 160 x 120 software screen.
    static bool ready = (RegisterEmbeddedImages(), SetVideoDevice(std::make_shared<TSoftwareVideo>()),
                         Video().Open(160, 120, 0, 0), true);
    (void)ready;
    TByteReader in(std::span<const uint8_t>(data, size));
    TViewerState state;
    state.ScreenWidth = 160;
    state.ScreenHeight = 120;
    auto level = std::make_shared<TLevel>();
    level->Width = static_cast<uint16_t>(1 + in.u8() % 24);
    level->Height = static_cast<uint16_t>(1 + in.u8() % 16);
    const size_t cells = size_t{level->Width} * level->Height;
    // Once the input has run out the remaining cells are 0, so each plane still holds Width *
    // Height words.
    for (auto& plane : level->Planes)
        for (size_t i = 0; i < cells; ++i) plane.push_back(in.ok() ? in.u16le() : 0);
    state.CurrentLevel = level;
    auto tiles = CreateBitmap(16, 16 * 4, std::make_shared<TColorTable>(TColorTable{0xFF000000, 0xFFFFFFFF, 0}), 1);
    state.Graphics.UnmaskedTiles = state.Graphics.MaskedTiles = tiles;
    state.Graphics.UnmaskedCount = in.u8() % 8;  // may exceed the bitmap's 4 tiles
    state.Graphics.MaskedCount = in.u8() % 8;
    state.TileImage = state.MaskedImage = CreateImage(*tiles->ToPixmap(true), 16, 16, 0, 4);
    state.CollisionImage = LoadImageURL("incbin::collision.png", 16, 16, 0, 16);
    state.HexImage = LoadImageURL("incbin::hexdigits.png", 8, 8, 0, 16);
    auto info = std::make_shared<TTileInfo>();
    // The four side planes get 0 to 7 entries, chosen apart from the tile counts.
    const uint8_t sides = in.u8() % 8;
    for (auto* plane : {&info->TopPlane, &info->RightPlane, &info->BottomPlane, &info->LeftPlane})
        for (uint8_t i = 0; i < sides; ++i) plane->push_back(in.u8());
    state.Game.TileInfo = info;
    state.Graphics.Objects.assign(in.u8() % 4 + 1u, TObjectSprite{});
    // Entry 1 exists only if the size byte was not a multiple of 4; entry 0 keeps its defaults.
    if (state.Graphics.Objects.size() > 1)
        state.Graphics.Objects[1] = {0, tiles, static_cast<int8_t>(in.u8()), static_cast<int8_t>(in.u8())};
    // This takes only the state, so the object table has to be filled in before it.
    BuildSpriteImages(state);
    SetDrawScale(state, 1 + in.u8() % 4);
    // The signed casts give scroll positions from -128 to 127, so the view can start outside the
    // level.
    state.ScrollX = static_cast<int8_t>(in.u8());
    state.ScrollY = static_cast<int8_t>(in.u8());
    state.ObjectMode = in.u8() % 3;
    DrawViewerFrame(state);
    BuildLevelLayers(state.Game, state.Graphics, state.CurrentLevel.get());
    return 0;
}
