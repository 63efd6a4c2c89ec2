#include "leveljson/level_json_import.h"

#include "scene/output_level_name.h"

Outcome<MapLevel> LevelFromJson(const TLevelJson& doc, const std::string& file, const TGalaxyMap& original) {
    MapLevel level{doc.Width, doc.Height, doc.HasName ? NameReadBack(doc.Name, original.Name) : original.Name,
                   doc.Planes};
    if (std::string problem = LevelProblem(level); !problem.empty()) return Outcome<MapLevel>::Fail(file + ": " + problem);
    return level;
}
