#include "game/object_sprites.h"

namespace {
constexpr int32_t kMaxObjectNumber = 65535;
}

TObjectSpriteInfoPtr LoadObjectSprites(TIniParser* ini, const std::string& section) {
    auto info = std::make_shared<TObjectSpriteInfo>();
    info->MaxObject = -1;
    if (!ini) return info;
    info->MaxObject = ini->GetInt(section, "max_object", -1);
    if (info->MaxObject < 0) return info;
    // Object numbers are 16-bit plane values: a larger "max_object" (a typo
    // in a hand-written SPRITES.INI) could never be drawn and would only
    // allocate without bound, so the table stops at the largest plane value.
    if (info->MaxObject > kMaxObjectNumber) info->MaxObject = kMaxObjectNumber;
    const size_t count = static_cast<size_t>(info->MaxObject) + 1;
    info->SpriteNumbers.resize(count);
    info->SpriteXOffs.resize(count);
    info->SpriteYOffs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string key = "object" + std::to_string(i);
        info->SpriteNumbers[i] = ini->GetInt(section, key + ".sprite", -1);
        info->SpriteXOffs[i] = ini->GetInt(section, key + ".xoff", 0);
        info->SpriteYOffs[i] = ini->GetInt(section, key + ".yoff", 0);
    }
    return info;
}
