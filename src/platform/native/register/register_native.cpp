/*
 * Registers InitNativePlatform as a side effect of initialising a constant.
 */
#include "platform/native/native_platform.h"
#include "platform/platform_init.h"

namespace {
const bool registered = (SetNativePlatformInit(&InitNativePlatform), true);
}  // namespace
