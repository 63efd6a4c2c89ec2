/*
 * Reads one INI section into parallel vectors indexed by object number plus a list of value
 * ranges, then answers lookups both ways. From a number to its name, type, fields or label, the
 * row is tried first and the ranges after it, through RangeOf. ValueOfType goes back from a type
 * and its fields to a number. FieldOf decodes a field and ValueOfType holds the inverse, so the
 * two must change together. LoadObjectSprites fills the table; the lookups are const and only read
 * it.
 */
#include "game/object_sprites.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {
constexpr int32_t kMaxObjectNumber = 65535;
constexpr int kMaxRanges = 64;
constexpr int kMaxFields = 4;

// A level is at most 65,535 cells of 16 pixels across, about 2^20 pixels; a
// sprite moved further than that lies outside every level. Offsets are held
// within that distance when read, so that every position computed from them
// (cell corner + the sprite's own origin + this offset, in the viewer, the
// level images and the Tiled maps) stays far inside 32 bits.
constexpr int32_t kMaxSpriteOffset = 1 << 20;

// A direction by its name, in any case; -1 for anything else.
int32_t FacingOf(const std::string& text) {
    // The index is the result, so the order must stay that of TFacing; only the input is lowered
    // below, so these names must stay lower-case.
    static const char* const kNames[] = {"north", "east", "south", "west"};
    for (int32_t f = 0; f < 4; ++f) {
        const std::string name = kNames[f];
        if (text.size() == name.size() &&
            std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return f;
    }
    return -1;
}

int32_t SpriteOffset(TIniParser& ini, const std::string& section, const std::string& key) {
    return std::clamp(ini.GetInt(section, key, 0), -kMaxSpriteOffset, kMaxSpriteOffset);
}

int32_t FieldOf(const TObjectField& f, uint16_t v) {
    // With Shift 8, Mask 0xFF and Base 0 the value 0x0C05 gives 12; the same field with Shift 0
    // gives 5.
    return static_cast<int32_t>((static_cast<uint32_t>(v) >> f.Shift) & f.Mask) + f.Base;
}

// A name's first two letters or digits, as a label of one line.
std::string LabelFromName(const std::string& name) {
    // Spaces and punctuation are passed over: "Door target" gives "Do", "1-Up" gives "1U".
    std::string label;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && label.size() < kLabelLineLength) label += c;
    return label;
}

void LoadRanges(TIniParser& ini, const std::string& section, std::vector<TObjectRange>& ranges) {
    for (int k = 1; k <= kMaxRanges; ++k) {
        const std::string key = "range" + std::to_string(k);
        const int32_t first = ini.GetInt(section, key + ".first", -1);
        // A missing or negative first value ends the list, so range3 is not read when range2 is
        // absent. A range refused further down is only skipped, and the numbering goes on.
        if (first < 0) break;
        // Without a last value the range covers the single number first.
        const int32_t last = ini.GetInt(section, key + ".last", first);
        TObjectRange r;
        r.Type = ini.GetString(section, key + ".type", "");
        r.Label = ini.GetString(section, key + ".label", "");
        if (first > kMaxObjectNumber || last > kMaxObjectNumber || last < first || r.Type.empty()) continue;
        r.First = static_cast<uint16_t>(first);
        r.Last = static_cast<uint16_t>(last);
        for (int f = 1; f <= kMaxFields; ++f) {
            const std::string fk = key + ".field" + std::to_string(f);
            TObjectField field;
            field.Name = ini.GetString(section, fk + ".name", "");
            // The first field without a name ends the fields of this range; the range itself is
            // still kept.
            if (field.Name.empty()) break;
            field.Shift = std::clamp(ini.GetInt(section, fk + ".shift", 0), 0, 15);
            // Only the low 16 bits count, so -1 means 0xFFFF. With a shift of at most 15, Mask <<
            // Shift stays below 2^31 when ValueOfType packs the field.
            field.Mask = static_cast<uint32_t>(ini.GetInt(section, fk + ".mask", 0xFFFF)) & 0xFFFF;
            field.Base = std::clamp(ini.GetInt(section, fk + ".base", 0), -kMaxObjectNumber, kMaxObjectNumber);
            r.Fields.push_back(field);
        }
        ranges.push_back(std::move(r));
    }
}
}  // namespace

