/*
 * Reads an object table from an INI section and translates both ways between 16-bit object values
 * and their names, types, fields and labels. LoadObjectSprites has the encoded ranges checked and
 * read first, then fills the parallel row vectors; the lookups afterwards only read that
 * structure. A row with a name goes before a range that covers the same number, a rule RangeOf
 * applies for the other lookups. The load refuses overlapping ranges and fields that share bits or
 * names, because ValueOfType has to build a value back from a type and its fields.
 */
#include "game/object_sprites.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/latin1.h"
#include "streams/quoted_text.h"

namespace {
// The bound of every value read for a range's first and last, which is what makes their casts to
// uint16_t in LoadRanges lossless.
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
    // The position in this list is the result, so the order must match TFacing: "West" gives 3.
    // The names must stay lower case, as only the letters of the given text are lowered before the
    // comparison.
    static const char* const kNames[] = {"north", "east", "south", "west"};
    for (int32_t f = 0; f < 4; ++f) {
        const std::string name = kNames[f];
        if (text.size() == name.size() && std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return f;
    }
    return -1;
}

int32_t SpriteOffset(TIniParser& ini, const std::string& section, const std::string& key) {
    return std::clamp(ini.GetInt(section, key, 0), -kMaxSpriteOffset, kMaxSpriteOffset);
}

// The mask applies after the shift, so it is written as if the field began at bit 0. The value
// 0x0C05 with Shift 8, Mask 0xFF and Base 0 gives 12; with Shift 0 it gives 5. Base is added last
// and may make the result negative.
int32_t FieldOf(const TObjectField& f, uint16_t v) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) >> f.Shift) & f.Mask) + f.Base;
}

// A name's first two letters or digits, as a label of one line.
std::string LabelFromName(const std::string& name) {
    // Other characters are skipped rather than ending the label: "Door target" gives "Do" and
    // "T-Rex" gives "TR". A name without letters or digits gives an empty label.
    std::string label;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && label.size() < kLabelLineLength) label += c;
    return label;
}

// The properties a Tiled object or a level document's object entry holds
// besides the fields: a field of one of these names would be read back as
// the other.
const char* const kBuiltInProperties[] = {"object", "sprite", "picture", "name", "type"};

// A key of the table as the file spells it (keys are stored upper-cased).
std::string KeyText(const std::string& section, const std::string& key) {
    std::string lower = key;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "[" + section + "] " + lower;
}

// Bytes from 0x80 up pass, as the text is Latin-1 and may hold accented letters. Without the cast
// to unsigned char they could be negative and count as below 0x20.
bool HasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// A whole number as the table writes one ("12", "-2", "$FF", "%101"); none
// for any other text or a magnitude past 32 bits.
std::optional<int64_t> WholeNumber(const std::string& text) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // The sign comes before the base mark: "-$10" is -16, while "$-10" is no number because '-' is
    // not a digit.
    if (i < end && text[i] == '$') base = 16, ++i;
    else if (i < end && text[i] == '%') base = 2, ++i;
    // Reached with nothing left for an empty text, and also for a lone sign or base mark such as
    // "-" or "$".
    if (i >= end) return std::nullopt;
    int64_t v = 0;
    for (; i < end; ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        // The 99 is larger than every base, so one comparison refuses both foreign characters and
        // digits too high for the base, such as the 2 in "%102".
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (d >= base) return std::nullopt;
        v = v * base + d;
        // Checked after each digit, so v is at most 2^32 before the next multiplication and cannot
        // overflow 64 bits, however long the text is.
        if (v > (int64_t{1} << 32)) return std::nullopt;
    }
    return negative ? -v : v;
}

// The keys "range<k>.<rest>" of a section: k and the rest, upper-cased.
struct TRangeKey {
    long K;
    std::string Rest;
    // The whole key as stored, kept so that a refusal can name it through KeyText.
    std::string key;
};

std::vector<TRangeKey> RangeKeys(const TIniParser& ini, const std::string& section) {
    std::vector<TRangeKey> keys;
    if (!ini.SectionMap) return keys;
    // The section map is searched directly here, and its names are upper-cased like the keys, so
    // the section name has to be brought to that form first.
    std::string upper = section;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto s = ini.SectionMap->find(upper);
    if (s == ini.SectionMap->end()) return keys;
    for (const auto& [key, value] : s->second) {
        if (key.rfind("RANGE", 0) != 0) continue;
        size_t i = 5;
        while (i < key.size() && std::isdigit(static_cast<unsigned char>(key[i]))) ++i;
        // Takes one to six digits and then a dot, which keeps the number within what std::stol can
        // return. "RANGE12.FIRST" gives 12 and "FIRST"; a key of another shape, such as
        // "RANGEFINDER", is passed over and not refused.
        if (i == 5 || i - 5 > 6 || i >= key.size() || key[i] != '.') continue;
        keys.push_back({std::stol(key.substr(5, i - 5)), key.substr(i + 1), key});
    }
    return keys;
}

