/*
 * Makes SavePixmapPNG the screenshot writer while static objects are initialised.
 */
#include "image/png_writer.h"
#include "platform/screenshot.h"

namespace {
const bool registered = (SetScreenshotWriter(&SavePixmapPNG), true);
}  // namespace
