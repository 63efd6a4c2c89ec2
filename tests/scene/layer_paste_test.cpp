// Pasting pictures into the layers: clipped to the layer on every side.
#include <gtest/gtest.h>

#include "scene/layer_paste.h"

namespace {
// A 4 x 3 layer of transparent index 2; a 3 x 1 picture of index 1 pasted
// so that it sticks out of the layer.
TEST(LayerPaste, PicturesAreClippedAtEveryEdge) {
    struct TCase {
        const char* What;
        int32_t Dx, Dy;
        std::vector<uint8_t> Layer;
    };
    const TCase cases[] = {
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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TBitmapPtr layer = CreateBitmap(4, 3, colors, 2);
        PastePicture(*layer, *picture, 0, 0, 3, 1, c.Dx, c.Dy, TLayerIndex{2, 2});
        EXPECT_EQ(layer->FPixels, c.Layer);
    }
}
}  // namespace