// Why a range key is none the table knows; "" for one it knows.
std::string UnknownRangeKey(const std::string& rest) {
    if (rest == "FIRST" || rest == "LAST" || rest == "TYPE" || rest == "LABEL") return "";
    if (rest.rfind("FIELD", 0) == 0) {
        size_t i = 5;
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
        // At least one digit must stand between "FIELD" and the dot: "FIELD2.MASK" is known, while
        // "FIELD.MASK" gets the general message below.
        if (i > 5 && i < rest.size() && rest[i] == '.') {
            const std::string what = rest.substr(i + 1);
            if (what == "NAME" || what == "SHIFT" || what == "MASK" || what == "BASE") return "";
            return "a field has a name, shift, mask and base";
        }
    }
    return "a range has a first, last, type, label and fields (field<n>.name ...)";
}

// Works in stages: unknown keys are refused, the ranges are counted, keys outside that count are
// refused, and only then are the values read. Ranges completed before a failure stay in the
// vector, so a caller must drop it when this fails, as LoadObjectSprites does.
TStatus LoadRanges(TIniParser& ini, const std::string& section, std::vector<TObjectRange>& ranges) {
    const std::vector<TRangeKey> keys = RangeKeys(ini, section);
    for (const TRangeKey& k : keys)
        if (const std::string why = UnknownRangeKey(k.Rest); !why.empty())
            return TStatus::Fail(KeyText(section, k.key) + ": no key of the object table (" + why + ")");
    auto text = [&](const std::string& key) { return ini.GetString(section, key, ""); };
    // A key that is absent or empty gives def, which is not itself held against low and high. Both
    // bounds are inclusive.
    auto number = [&](const std::string& key, int64_t def, int64_t low, int64_t high) -> TOutcome<int64_t> {
        const std::string t = text(key);
        if (t.empty()) return def;
        const std::optional<int64_t> v = WholeNumber(t);
        if (!v)
            return TOutcome<int64_t>::Fail(KeyText(section, key) + ": " + QuotedText(Latin1ToUtf8(t)) +
                                           " is not a number");
        if (*v < low || *v > high)
            return TOutcome<int64_t>::Fail(KeyText(section, key) + ": " + std::to_string(*v) + " lies outside " +
                                           std::to_string(low) + " to " + std::to_string(high));
        return *v;
    };
    auto checkedText = [&](const std::string& key) -> TOutcome<std::string> {
        std::string t = text(key);
        if (HasControl(t)) return TOutcome<std::string>::Fail(KeyText(section, key) + ": it holds a control character");
        return t;
    };
    // An empty "first" ends the count, so it must be written even when it is 0. With range1,
    // range2 and range4 given, the count is 2, and the loop below refuses the range4 keys instead
    // of dropping them silently.
    int count = 0;
    while (count < kMaxRanges && !text("range" + std::to_string(count + 1) + ".first").empty()) ++count;
    for (const TRangeKey& k : keys)
        if (k.K < 1 || k.K > count)
            return TStatus::Fail(KeyText(section, k.key) + ": " +
                                 (k.K > kMaxRanges && count == kMaxRanges
                                      ? "a table holds at most " + std::to_string(kMaxRanges) + " ranges"
                                      : "ranges are read up to the first missing range<k>.first (range" +
                                            std::to_string(count + 1) + ".first), so this key would not be read"));
    for (int k = 1; k <= count; ++k) {
        const std::string key = "range" + std::to_string(k);
        const int64_t first = QUILL_TRY(number(key + ".first", 0, 0, kMaxObjectNumber));
        // Defaults to first, so a range without a "last" covers exactly one value.
        const int64_t last = QUILL_TRY(number(key + ".last", first, 0, kMaxObjectNumber));
        if (last < first)
            return TStatus::Fail(KeyText(section, key + ".last") + ": " + std::to_string(last) +
                                 " lies before the first value " + std::to_string(first));
        TObjectRange r;
        r.First = static_cast<uint16_t>(first);
        r.Last = static_cast<uint16_t>(last);
        r.Type = QUILL_TRY(checkedText(key + ".type"));
        if (r.Type.empty())
            return TStatus::Fail(KeyText(section, key + ".first") + ": the range has no type (" + key + ".type)");
        r.Label = QUILL_TRY(checkedText(key + ".label"));
        // Two closed ranges overlap when each begins no later than the other ends: 10 to 20 and 20
        // to 30 share 20 and are refused. Comparing with the ranges already read covers every
        // pair, so at most one range holds a value and RangeOf does not depend on their order.
        for (const TObjectRange& other : ranges)
            if (r.First <= other.Last && other.First <= r.Last)
                return TStatus::Fail(KeyText(section, key + ".first") + ": the range " + std::to_string(r.First) +
                                     " to " + std::to_string(r.Last) + " overlaps " + other.Type + " (" +
                                     std::to_string(other.First) + " to " + std::to_string(other.Last) + ")");
        // Counted like the ranges, up to the first empty name; the loop below then refuses field
        // keys of this range that lie past the count.
        int fields = 0;
        while (fields < kMaxFields && !text(key + ".field" + std::to_string(fields + 1) + ".name").empty()) ++fields;
        const std::string fieldPrefix = "FIELD";
        for (const TRangeKey& rk : keys) {
            if (rk.K != k || rk.Rest.rfind(fieldPrefix, 0) != 0) continue;
            const long n = std::stol(rk.Rest.substr(fieldPrefix.size(), rk.Rest.find('.') - fieldPrefix.size()));
            if (n < 1 || n > fields)
                return TStatus::Fail(KeyText(section, rk.key) + ": " +
                                     (n > kMaxFields
                                          ? "a range has at most " + std::to_string(kMaxFields) + " fields"
                                          : "fields are read up to the first missing name (" + key + ".field" +
                                                std::to_string(fields + 1) + ".name), so this key would not be read"));
        }
        // The bits of the value already taken by earlier fields of this range.
        uint32_t used = 0;
        for (int f = 1; f <= fields; ++f) {
            const std::string fk = key + ".field" + std::to_string(f);
            TObjectField field;
            field.Name = QUILL_TRY(checkedText(fk + ".name"));
            for (const char* builtIn : kBuiltInProperties)
                if (field.Name == builtIn)
                    return TStatus::Fail(KeyText(section, fk + ".name") + ": " + QuotedText(Latin1ToUtf8(field.Name)) +
                                         " is the name of a property every object has; name the field otherwise");
            for (const TObjectField& other : r.Fields)
                if (other.Name == field.Name)
                    return TStatus::Fail(KeyText(section, fk + ".name") + ": the range has two fields named " +
                                         QuotedText(Latin1ToUtf8(field.Name)));
            field.Shift = static_cast<int32_t>(QUILL_TRY(number(fk + ".shift", 0, 0, 15)));
            field.Mask = static_cast<uint32_t>(QUILL_TRY(number(fk + ".mask", 0xFFFF, 1, 0xFFFF)));
            field.Base = static_cast<int32_t>(QUILL_TRY(number(fk + ".base", 0, -kMaxObjectNumber, kMaxObjectNumber)));
            // The mask at its place in the value. With a shift of at most 15 and a mask of at most
            // 0xFFFF, no bit is lost in 32 bits, so the check below sees any overrun. The default
            // mask 0xFFFF only fits a shift of 0: a field with Shift 8 needs its own mask, such as
            // 0xFF, which gives 0xFF00.
            const uint32_t bits = field.Mask << field.Shift;
            if (bits > 0xFFFF)
                return TStatus::Fail(KeyText(section, fk + ".mask") + ": the mask shifted by " +
                                     std::to_string(field.Shift) + " passes bit 15 of a 16-bit value");
            // Fields with common bits could not be set independently: writing one in ValueOfType
            // would change the other.
            if (bits & used)
                return TStatus::Fail(KeyText(section, fk + ".mask") + ": the field " +
                                     QuotedText(Latin1ToUtf8(field.Name)) +
                                     " shares bits with another field of the range");
            used |= bits;
            r.Fields.push_back(field);
        }
        ranges.push_back(std::move(r));
    }
    return TStatus::Ok();
}
}  // namespace

