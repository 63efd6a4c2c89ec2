#include "image/image_module.h"

#include "image/png_reader.h"
#include "platform/video.h"

void InitImageModule() {
    // Constructed on the first call; its construction registers it as the
    // first bitmap loader.
    static TPngLoader pngLoader;
    static bool converterRegistered = false;
    if (!converterRegistered) {
        converterRegistered = true;
        RegisterPixmapLoader(PixmapConverter());
    }
}
