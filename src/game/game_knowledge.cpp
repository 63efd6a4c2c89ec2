#include "game/game_knowledge.h"

#include "config/shipped_config.h"
#include "platform/fs.h"

void ForEachKnownSection(const TIniParser* config,
                         const std::function<void(const TIniParser& ini, const std::string& section)>& visit) {
    if (config && config->SectionMap)
        for (const auto& entry : *config->SectionMap) visit(*config, entry.first);
    const TIniParser& shipped = ShippedConfiguration();
    if (!shipped.SectionMap) return;
    for (const auto& entry : *shipped.SectionMap)
        if (!config || !config->SectionMap || !config->SectionMap->count(entry.first)) visit(shipped, entry.first);
}

const TIniParser* KnownSectionIni(const TIniParser* config, const std::string& section) {
    const TIniParser* found = nullptr;
    const std::string wanted = UpperCase(section);
    ForEachKnownSection(config, [&](const TIniParser& ini, const std::string& name) {
        if (!found && name == wanted) found = &ini;
    });
    return found;
}
