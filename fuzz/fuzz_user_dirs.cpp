// The pictures folder read from arbitrary user-dirs.dirs text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string dir = PicturesDirFromUserDirs(text, "/home/user");
    if (dir.size() > size + 16) __builtin_trap();  // the home folder is the only growth
    return 0;
}
