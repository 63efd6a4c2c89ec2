/*
 * Parses a level selection by alternating between ReadLevel, which consumes digits and moves the
 * shared position, and the separators that ParseLevelList checks itself.
 */
#include "cli/level_list.h"

#include <cctype>

namespace {
// A number of 1 to 2 digits at text[pos]; advances pos.
std::optional<int> ReadLevel(const std::string& text, size_t& pos) {
    // Stopping after three digits keeps the value below 1000, so it cannot overflow; a fourth
    // digit is then refused as a wrong separator.
    size_t start = pos;
    int value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && pos - start < 3)
        value = 10 * value + (text[pos++] - '0');
    if (pos == start || value >= kLevelSlots) return std::nullopt;
    return value;
}
}  // namespace

std::optional<TLevelSelection> ParseLevelList(const std::string& text) {
    TLevelSelection chosen{};
    size_t pos = 0;
    while (true) {
        auto first = ReadLevel(text, pos);
        if (!first) return std::nullopt;
        int last = *first;
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
            auto end = ReadLevel(text, pos);
            if (!end || *end < *first) return std::nullopt;
            last = *end;
        }
        // Overlapping items such as "1-3,2" just set the same flag again.
        for (int n = *first; n <= last; ++n) chosen[n] = true;
        if (pos == text.size()) return chosen;
        if (text[pos] != ',') return std::nullopt;
        ++pos;
    }
}
