#include "game/exe_palette.h"

#include <algorithm>

#include "game/executables.h"
#include "graphics/palette_search.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {
constexpr int64_t kMaxExecutableBytes = int64_t{4} << 20;
}  // namespace

std::optional<TExecutablePalette> FindExecutablePalette(TLoadedGame& game) {
    auto entries = ListDirectory(game.MapDir);
    if (!entries) return std::nullopt;
    for (const std::string& name : *entries) {
        if (UpperCase(SplitPath(name).Ext) != "EXE") continue;
        TStreamPtr exe = OpenLoadedExecutable(game, name);
        if (!exe) continue;
        // The palette lies in the data segment of a DOS program, well within
        // the first megabytes; larger files are not read whole.
        const std::vector<uint8_t> bytes = ReadUpTo(*exe, std::min<int64_t>(exe->Size(), kMaxExecutableBytes));
        exe->Close();
        const auto at = FindVgaPalette(bytes);
        if (!at) continue;
        return TExecutablePalette{PaletteFromVgaDac(std::span(bytes).subspan(*at, kVgaPaletteBytes)), name, *at};
    }
    return std::nullopt;
}
