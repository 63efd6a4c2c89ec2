/*
 * Reads a level document in two passes over the same bytes and copies it into a TLevelJson. The
 * first pass, TJsonShape, only counts and checks, and leaves its verdict in Stop; the second
 * builds the document once those bounds hold. Each field is then checked for presence, type and
 * range before it is narrowed to its stored size. The first failure ends the reading with a
 * message that starts with the document's name.
 */
#include "leveljson/level_json_reader.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/fs.h"
#include "base/latin1.h"
#include "streams/quoted_text.h"

namespace {

using TJson = nlohmann::json;
// A level document itself needs three levels (top object, "planes", one plane); the rest is room
// for keys that are ignored.
constexpr int kMaxDepth = 16;

// A first pass over the text that builds nothing: it counts the values and
// the nesting and stops at the first that goes past the bounds, so that the
// document is only built from a text that stays within them (a document
// keeps tens of bytes a value, whatever the text's size).
class TJsonShape final : public nlohmann::json_sax<TJson> {
public:
    enum class TStop { None, TooMany, TooDeep, Malformed, TwiceKey, NulCharacter };
    // The callbacks that return false set this first, and ParseLevelJson reads the reason from
    // here, not from the result of sax_parse.
    TStop Stop = TStop::None;
    std::string Offending;  // the key given twice, or the key or text holding U+0000

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& text) override { return Text(text) && Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        // One set of keys for each open object. Arrays add none, so back() is the innermost
        // object's set, and the same key may appear in two different objects.
        keys_.emplace_back();
        return Open();
    }
    // The parser that builds the document keeps the last of two values of
    // one key: a key given twice is refused here, so that no edit is lost.
    bool key(string_t& k) override {
        if (!Text(k)) return false;
        // For {"x": 1, "x": 2} the second insert finds "x" already there and the pass stops.
        if (keys_.back().insert(k).second) return true;
        Stop = TStop::TwiceKey;
        Offending = k;
        return false;
    }
    bool end_object() override {
        keys_.pop_back();
        return Close();
    }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    // Also reached for a number too large to represent. ParseLevelJson has no branch for
    // Malformed: it goes on to the second parse, which throws on the same text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        Stop = TStop::Malformed;  // the parse that builds the document says where and why
        return false;
    }

private:
    // No text of a level holds U+0000: the game's names end at it.
    bool Text(const string_t& text) {
        if (text.find('\0') == string_t::npos) return true;
        Stop = TStop::NulCharacter;
        Offending = text;
        return false;
    }
    bool Value() {
        // Exactly kMaxLevelJsonValues values pass and the next one stops the pass. Objects and
        // arrays count as values too, keys do not: {"planes": [[1, 2]]} counts 5.
        if (++values_ <= kMaxLevelJsonValues) return true;
        Stop = TStop::TooMany;
        return false;
    }
    bool Open() {
        // The outermost object or array has depth 1, so 16 is accepted and 17 is not.
        if (++depth_ > kMaxDepth) {
            Stop = TStop::TooDeep;
            return false;
        }
        return Value();
    }
    bool Close() {
        --depth_;
        return true;
    }
    int64_t values_ = 0;
    int depth_ = 0;
    std::vector<std::set<string_t>> keys_;
};

}  // namespace

