// The record a set writer leaves while it replaces a set of files, over
// arbitrary bytes: a record is read back by the next run into the directory,
// and one that is damaged must be refused, never acted on with a name that
// leaves the directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto entries = ParseFileSetRecord(text, "fuzz");
    if (entries)
        for (const TFileSetEntry& e : *entries)
            if (e.Name.empty() || e.Name.find('/') != std::string::npos || e.Name[0] == '.') std::abort();
    return 0;
}
