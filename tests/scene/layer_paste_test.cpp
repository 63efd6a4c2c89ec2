// Pasting pictures into the layers: clipped to the layer on every side.
#include <gtest/gtest.h>

#include "scene/layer_paste.h"

namespace {
// A 4 x 3 layer of transparent index 2; a 3 x 1 picture of index 1 pasted
// so that it sticks out of the layer.
TEST(LayerPaste, PicturesAreClippedAtEveryEdge) {
    struct Case {
        const char* what;
        int32_t dx, dy;
        std::vector<uint8_t> layer;
    };
    const Case cases[] = {
        // Not drawn at the end of the row above (nor, on row 0, before the layer).
        {"left of x = 0, row 1", -2, 1, {2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2}},
        {"left of x = 0, row 0", -2, 0, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"right edge", 3, 1, {2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2}},
        {"above", 0, -1, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"below", 0, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"wholly left", -3, 1, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    auto colors = std::make_shared<TColorTable>(TColorTable{0xFF000000u, 0xFFFFFFFFu, 0});
    const TBitmapPtr picture = CreateBitmap(3, 1, colors, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmapPtr layer = CreateBitmap(4, 3, colors, 2);
        PastePicture(*layer, *picture, 0, 0, 3, 1, c.dx, c.dy, TLayerIndex{2, 2});
        EXPECT_EQ(layer->fPixels, c.layer);
    }
}
}  // namespace
