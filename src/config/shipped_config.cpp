/*
 * Parses the INI text built into the program once and hands out the same read-only parser on each
 * call.
 */
#include "config/shipped_config.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "platform/embedded.h"

// Generated from data/Quillmap.INI at configure time.
extern const char* const kShippedConfigText;

const TIniParser& ShippedConfiguration() {
    static const TIniParser shipped = [] {
        TIniParser ini;
        const auto* bytes = reinterpret_cast<const uint8_t*>(kShippedConfigText);
        // Registered first, because the load below finds the text by this name.
        RegisterEmbeddedFile("Quillmap.INI", std::span<const uint8_t>(bytes, std::strlen(kShippedConfigText)));
        ini.LoadIniFile(TSource("incbin::Quillmap.INI"), true);
        return ini;
    }();
    return shipped;
}
