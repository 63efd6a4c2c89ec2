// The native platform: GTK 3 dialogs and the SDL2 drawing layer and
// keyboard. GTK and SDL start when first used, so a run that never shows a
// dialog needs no GTK and one that never opens the window needs no SDL.
#pragma once

#include <memory>

#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/video.h"

// Makes the native services the ones in use.
void InitNativePlatform();

std::shared_ptr<DialogService> CreateGtkDialogs();
// The drawing layer and the keyboard share the window and its events.
struct SdlPlatform {
    std::shared_ptr<VideoDevice> video;
    std::shared_ptr<InputDevice> input;
};
SdlPlatform CreateSdlPlatform();
