/*
 * Installs the GTK dialogs, then one SDL pair for video and input.
 */
#include "platform/native/native_platform.h"

void InitNativePlatform() {
    SetDialogService(CreateGtkDialogs());
    SdlPlatform sdl = CreateSdlPlatform();
    SetVideoDevice(sdl.video);
    SetInputDevice(sdl.input);
}
