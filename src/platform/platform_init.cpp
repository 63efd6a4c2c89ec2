/*
 * Picks the platform: a non-empty QUILLMAP_SCRIPT wins over the registered native set-up, and with
 * neither nothing is installed, so SetNativePlatformInit has to be called before InitPlatform.
 */
#include "platform/platform_init.h"

#include <cstdlib>

#include "platform/script.h"

namespace {
TNativePlatformInit& NativeInit() {
    static TNativePlatformInit init = nullptr;
    return init;
}
}  // namespace

void SetNativePlatformInit(TNativePlatformInit init) { NativeInit() = init; }
bool HaveNativePlatform() { return NativeInit() != nullptr; }

TStatus InitPlatform() {
    const char* script = std::getenv("QUILLMAP_SCRIPT");
    if (script && *script) {
        QUILL_TRY(InitScriptPlatform(script));
    } else if (NativeInit()) {
        NativeInit()();
    }
    return TStatus::Ok();
}
