/*
 * Builds two texts that belong together: an XML list of a game's object types and the JSON project
 * that points at that list by file name. Both come back as strings.
 */
#include "tiled/object_types.h"

#include "tiled/xml_text.h"

namespace {
// Only the name is escaped, as a decimal number holds no XML special characters.
std::string Int(const std::string& name, int64_t value) {
    return "  <property name=\"" + XmlText(name) + "\" type=\"int\" default=\"" + std::to_string(value) + "\"/>\n";
}
}  // namespace

std::string ObjectTypesXml(const TObjectSpriteInfo& table) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objecttypes>\n";
    // The size test stands first in the condition, so a value past the end of SpriteNumbers counts
    // as a marker without being used as an index.
    for (const auto& [type, value] : table.Types()) {
        // Markers (values drawn as labels) in the labels' yellow, the rest grey.
        const bool marker = value >= table.SpriteNumbers.size() ||
                            (table.SpriteNumbers[value] < 0 && table.PictureNumbers[value] < 0);
        out += " <objecttype name=\"" + XmlText(type) + "\" color=\"" + (marker ? "#ffff55" : "#a0a0a4") + "\">\n" +
               Int("object", value);
        for (const auto& [field, shown] : table.FieldsOf(value)) out += Int(field, shown);
        out += " </objecttype>\n";
    }
    return out + "</objecttypes>\n";
}

std::string TiledProjectJson(const std::string& typesFile) {
    return "{\n"
           "    \"automappingRulesFile\": \"\",\n"
           "    \"commands\": [],\n"
           "    \"extensionsPath\": \"extensions\",\n"
           "    \"folders\": [\n        \".\"\n    ],\n"
           "    \"objectTypesFile\": \"" + typesFile + "\",\n"
           "    \"propertyTypes\": []\n"
           "}\n";
}
