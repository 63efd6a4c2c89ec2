/*
 * Hands the pixmap converter to the drawing layer once; a static flag stops repeats.
 */
#include "image/image_module.h"

#include "image/bitmap.h"
#include "platform/video.h"

void InitImageModule() {
    static bool converterRegistered = false;
    if (!converterRegistered) {
        converterRegistered = true;
        RegisterPixmapLoader(PixmapConverter());
    }
}
