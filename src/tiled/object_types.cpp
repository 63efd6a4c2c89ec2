#include "tiled/object_types.h"

#include <cmath>
#include <cstdio>

#include "platform/fs.h"
#include "tiled/xml_text.h"

namespace {
std::string Int(const std::string& name, int64_t value) {
    return "  <property name=\"" + XmlText(name) + "\" type=\"int\" default=\"" + std::to_string(value) + "\"/>\n";
}

// The colour of the n-th type that shows a picture: hues a golden angle
// apart (neighbours in the list far apart on the wheel), bright enough to
// read on Tiled's grey and never its own grey for objects without a type;
// the yellows near the markers' are left to them.
std::string TypeColor(size_t n) {
    double degrees = std::fmod(static_cast<double>(n) * 137.50776, 360.0);
    if (degrees >= 45 && degrees < 75) degrees += 30;
    const double hue = degrees / 60.0;
    const double value = 0.92, chroma = value * 0.7;
    const double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue) % 6;
    const int big[6] = {0, 1, 1, 2, 2, 0}, small[6] = {1, 0, 2, 1, 0, 2};
    rgb[big[sector]] = chroma;
    rgb[small[sector]] = x;
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x",
                  static_cast<unsigned>(std::lround((rgb[0] + value - chroma) * 255)),
                  static_cast<unsigned>(std::lround((rgb[1] + value - chroma) * 255)),
                  static_cast<unsigned>(std::lround((rgb[2] + value - chroma) * 255)));
    return text;
}
}  // namespace

std::string ObjectTypesXml(const TObjectSpriteInfo& table) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objecttypes>\n";
    size_t pictured = 0;
    for (const auto& [type, value] : table.Types()) {
        // Markers (values drawn as labels) in the labels' yellow; the others,
        // which an object placed by its type alone shows as a box of its
        // colour, each in a colour of its own.
        const bool marker =
            value >= table.SpriteNumbers.size() || (table.SpriteNumbers[value] < 0 && table.PictureNumbers[value] < 0);
        out += " <objecttype name=\"" + XmlText(type) + "\" color=\"" + (marker ? "#ffff55" : TypeColor(pictured++)) +
               "\">\n" + Int("object", value);
        for (const auto& [field, shown] : table.FieldsOf(value)) out += Int(field, shown);
        out += " </objecttype>\n";
    }
    return out + "</objecttypes>\n";
}

namespace {

// A JSON string's text: quotes, backslashes and control characters escaped.
std::string JsonText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// The program that writes and plays: quillmap-export beside the running
// program when it is there, else the one in PATH.
std::string ExportProgram() {
    const std::string beside = ProgramDirectory() + "/quillmap-export";
    return IsRegularFile(beside) ? beside : "quillmap-export";
}

std::string Command(const std::string& name, const std::string& arguments) {
    return "        {\n"
           "            \"arguments\": \"" +
           JsonText(arguments) +
           "\",\n"
           "            \"command\": \"" +
           JsonText(ExportProgram()) +
           "\",\n"
           "            \"enabled\": true,\n"
           "            \"name\": \"" +
           JsonText(name) +
           "\",\n"
           "            \"saveBeforeExecute\": true,\n"
           "            \"shortcut\": \"\",\n"
           "            \"showOutput\": true,\n"
           "            \"workingDirectory\": \"\"\n"
           "        }";
}

}  // namespace

std::string TiledProjectJson(const std::string& typesFile, const std::string& mapFile) {
    std::string commands = "[]";
    if (!mapFile.empty()) {
        // Tiled splits the arguments as a shell would and puts %mapfile in quotes itself.
        // The open map names the edit folder, so the project holds no path of its own.
        const std::string game = "play \"" + mapFile + "\" --map %mapfile";
        commands = "[\n" + Command("Write into a playable copy", game) + ",\n" +
                   Command("Play this level", game + " --level map") + "\n    ]";
    }
    return "{\n"
           "    \"automappingRulesFile\": \"\",\n"
           "    \"commands\": " +
           commands +
           ",\n"
           "    \"extensionsPath\": \"extensions\",\n"
           "    \"folders\": [\n        \".\"\n    ],\n"
           "    \"objectTypesFile\": \"" +
           typesFile +
           "\",\n"
           "    \"propertyTypes\": []\n"
           "}\n";
}
