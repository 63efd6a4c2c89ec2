/*
 * Builds a level from the parsed document and settles which of its two descriptions of the objects
 * counts, the objects' plane or the "objects" list. The level takes the document's planes first
 * and must pass the name and storage checks. The list, brought into plane order, is then compared
 * with the document's plane and with the original's. Only a list that differs from both, beside an
 * unchanged plane, is written over the plane.
 */
#include "leveljson/level_json_import.h"

#include <algorithm>
#include <tuple>

#include "scene/output_level_name.h"

namespace {

// The objects a plane holds, as the json command lists them: each non-zero
// value with its cell, row by row.
std::vector<TLevelJsonObject> ObjectsOf(const std::vector<uint16_t>& plane, uint16_t width) {
    std::vector<TLevelJsonObject> out;
    // With a width of 64, index 130 is cell (2, 2). The width must not be 0 when the plane has
    // values.
    for (size_t i = 0; i < plane.size(); ++i)
        if (plane[i] != 0)
            out.push_back({static_cast<uint16_t>(i % width), static_cast<uint16_t>(i / width), plane[i]});
    return out;
}

// The list in the plane's order, without entries of object 0 (no object).
std::vector<TLevelJsonObject> Normal(std::vector<TLevelJsonObject> list) {
    std::erase_if(list, [](const TLevelJsonObject& o) { return o.Object == 0; });
    // Two entries on one cell both stay, so such a list never equals one from ObjectsOf, which
    // gives a cell once.
    std::stable_sort(list.begin(), list.end(), [](const TLevelJsonObject& a, const TLevelJsonObject& b) {
        return std::tie(a.Y, a.X) < std::tie(b.Y, b.X);
    });
    return list;
}

std::string CellText(const TLevelJsonObject& o) {
    return "cell (" + std::to_string(o.X) + ", " + std::to_string(o.Y) + ")";
}

}  // namespace

TOutcome<TLevel> LevelFromJson(const TLevelJson& doc, const std::string& file, const TLevel& original,
                               int32_t objectPlane) {
    using TR = TOutcome<TLevel>;
    TLevel level{doc.Width, doc.Height, doc.HasName ? NameReadBack(doc.Name, original.Name) : original.Name,
                 doc.Planes};
    if (const TStatus name = CheckLevelName(level.Name); !name) return TR::Fail(file + ": " + name.error());
    if (TStatus storable = CheckStorable(level); !storable) return TR::Fail(file + ": " + storable.error());

    if (!doc.Objects || objectPlane < 0 || objectPlane > 2) return level;
    const size_t p = static_cast<size_t>(objectPlane);
    std::vector<uint16_t>& plane = level.Planes[p];
    const std::vector<TLevelJsonObject> listed = Normal(*doc.Objects);
    if (listed == ObjectsOf(plane, level.Width)) return level;
    // The list as the export wrote it: the plane's edit is the one meant.
    const std::vector<uint16_t>* was = p < original.Planes.size() ? &original.Planes[p] : nullptr;
    if (was && original.Width > 0 && listed == ObjectsOf(*was, original.Width)) return level;
    // A changed width or height also counts as an edit of the plane, even when its values are the
    // same.
    const bool planeKept = was && original.Width == level.Width && original.Height == level.Height && *was == plane;
    if (!planeKept)
        return TR::Fail(file + ": \"objects\" and plane " + std::to_string(p) +
                        " (the objects' plane) were both edited and disagree; edit only one of them");
    // Starts empty, so an object whose entry was deleted from the list disappears from the plane.
    std::vector<uint16_t> placed(plane.size(), 0);
    std::vector<size_t> entryAt(plane.size(), 0);
    // Walks the document's own list, not the sorted one, so that the entry numbers in the messages
    // match the file.
    for (size_t i = 0; i < doc.Objects->size(); ++i) {
        const TLevelJsonObject& o = (*doc.Objects)[i];
        const std::string where = file + ": objects, entry " + std::to_string(i);
        // Tested before object 0 is skipped, so even an entry without an object must name a cell
        // of the level.
        if (o.X >= level.Width || o.Y >= level.Height)
            return TR::Fail(where + ": " + CellText(o) + " lies outside the level's " + std::to_string(level.Width) +
                            " x " + std::to_string(level.Height) + " cells");
        if (o.Object == 0) continue;  // no object
        const size_t at = size_t{o.Y} * level.Width + o.X;
        if (placed[at] != 0)
            return TR::Fail(file + ": objects, entries " + std::to_string(entryAt[at]) + " and " + std::to_string(i) +
                            " both stand on " + CellText(o));
        placed[at] = o.Object;
        entryAt[at] = i;
    }
    plane = std::move(placed);
    return level;
}