const TObjectRange* TObjectSpriteInfo::RangeOf(uint16_t o) const {
    // A named row hides the range for its own number only, so one value inside a range can be
    // given a special name. A row without a name leaves the range in force.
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

// The same precedence as in NameOf, but without the field values. Together with FieldsOf it gives
// what ValueOfType needs to find the value again.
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
    // A row's label counts even when the row has no name, so it can replace the range's label for
    // a single value.
    if (o < Labels.size() && !Labels[o].empty()) return Labels[o];
    if (o < Names.size() && !Names[o].empty()) return LabelFromName(Names[o]);
    const TObjectRange* r = RangeOf(o);
    if (!r) return "";
    // One choice is a temporary and the other a member, so the expression yields a temporary
    // string, which the reference keeps alive until the method returns.
    const std::string& pattern = r->Label.empty() ? LabelFromName(r->Type) : r->Label;
    // One pass over the pattern: each "{name}" of a field is its value, any
    // other text as it stands (a filled-in value is never read again).
    std::string label;
    // For "L{level}" and a level of 3, the first turn copies "L", finds the field and adds "3",
    // then moves past the closing brace, giving "L3".
    for (size_t at = 0; at < pattern.size();) {
        const size_t open = pattern.find('{', at);
        label.append(pattern, at, open == std::string::npos ? std::string::npos : open - at);
        if (open == std::string::npos) break;
        const size_t close = pattern.find('}', open);
        const TObjectField* field = nullptr;
        if (close != std::string::npos)
            for (const TObjectField& f : r->Fields)
                if (pattern.compare(open + 1, close - open - 1, f.Name) == 0) field = &f;
        if (field) {
            label += std::to_string(FieldOf(*field, o));
            at = close + 1;
        } else {
            // Only the brace is copied and the search resumes right behind it, so a field opening
            // later is still found: "{{level}" with level 3 becomes "{3".
            label += '{';
            at = open + 1;
        }
    }
    return label;
}

