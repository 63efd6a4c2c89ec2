// The object sprite table: which sprite of the graphics archive, moved by
// which pixel offset, stands for each object number of a level's plane 2.
// It is read from an INI section ("max_object", "object<i>.sprite",
// "object<i>.xoff", "object<i>.yoff", "object<i>.name", "object<i>.label";
// for a game that draws its actors as pictures, "object<i>.picture" and
// "picture_background"; "object<i>.mark", the direction ("north", "east",
// "south", "west") marked on an object whose game has no picture of it
// facing that way), with the encoded values of the section ("range<k>.*",
// see TObjectRange).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/ini.h"
#include "base/outcome.h"

// One field a value of a range encodes: ((value >> Shift) & Mask) + Base.
struct TObjectField {
    std::string Name;  // as a Tiled property: "x", "level"
    int32_t Shift = 0;
    uint32_t Mask = 0xFFFF;
    int32_t Base = 0;
};

// Values First..Last that one kind of object covers with fields, such as a
// door's destination (column in the high byte, row in the low one) or the
// level a world-map entrance opens. The bits outside every field's mask are
// those of First.
struct TObjectRange {
    uint16_t First = 0, Last = 0;
    std::string Type;   // "Door target"
    std::string Label;  // the marker's label; "{level}" stands for a field's value
    std::vector<TObjectField> Fields;
};

using TObjectFields = std::vector<std::pair<std::string, int32_t>>;

// The direction an object faces, as its picture's mark shows it.
enum TFacing : int32_t { kFacingNorth = 0, kFacingEast = 1, kFacingSouth = 2, kFacingWest = 3 };

struct TObjectSpriteInfo {
    int32_t MaxObject = 0;               // highest object number; -1 for an empty table
    std::vector<int32_t> SpriteNumbers;  // index among the archive's sprites, -1 for none
    std::vector<int32_t> SpriteXOffs;
    std::vector<int32_t> SpriteYOffs;
    std::vector<std::string> Names;       // what each object is; "" when not given
    std::vector<std::string> Labels;      // the short label of a marker; "" when not given
    std::vector<int32_t> PictureNumbers;  // index among the archive's pictures, -1 for none
    int32_t PictureBackground = -1;       // colour left out of those pictures, -1 for none
    std::vector<int32_t> Marks;           // the TFacing marked on each object's picture, -1 for none
    std::vector<TObjectRange> Ranges;     // encoded values, looked up after the rows

    // The range that covers o when no row names it; null otherwise.
    const TObjectRange* RangeOf(uint16_t o) const;
    // What o is: its row's name, or its range's type with its fields
    // ("Door target, x 12, y 5"); "" for a value nobody knows.
    std::string NameOf(uint16_t o) const;
    // The object type of o, the same for every value of a range: its row's
    // name or its range's type; "" for a value nobody knows.
    std::string TypeOf(uint16_t o) const;
    // The fields o encodes (none outside a range).
    TObjectFields FieldsOf(uint16_t o) const;
    // The label a marker of o shows, lines split by '|' ("TP|NE"): its row's
    // label, its range's label with the fields filled in, else the first two
    // letters of its name; "" for a value nobody knows.
    std::string LabelOf(uint16_t o) const;
    // The value of an object of type `type`. A row's type is its value
    // (of rows of one name, `fallback` when it is one of them, else the first);
    // a range's value is made from its fields, each field taken from
    // `field` when it gives one, else from `fallback` when that lies in the
    // range, else from the range's first value. None for a type no row or
    // range has; a failure for fields that make no value of the range.
    std::optional<TOutcome<uint16_t>> ValueOfType(
        const std::string& type, const std::function<std::optional<int64_t>(const std::string&)>& field,
        std::optional<uint16_t> fallback = std::nullopt) const;
    // Every object type in the order of the table: (type, first value).
    std::vector<std::pair<std::string, uint16_t>> Types() const;
};

using TObjectSpriteInfoPtr = std::shared_ptr<TObjectSpriteInfo>;

// The longest label a marker cell holds: two lines of two characters.
constexpr size_t kLabelLineLength = 2;

// ini may be null (empty table). An empty or missing section gives MaxObject
// -1; a negative "max_object" is kept and gives no entries; a value above 65535 (the largest object
// number a plane can hold) is cut down to 65535. Offsets are held within
// ±2^20 pixels (beyond any level). A mark that names no direction is none.
// Ranges ("range1.first" ...) are read in order up to the first missing
// one, at most 64, and their fields likewise up to the first missing name,
// at most 4. A table that would not read back what it shows is refused,
// naming the key: a range key past that order or of no known name, a value
// that is not a number, a range whose first value lies past its last or
// outside 0..65535, without a type or overlapping another, a shift past
// 15, a mask of no bit or past bit 15, fields that share bits or a name,
// a field named as a property every object has ("object", "name" ...), a
// row named as a range's type, and control characters in names, types and
// labels.
TOutcome<TObjectSpriteInfoPtr> LoadObjectSprites(TIniParser* ini, const std::string& section);
