// Chooses the platform of a run, once at start-up:
// - when the environment variable QUILLMAP_SCRIPT names a script file, the
//   scripted platform (script.h): no display, no GTK, a virtual clock;
// - otherwise the native one (GTK dialogs, SDL2 window and keyboard) when
//   the program was built with it; GTK and SDL start only when first used,
//   so message boxes work before and after the window exists;
// - otherwise (a build without the native platform) the defaults: silent
//   dialogs, a pixmap drawing layer and no keys.
#pragma once

#include <string>

#include "base/outcome.h"

// Fails with the reason when the script cannot be read or parsed.
TStatus InitPlatform();

// The native platform registers its set-up here (platform/native does so
// for every program that links it).
using TNativePlatformInit = void (*)();
void SetNativePlatformInit(TNativePlatformInit init);
bool HaveNativePlatform();