std::optional<TOutcome<uint16_t>> TObjectSpriteInfo::ValueOfType(
    const std::string& type, const std::function<std::optional<int64_t>(const std::string&)>& field,
    std::optional<uint16_t> fallback) const {
    // Rows of one name (a hand-written table may repeat one) share the
    // type: the given value when it is one of them, so that a round trip
    // keeps it, else the first.
    if (fallback && *fallback < Names.size() && Names[*fallback] == type) return TOutcome<uint16_t>(*fallback);
    // The check for an empty name keeps an empty type from matching an unnamed row here. The index
    // is wider than 16 bits because a full table has 65536 rows, and a uint16_t would wrap to 0
    // and never reach the end.
    for (size_t o = 0; o < Names.size(); ++o)
        if (!Names[o].empty() && Names[o] == type) return TOutcome<uint16_t>(static_cast<uint16_t>(o));
    // Of ranges of one type, the one that holds the given value, else the first.
    const TObjectRange* chosen = nullptr;
    // Several ranges may have the same type. The first is kept until one that holds the fallback
    // replaces it, which also ends the search.
    for (const TObjectRange& r : Ranges)
        if (r.Type == type && (!chosen || (fallback && *fallback >= r.First && *fallback <= r.Last))) {
            chosen = &r;
            if (fallback && *fallback >= r.First && *fallback <= r.Last) break;
        }
    if (chosen) {
        const TObjectRange& r = *chosen;
        // Supplies the bits that no field covers, and the values of the fields the caller leaves
        // out.
        const uint16_t start = fallback && *fallback >= r.First && *fallback <= r.Last ? *fallback : r.First;
        uint32_t value = start;
        for (const TObjectField& f : r.Fields) {
            const std::optional<int64_t> given = field(f.Name);
            const int64_t shown = given ? *given : FieldOf(f, start);
            // Undoes the Base added by FieldOf. With Base 1 and Mask 0x0F, a shown value of 1 to
            // 16 is stored as 0 to 15, and 0 or 17 is refused.
            const int64_t stored = shown - f.Base;
            if (stored < 0 || stored > static_cast<int64_t>(f.Mask))
                return TOutcome<uint16_t>::Fail("its " + f.Name + " " + std::to_string(shown) + " is none a " + type +
                                                " can hold (" + std::to_string(f.Base) + " to " +
                                                std::to_string(static_cast<int64_t>(f.Mask) + f.Base) + ")");
            // Clears the field's bits, then writes the new ones: storing 20 in 0x0C05 with Mask
            // 0xFF and Shift 8 gives 0x1405.
            value = (value & ~(f.Mask << f.Shift)) | (static_cast<uint32_t>(stored) << f.Shift);
        }
        value &= 0xFFFF;
        // Fields that each fit can still make a value outside the range. In a range from 0x0100 to
        // 0x0205, a high byte of 2 and a low byte of 9 give 0x0209, past its end.
        if (value < r.First || value > r.Last)
            return TOutcome<uint16_t>::Fail("its fields give the value " + std::to_string(value) + ", which is no " +
                                            type + " (" + std::to_string(r.First) + " to " + std::to_string(r.Last) +
                                            ")");
        return TOutcome<uint16_t>(static_cast<uint16_t>(value));
    }
    // No value, as opposed to a failure, tells the caller that the type itself was not found
    // rather than that its fields were wrong.
    return std::nullopt;
}

