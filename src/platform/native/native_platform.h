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

std::shared_ptr<TDialogService> CreateGtkDialogs();
// The drawing layer and the keyboard share the window and its events.
struct TSdlPlatform {
    std::shared_ptr<TVideoDevice> Video;
    std::shared_ptr<TInputDevice> Input;
};
TSdlPlatform CreateSdlPlatform();
