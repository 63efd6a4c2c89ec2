/*
 * Installs the GTK dialogs, then one SDL video and input pair.
 */
#include "platform/native/native_platform.h"

void InitNativePlatform() {
    SetDialogService(CreateGtkDialogs());
    TSdlPlatform sdl = CreateSdlPlatform();
    SetVideoDevice(sdl.Video);
    SetInputDevice(sdl.Input);
}