std::vector<std::pair<std::string, uint16_t>> TObjectSpriteInfo::Types() const {
    std::vector<std::pair<std::string, uint16_t>> types;
    // Lists a repeated type once, with its first row or the first value of its first range, which
    // is also where ValueOfType starts without a fallback.
    std::set<std::string> seen;
    for (size_t o = 0; o < Names.size(); ++o)
        if (!Names[o].empty() && seen.insert(Names[o]).second) types.emplace_back(Names[o], static_cast<uint16_t>(o));
    for (const TObjectRange& r : Ranges)
        if (seen.insert(r.Type).second) types.emplace_back(r.Type, r.First);
    return types;
}

TOutcome<TObjectSpriteInfoPtr> LoadObjectSprites(TIniParser* ini, const std::string& section) {
    auto info = std::make_shared<TObjectSpriteInfo>();
    // Replaces the member's default of 0, which would claim that object 0 has a row.
    info->MaxObject = -1;
    if (!ini) return info;
    // Comes before "max_object" is looked at, so a section may consist of ranges alone. The same
    // order lets the row loop below compare names with every range's type.
    QUILL_TRY(LoadRanges(*ini, section, info->Ranges));
    info->MaxObject = ini->GetInt(section, "max_object", -1);
    // The ranges stay usable, but the row vectors are empty, which is why the lookups test the
    // size of Names or Labels before indexing.
    if (info->MaxObject < 0) return info;
    // Object numbers are 16-bit plane values: a larger "max_object" (a typo
    // in a hand-written SPRITES.INI) could never be drawn and would only
    // allocate without bound, so the table stops at the largest plane value.
    if (info->MaxObject > kMaxObjectNumber) info->MaxObject = kMaxObjectNumber;
    // One more than the highest number, because object 0 has a row too. All the row vectors get
    // this size, so an index valid in one is valid in the others.
    const size_t count = static_cast<size_t>(info->MaxObject) + 1;
    info->SpriteNumbers.resize(count);
    info->SpriteXOffs.resize(count);
    info->SpriteYOffs.resize(count);
    info->Names.resize(count);
    info->Labels.resize(count);
    info->PictureNumbers.resize(count);
    info->Marks.resize(count);
    info->PictureBackground = ini->GetInt(section, "picture_background", -1);
    // Numbers without keys still get a row, holding -1 for sprite, picture and mark, 0 for the
    // offsets and empty texts.
    for (size_t i = 0; i < count; ++i) {
        const std::string key = "object" + std::to_string(i);
        info->SpriteNumbers[i] = ini->GetInt(section, key + ".sprite", -1);
        info->SpriteXOffs[i] = SpriteOffset(*ini, section, key + ".xoff");
        info->SpriteYOffs[i] = SpriteOffset(*ini, section, key + ".yoff");
        info->Names[i] = ini->GetString(section, key + ".name", "");
        info->Labels[i] = ini->GetString(section, key + ".label", "");
        info->PictureNumbers[i] = ini->GetInt(section, key + ".picture", -1);
        info->Marks[i] = FacingOf(ini->GetString(section, key + ".mark", ""));
        // A control character in one row fails the whole load, and the partly filled table is not
        // handed out.
        for (const char* what : {".name", ".label"})
            if (HasControl(ini->GetString(section, key + what, "")))
                return TOutcome<TObjectSpriteInfoPtr>::Fail(KeyText(section, key + what) +
                                                            ": it holds a control character");
        // A row's name is its type: a range of that type would take the
        // row's value when read back.
        for (const TObjectRange& r : info->Ranges)
            if (!info->Names[i].empty() && info->Names[i] == r.Type)
                return TOutcome<TObjectSpriteInfoPtr>::Fail(KeyText(section, key + ".name") + ": " +
                                                            QuotedText(Latin1ToUtf8(r.Type)) +
                                                            " is also the type of a range; name one otherwise");
    }
    return info;
}
