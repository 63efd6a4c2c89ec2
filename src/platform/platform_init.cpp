/*
 * Keeps one registered set-up function and, at start-up, runs either the scripted platform or that
 * function, or nothing when neither is there.
 */
#include "platform/platform_init.h"

#include <cstdlib>

#include "platform/script.h"

namespace {
NativePlatformInit& NativeInit() {
    static NativePlatformInit init = nullptr;
    return init;
}
}  // namespace

void SetNativePlatformInit(NativePlatformInit init) { NativeInit() = init; }
bool HaveNativePlatform() { return NativeInit() != nullptr; }

void InitPlatform() {
    const char* script = std::getenv("QUILLMAP_SCRIPT");
    // An empty value counts as unset.
    if (script && *script) {
        InitScriptPlatform(script);
    } else if (NativeInit()) {
        NativeInit()();
    }
}
