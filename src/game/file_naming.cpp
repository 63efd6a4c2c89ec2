/*
 * Collects the naming rules of the known configuration sections and finds one by map file name or
 * by suffix. Both sides of a lookup are folded to upper case, so case never matters. The lookups
 * return pointers into the caller's list, which must stay alive and unchanged while the result is
 * used.
 */
#include "game/file_naming.h"

#include "game/game_knowledge.h"
#include "platform/fs.h"

namespace {
const std::string kOwnKeyEnd = "_FILE";
}  // namespace

std::string TFileNaming::OwnName(const std::string& stem) const {
    auto own = Own.find(UpperCase(stem));
    return own == Own.end() ? "" : own->second;
}

TFileNamings KnownFileNamings(const TIniParser* config) {
    TFileNamings namings;
    ForEachKnownSection(config, [&](const TIniParser& ini, const std::string& section) {
        const std::string* map = ini.FindValue(section, "map_file");
        if (!map || map->empty()) return;
        TFileNaming naming;
        naming.MapFile = UpperCase(*map);
        const std::string* suffix = ini.FindValue(section, "file_suffix");
        // Without file_suffix the other files take the map file's own.
        naming.Suffix = UpperCase(suffix && !suffix->empty() ? *suffix : "." + SplitPath(*map).Ext);
        // Only upper-case keys match here: EGAGRAPH_FILE = KDREAMS.EGA is stored under EGAGRAPH.
        // MAP_FILE is left out because MapFile already holds it, and a bare _FILE has no stem.
        for (const auto& [key, value] : ini.SectionMap->at(section))
            if (key.size() > kOwnKeyEnd.size() && key.ends_with(kOwnKeyEnd) && key != "MAP_FILE" && !value.empty())
                naming.Own[key.substr(0, key.size() - kOwnKeyEnd.size())] = value;
        namings.push_back(std::move(naming));
    });
    return namings;
}

const TFileNamings& ShippedFileNamings() {
    static const TFileNamings shipped = KnownFileNamings(nullptr);
    return shipped;
}

const TFileNaming* NamingOfMapFile(const TFileNamings& namings, const std::string& fileName) {
    const std::string upper = UpperCase(fileName);
    for (const TFileNaming& naming : namings)
        if (naming.MapFile == upper) return &naming;
    return nullptr;
}

const TFileNaming* NamingOfSuffix(const TFileNamings& namings, const std::string& suffix) {
    const std::string upper = UpperCase(suffix);
    // When several games share a suffix, the first in list order wins.
    for (const TFileNaming& naming : namings)
        if (naming.Suffix == upper) return &naming;
    return nullptr;
}
