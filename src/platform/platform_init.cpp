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

Status InitPlatform() {
    const char* script = std::getenv("QUILLMAP_SCRIPT");
    if (script && *script) {
        QUILL_TRY(InitScriptPlatform(script));
    } else if (NativeInit()) {
        NativeInit()();
    }
    return Status::Ok();
}
