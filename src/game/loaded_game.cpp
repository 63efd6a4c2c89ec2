/*
 * Derives a loaded game's colour table, file naming and file origins from its current fields on
 * each call, without caching, so the answers follow later changes to the game.
 */
#include "game/loaded_game.h"

#include "platform/dialogs.h"
#include "platform/fs.h"

const char* const kProgramTitle = "KESTREL Level Viewer v1.0";

void TLoadedGame::SetTitle(const std::string& title) {
    Title = title;
    SetAppTitle(title);
}

std::vector<uint32_t> ReaderColors(const TLoadedGame& game) {
    std::vector<uint32_t> colors;
    if (game.Graphics)
        for (int32_t c : game.Graphics->Palette()) colors.push_back(static_cast<uint32_t>(c));
    return colors;
}

TFileNaming NamingOf(const TLoadedGame& game) {
    const TFileNamings namings = KnownFileNamings(game.Config.get());
    const TFileNaming* naming = NamingOfSuffix(namings, game.Suffix);
    return naming ? *naming : TFileNaming{};
}

// Both candidate names are worked out once, then the first match in the order of Files wins. The
// pointer refers into that vector, so adding files later can invalidate it.
const TFileOrigin* FindGameFile(const TLoadedGame& game, TCompanion file) {
    const std::string usual = UpperCase(CompanionName(file, game.Kind, game.Suffix));
    const TFileNaming naming = NamingOf(game);
    const std::string own = UpperCase(OwnCompanionName(file, game.Kind, &naming));
    for (const TFileOrigin& f : game.Files) {
        const std::string name = UpperCase(f.Name);
        if (name == usual || (!own.empty() && name == own)) return &f;
    }
    return nullptr;
}
