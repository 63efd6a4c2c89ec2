// The INI loader over arbitrary bytes, then a save of what it stored.
#include <cstddef>
#include <cstdint>

#include "config/ini.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    TIniParser ini;
    ini.LoadIniFile(Source(in), true);
    ini.GetInt("viewer", "width", 640);
    ini.GetDouble("viewer", "hz", 60);
    TDynamicMemoryStream out;
    ini.SaveIniFile(Source(out));
    return 0;
}
