// The file writer of screenshots. The platform draws frames but knows no
// image file format; the image library registers its PNG writer here for
// every program and test that links it (image/register/), so the scripted
// platform's "screenshot" command writes PNG files without the platform
// depending on the image library.
#pragma once

#include <string>

#include "platform/pixmap.h"
#include "base/outcome.h"

using TScreenshotWriter = TStatus (*)(const TPixmap& frame, const std::string& path);
void SetScreenshotWriter(TScreenshotWriter writer);
// Fails when no writer is registered or the file cannot be written.
TStatus SaveScreenshot(const TPixmap& frame, const std::string& path);