TOutcome<TLevelJson> ParseLevelJson(std::span<const uint8_t> bytes, const std::string& name) {
    using TR = TOutcome<TLevelJson>;
    // Comes before either pass, so an oversized file is not scanned at all.
    if (static_cast<int64_t>(bytes.size()) > kMaxLevelJsonBytes)
        return TR::Fail(name + ": " + std::to_string(bytes.size()) + " bytes are more than the " +
                        std::to_string(kMaxLevelJsonBytes) + " this reader takes");
    TJsonShape shape;
    // The last argument turns off the check for text after the document's end. The strict parse
    // below makes that check, and refuses such text as malformed.
    TJson::sax_parse(bytes.begin(), bytes.end(), &shape, nlohmann::detail::input_format_t::json, false);
    if (shape.Stop == TJsonShape::TStop::TooDeep)
        return TR::Fail(name + ": the JSON is nested more than " + std::to_string(kMaxDepth) + " deep");
    if (shape.Stop == TJsonShape::TStop::TooMany)
        return TR::Fail(name + ": the JSON holds more than " + std::to_string(kMaxLevelJsonValues) +
                        " values, more than any level");
    if (shape.Stop == TJsonShape::TStop::TwiceKey)
        return TR::Fail(name + ": the key " + QuotedText(shape.Offending) + " is given twice in one object; keep one");
    if (shape.Stop == TJsonShape::TStop::NulCharacter) {
        // The NUL characters become spaces in a copy, so that the message itself holds none.
        std::string shown = shape.Offending;
        std::replace(shown.begin(), shown.end(), '\0', ' ');
        return TR::Fail(name + ": the text " + QuotedText(shown) +
                        " holds the character U+0000, which no level text holds");
    }
    TJson doc;
    try {
        doc = TJson::parse(bytes.begin(), bytes.end());
    } catch (const TJson::exception& e) {
        // A syntax error, or a number too large for any type (out_of_range):
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string what = e.what();
        // Drops the library's bracketed prefix, up to and including "] ", and keeps the readable
        // part.
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        return TR::Fail(name + ": the JSON is malformed (" + what + ")");
    }
    // Must come before the Tiled test: value() throws on anything that is not an object, and no
    // handler encloses it there.
    if (!doc.is_object()) return TR::Fail(name + ": not a level document (no object at the top)");

    // Tiled's own JSON map: its keys, not a level's.
    if (!doc.contains("level") &&
        (doc.contains("tiledversion") ||
         (doc.value("type", TJson()) == "map" && doc.contains("layers") && doc.contains("tilesets"))))
        return TR::Fail(name +
                        ": a Tiled map saved in Tiled's JSON form, not a level document of the json command; "
                        "save it in Tiled's XML form as " +
                        SplitPath(name).name + ".tmx to import it");

    TLevelJson level;
    // Returns an empty text on success, otherwise the reason; out is written only on success. A
    // number such as 64.0 is a float to the parser and is refused as not whole.
    auto number = [&](const char* key, int64_t lo, int64_t hi, int64_t& out) -> std::string {
        auto it = doc.find(key);
        if (it == doc.end()) return std::string("\"") + key + "\" is missing";
        if (!it->is_number_integer()) return std::string("\"") + key + "\" is not a whole number";
        // An unsigned value above INT64_MAX is held at INT64_MAX. A plain cast could turn it
        // negative, while this way it fails the upper limit.
        int64_t v = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                             : it->get<int64_t>();
        if (v < lo || v > hi)
            return std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " + std::to_string(lo) + " to " +
                   std::to_string(hi);
        out = v;
        return {};
    };
    int64_t n = 0, w = 0, h = 0;
    for (auto [key, lo, hi, out] : {std::tuple<const char*, int64_t, int64_t, int64_t*>{"level", 0, 99, &n},
                                    {"width", 1, 65535, &w},
                                    {"height", 1, 65535, &h}}) {
        if (std::string why = number(key, lo, hi, *out); !why.empty()) return TR::Fail(name + ": " + why);
    }
    // The ranges checked above make these three casts lossless, and keep the width from being 0
    // where cells are divided by it below.
    level.Level = static_cast<int32_t>(n);
    level.Width = static_cast<uint16_t>(w);
    level.Height = static_cast<uint16_t>(h);
    // Without a "name" HasName stays false, which tells the import to keep the original's name; an
    // empty name in the document still counts as given.
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) return TR::Fail(name + ": \"name\" is not a string");
        level.HasName = true;
        if (!Utf8ToLatin1(it->get<std::string>(), level.Name))
            return TR::Fail(name + ": the name holds a character the game cannot store (only Latin-1 ones)");
    }
    auto planes = doc.find("planes");
    if (planes == doc.end()) return TR::Fail(name + ": \"planes\" is missing");
    if (!planes->is_array() || planes->size() != 3) return TR::Fail(name + ": \"planes\" is not a list of 3 planes");
    // At most 65535 x 65535 = 4294836225, which fits even 32 bits. The factors are widened first,
    // as the product would overflow an int.
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t p = 0; p < 3; ++p) {
        const TJson& plane = (*planes)[p];
        const std::string where = name + ": plane " + std::to_string(p);
        if (!plane.is_array()) return TR::Fail(where + ": not a list of numbers");
        // Must precede the resize: a small document can claim a huge width and height, but memory
        // is only taken for values that are really there.
        if (plane.size() != cells)
            return TR::Fail(where + ": " + std::to_string(plane.size()) + " values for " + std::to_string(w) + " x " +
                            std::to_string(h) + " cells");
        auto& out = level.Planes[p];
        out.resize(cells);
        for (size_t i = 0; i < cells; ++i) {
            const TJson& v = plane[i];
            const std::string cell = where + ", cell (" + std::to_string(i % static_cast<size_t>(w)) + ", " +
                                     std::to_string(i / static_cast<size_t>(w)) + "): ";
            // The value may be a whole nested list or a long text, so the message shows only its
            // first 20 characters.
            if (!v.is_number_integer()) return TR::Fail(cell + v.dump().substr(0, 20) + " is not a whole number");
            // The parser stores non-negative whole numbers as unsigned and negative ones as
            // signed. Each kind is compared in its own type, so that a huge unsigned value does
            // not wrap into the range.
            if (v.is_number_unsigned() ? v.get<uint64_t>() > 65535 : (v.get<int64_t>() < 0 || v.get<int64_t>() > 65535))
                return TR::Fail(cell + v.dump() + " is outside 0 to 65535");
            out[i] = static_cast<uint16_t>(v.get<uint64_t>());
        }
    }
    if (auto objects = doc.find("objects"); objects != doc.end()) {
        if (!objects->is_array()) return TR::Fail(name + ": \"objects\" is not a list");
        std::vector<TLevelJsonObject> list;
        // Only the form of an entry is checked here. Cells outside the level, object 0 and two
        // entries on one cell pass, and are left to LevelFromJson.
        for (size_t i = 0; i < objects->size(); ++i) {
            const TJson& o = (*objects)[i];
            const std::string where = name + ": objects, entry " + std::to_string(i);
            if (!o.is_object()) return TR::Fail(where + ": not an object");
            // Filled in the order of keys, which must stay the order of TLevelJsonObject's
            // members, since the push_back below relies on it.
            uint16_t values[3] = {0, 0, 0};
            const char* keys[3] = {"x", "y", "object"};
            for (size_t k = 0; k < 3; ++k) {
                auto it = o.find(keys[k]);
                if (it == o.end()) return TR::Fail(where + ": \"" + keys[k] + "\" is missing");
                if (!it->is_number_integer()) return TR::Fail(where + ": \"" + keys[k] + "\" is not a whole number");
                if (it->is_number_unsigned() ? it->get<uint64_t>() > 65535
                                             : (it->get<int64_t>() < 0 || it->get<int64_t>() > 65535))
                    return TR::Fail(where + ": \"" + keys[k] + "\" is " + it->dump() + ", outside 0 to 65535");
                values[k] = static_cast<uint16_t>(it->get<uint64_t>());
            }
            list.push_back({values[0], values[1], values[2]});
        }
        // An empty list is still a list: the import can take it as all objects removed, whereas a
        // missing "objects" leaves the plane alone.
        level.Objects = std::move(list);
    }
    // Both lists have the same form, so one loop reads them. An absent list leaves its optional
    // unset, which differs from an empty one.
    for (auto [key, out] :
         {std::pair{"tileinfo", &level.MaskedTileInfo}, {"tileinfo_unmasked", &level.UnmaskedTileInfo}}) {
        auto found = doc.find(key);
        if (found == doc.end()) continue;
        if (!found->is_array()) return TR::Fail(name + ": \"" + key + "\" is not a list");
        std::vector<TLevelJsonTileInfo> list;
        for (size_t i = 0; i < found->size(); ++i) {
            const TJson& e = (*found)[i];
            const std::string where = name + ": " + key + ", entry " + std::to_string(i);
            if (!e.is_object()) return TR::Fail(where + ": not an object");
            TLevelJsonTileInfo entry;
            bool hasTile = false;
            // Goes through all keys instead of looking up known ones, as the plane names are not
            // known here. {"tile": 5, "top": 3} gives Tile 5 and the one pair ("top", 3).
            for (auto it = e.begin(); it != e.end(); ++it) {
                const std::string what = where + ": " + QuotedText(it.key());
                if (!it->is_number_integer()) return TR::Fail(what + " is not a whole number");
                // Comes before the cast to int64_t, which could turn a huge unsigned value
                // negative. With the lower check below, the values kept fit 32 bits.
                if (it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX)
                    return TR::Fail(what + " is too large");
                const int64_t v =
                    it->is_number_unsigned() ? static_cast<int64_t>(it->get<uint64_t>()) : it->get<int64_t>();
                if (v < INT32_MIN) return TR::Fail(what + " is too small");
                if (it.key() == "tile") {
                    if (v < 0 || v > 65535) return TR::Fail(what + " is " + std::to_string(v) + ", outside 0 to 65535");
                    entry.Tile = static_cast<uint16_t>(v);
                    hasTile = true;
                } else {
                    entry.Values.emplace_back(it.key(), v);
                }
            }
            if (!hasTile) return TR::Fail(where + ": \"tile\" is missing");
            list.push_back(std::move(entry));
        }
        *out = std::move(list);
    }
    return level;
}