const TObjectRange* TObjectSpriteInfo::RangeOf(uint16_t o) const {
    // A named row hides any range over the same number, which keeps NameOf, TypeOf and FieldsOf in
    // agreement. Where ranges overlap, the one listed first wins.
    if (o < Names.size() && !Names[o].empty()) return nullptr;
    for (const TObjectRange& r : Ranges)
        if (o >= r.First && o <= r.Last) return &r;
    return nullptr;
}

std::string TObjectSpriteInfo::NameOf(uint16_t o) const {
    if (o < Names.size() && !Names[o].empty()) return Names[o];
    const TObjectRange* r = RangeOf(o);
    if (!r) return "";
    std::string name = r->Type;
    for (const TObjectField& f : r->Fields) name += ", " + f.Name + " " + std::to_string(FieldOf(f, o));
    return name;
}

std::string TObjectSpriteInfo::TypeOf(uint16_t o) const {
    if (o < Names.size() && !Names[o].empty()) return Names[o];
    const TObjectRange* r = RangeOf(o);
    return r ? r->Type : "";
}

TObjectFields TObjectSpriteInfo::FieldsOf(uint16_t o) const {
    TObjectFields fields;
    if (const TObjectRange* r = RangeOf(o))
        for (const TObjectField& f : r->Fields) fields.emplace_back(f.Name, FieldOf(f, o));
    return fields;
}

std::string TObjectSpriteInfo::LabelOf(uint16_t o) const {
    // A row's label counts even when the row has no name; the number may then still take its name
    // and fields from a range.
    if (o < Labels.size() && !Labels[o].empty()) return Labels[o];
    if (o < Names.size() && !Names[o].empty()) return LabelFromName(Names[o]);
    const TObjectRange* r = RangeOf(o);
    if (!r) return "";
    std::string label = r->Label.empty() ? LabelFromName(r->Type) : r->Label;
    for (const TObjectField& f : r->Fields) {
        const std::string mark = "{" + f.Name + "}";
        // The search restarts at the beginning after each replacement. It ends because every
        // replacement removes a brace and puts in only digits or a minus sign. "L{level}" with
        // level 7 becomes "L7".
        for (size_t at = label.find(mark); at != std::string::npos; at = label.find(mark))
            label.replace(at, mark.size(), std::to_string(FieldOf(f, o)));
    }
    return label;
}

std::optional<Outcome<uint16_t>> TObjectSpriteInfo::ValueOfType(
    const std::string& type, const std::function<std::optional<int64_t>(const std::string&)>& field,
    std::optional<uint16_t> fallback) const {
    // Rows of one name (a hand-written table may repeat one) share the
    // type: the given value when it is one of them, so that a round trip
    // keeps it, else the first.
    if (fallback && *fallback < Names.size() && Names[*fallback] == type) return Outcome<uint16_t>(*fallback);
    for (size_t o = 0; o < Names.size(); ++o)
        if (!Names[o].empty() && Names[o] == type) return Outcome<uint16_t>(static_cast<uint16_t>(o));
    for (const TObjectRange& r : Ranges) {
        if (r.Type != type) continue;
        // The start value supplies the bits that no field covers and the fields the caller does
        // not give. Beginning at the fallback therefore returns a decoded value unchanged when its
        // fields come back as they were.
        const uint16_t start = fallback && *fallback >= r.First && *fallback <= r.Last ? *fallback : r.First;
        uint32_t value = start;
        for (const TObjectField& f : r.Fields) {
            const std::optional<int64_t> given = field(f.Name);
            const int64_t shown = given ? *given : FieldOf(f, start);
            // Undoes the Base of FieldOf: with Base 1 and Mask 0xFF the shown values run from 1 to
            // 256, and 12 is stored as 11. The check comes before the packing so that a value too
            // large cannot spill into a neighbouring field.
            const int64_t stored = shown - f.Base;
            if (stored < 0 || stored > static_cast<int64_t>(f.Mask))
                return Outcome<uint16_t>::Fail("its " + f.Name + " " + std::to_string(shown) + " is none a " + type +
                                               " can hold (" + std::to_string(f.Base) + " to " +
                                               std::to_string(static_cast<int64_t>(f.Mask) + f.Base) + ")");
            value = (value & ~(f.Mask << f.Shift)) | (static_cast<uint32_t>(stored) << f.Shift);
        }
        value &= 0xFFFF;
        // Fields that each fit their mask can still make a value outside the range: between 0x0100
        // and 0x0505, a high byte of 5 with a low byte of 9 gives 0x0509, past Last.
        if (value < r.First || value > r.Last)
            return Outcome<uint16_t>::Fail("its fields give the value " + std::to_string(value) + ", which is no " +
                                           type + " (" + std::to_string(r.First) + " to " + std::to_string(r.Last) + ")");
        return Outcome<uint16_t>(static_cast<uint16_t>(value));
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, uint16_t>> TObjectSpriteInfo::Types() const {
    std::vector<std::pair<std::string, uint16_t>> types;
    // One set serves rows and ranges, so a range whose type is also a row's name is not listed
    // again. The row's number stands for it, as in ValueOfType, which tries the rows first.
    std::set<std::string> seen;
    for (size_t o = 0; o < Names.size(); ++o)
        if (!Names[o].empty() && seen.insert(Names[o]).second) types.emplace_back(Names[o], static_cast<uint16_t>(o));
    for (const TObjectRange& r : Ranges)
        if (seen.insert(r.Type).second) types.emplace_back(r.Type, r.First);
    return types;
}

TObjectSpriteInfoPtr LoadObjectSprites(TIniParser* ini, const std::string& section) {
    auto info = std::make_shared<TObjectSpriteInfo>();
    // Set before the early returns, because the struct's default of 0 would claim that object 0
    // exists.
    info->MaxObject = -1;
    if (!ini) return info;
    // Read before max_object is looked at, so a section that holds only ranges and no rows still
    // gives them.
    LoadRanges(*ini, section, info->Ranges);
    info->MaxObject = ini->GetInt(section, "max_object", -1);
    if (info->MaxObject < 0) return info;
    // Object numbers are 16-bit plane values: a larger "max_object" (a typo
    // in a hand-written SPRITES.INI) could never be drawn and would only
    // allocate without bound, so the table stops at the largest plane value.
    if (info->MaxObject > kMaxObjectNumber) info->MaxObject = kMaxObjectNumber;
    // Object 0 counts too: a max_object of 2 makes three rows. All the vectors get this one size,
    // so an index up to MaxObject is valid in each of them.
    const size_t count = static_cast<size_t>(info->MaxObject) + 1;
    info->SpriteNumbers.resize(count);
    info->SpriteXOffs.resize(count);
    info->SpriteYOffs.resize(count);
    info->Names.resize(count);
    info->Labels.resize(count);
    info->PictureNumbers.resize(count);
    info->Marks.resize(count);
    info->PictureBackground = ini->GetInt(section, "picture_background", -1);
    for (size_t i = 0; i < count; ++i) {
        const std::string key = "object" + std::to_string(i);
        info->SpriteNumbers[i] = ini->GetInt(section, key + ".sprite", -1);
        info->SpriteXOffs[i] = SpriteOffset(*ini, section, key + ".xoff");
        info->SpriteYOffs[i] = SpriteOffset(*ini, section, key + ".yoff");
        info->Names[i] = ini->GetString(section, key + ".name", "");
        info->Labels[i] = ini->GetString(section, key + ".label", "");
        info->PictureNumbers[i] = ini->GetInt(section, key + ".picture", -1);
        info->Marks[i] = FacingOf(ini->GetString(section, key + ".mark", ""));
    }
    return info;
}
