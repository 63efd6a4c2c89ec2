/*
 * Holds an INI file in memory as sections of keys with text values, and converts those texts to
 * and from numbers. Section and key names are upper-cased on each store and lookup, so their case
 * does not matter. Loading stores keys through SetIniValue, which leaves Modified alone, while the
 * typed setters go through SetString, which sets it. Saving writes the text anew from the map, so
 * comments and blank lines of a loaded file are not carried over.
 */
#include "config/ini.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <locale.h>
#include <stdlib.h>

#include "config/log.h"
#include "platform/fs.h"

namespace {
// A fixed set of characters, so the answer does not depend on the process locale as isspace does.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Removes every character below code 33 from both ends.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) < 33) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < 33) --e;
    return s.substr(b, e - b);
}

// printf follows the process locale, which a GUI toolkit may have set: the
// file always uses ".".
std::string PointDecimal(std::string s) {
    for (auto& c : s)
        if (c == ',') c = '.';
    return s;
}

// The 99 for any other character is above both bases in use, so the caller's single comparison
// stops at letters, punctuation and digits too large for the base.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// The whole text of the stream, read once through a buffer; none when it is
// longer than kMaxIniBytes.
std::optional<std::string> ReadAllText(TStream& s) {
    std::string text;
    char buf[64 * 1024];
    for (;;) {
        const int64_t n = s.Read(buf, sizeof buf);
        // A count of zero or below ends the reading, and the text gathered so far is returned.
        if (n <= 0) return text;
        // Tested before appending, so the text never grows past the limit; exactly kMaxIniBytes is
        // still accepted.
        if (text.size() + static_cast<size_t>(n) > TIniParser::kMaxIniBytes) return std::nullopt;
        text.append(buf, static_cast<size_t>(n));
    }
}
}  // namespace

// Reads blanks, a sign, a base prefix and then digits up to the first character that does not fit.
// "12abc" gives 12, "$1F" gives 31, "-%101" gives -5, and text without digits gives 0.
int32_t IniTextToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size()) return 0;
    uint32_t base = 10;
    if (text[i] == '%') {
        base = 2;
        ++i;
    } else if (text[i] == '$') {
        base = 16;
        ++i;
    }
    // Unsigned, so a number that is too long wraps modulo 2^32 instead of being undefined:
    // "4294967295" comes out as -1.
    uint32_t v = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i]);
        if (d >= static_cast<int>(base)) break;
        v = v * base + static_cast<uint32_t>(d);
    }
    if (negative) v = 0u - v;
    return static_cast<int32_t>(v);
}

// Ignores whatever follows the number, so "2,5" gives 2, and returns 0 when there is no digit at
// all, as for "." or "-".
double IniTextToDouble(const std::string& text) {
    // Scan the longest leading decimal number ourselves (no "inf", "nan" or hex
    // forms), then convert it in the C locale so a decimal comma changes nothing.
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) num += text[i++];
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') num += text[i++], digits = true;
    if (i < text.size() && text[i] == '.') {
        num += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') num += text[i++], digits = true;
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is gathered apart and joined only if it has digits, so "1.5e" and "1.5e+"
        // both read as 1.5.
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigits = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') exp += text[j++], expDigits = true;
        if (expDigits) num += exp;
    }
    // Created on the first call and kept for all later ones.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(num.c_str(), nullptr, c);
}

// Leaves an empty map in place, not an absent one; the other methods test for the absent one
// before they look anything up.
void TIniParser::Init() {
    SectionMap = TSectionMapType{};
    Modified = false;
}

// Creates the section and key when they are new and replaces the value when not, so the last of
// repeated keys in a file wins.
void TIniParser::SetIniValue(const std::string& section, const std::string& key, const std::string& value) {
    if (!SectionMap) Init();
    (*SectionMap)[UpperCase(section)][UpperCase(key)] = value;
}

// Gives def only when the map, section or key is missing; a key stored with an empty value returns
// the empty text.
std::string TIniParser::GetIniValue(const std::string& section, const std::string& key, const std::string& def) {
    if (!SectionMap) return def;
    auto s = SectionMap->find(UpperCase(section));
    if (s == SectionMap->end()) return def;
    auto k = s->second.find(UpperCase(key));
    return k == s->second.end() ? def : k->second;
}

// The return value is 0 on every path. A refused text is told through LoadFailure and the log, and
// a source that does not open leaves LoadFailure empty. Without clear, the keys read are laid over
// those already held.
int TIniParser::LoadIniFile(const TSource& source, bool clear) {
    // Runs before the source is opened, so a clearing load that fails leaves an empty map, not the
    // old contents.
    if (clear || !SectionMap) Init();
    LoadFailure.clear();
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return 0;
    const std::optional<std::string> text = ReadAllText(*in);
    const std::string where = source.IsStream() ? std::string("the configuration") : source.Location();
    auto refuse = [&](const std::string& why) {
        LoadFailure = where + ": " + why;
        LogWriteLine(LoadFailure);
    };
    if (!text) {
        refuse("larger than " + std::to_string(kMaxIniBytes >> 20) + " MB, so it is not read");
        return 0;
    }
    // Lines end at LF or a zero byte; CR is dropped anywhere.
    std::string section;
    size_t keys = 0;
    for (size_t at = 0; at < text->size();) {
        size_t end = at;
        while (end < text->size() && (*text)[end] != '\n' && (*text)[end] != '\0') ++end;
        std::string raw = text->substr(at, end - at);
        at = end + 1;
        if (raw.find('\r') != std::string::npos) std::erase(raw, '\r');
        const std::string line = Trim(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            // An empty name, as from "[]", makes the keys below it be skipped until the next named
            // section.
            section = line.size() >= 2 ? Trim(line.substr(1, line.size() - 2)) : "";
        } else if (line[0] == ';') {
            continue;
        } else if (section.empty()) {
            continue;
        } else {
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            // Counts key lines, repeats included. The keys stored before the limit was passed stay
            // in the map.
            if (++keys > kMaxIniKeys) {
                refuse("more than " + std::to_string(kMaxIniKeys) + " keys; the rest is not read");
                return 0;
            }
            // Splits at the first "=", so "a=b=c" stores "b=c" under A.
            SetIniValue(section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
        }
    }
    return 0;
}

int TIniParser::SaveIniFile(const TSource& destination) {
    TOpenedSource out(destination, TOpenMode::Write);
    if (!out || !SectionMap) return 0;
    std::string text;
    for (const auto& [name, keys] : *SectionMap) {
        text += "[" + name + "]\r\n";
        // The longest key sets the column of the equals signs: beside WIDTH, the key X is padded
        // to five characters.
        size_t width = 0;
        for (const auto& kv : keys) width = std::max(width, kv.first.size());
        for (const auto& [key, value] : keys) {
            std::string padded = key;
            padded.resize(width, ' ');
            // Keys are held in upper case and written in lower case; a later load upper-cases them
            // again, so they are still found.
            text += LowerCase(padded) + " = " + value + "\r\n";
        }
        text += "\r\n";
    }
    out->Write(text.data(), static_cast<int64_t>(text.size()));
    out->Flush();
    return 0;
}

// Tells a missing key (null) from an empty value. The pointer leads into the map, so it must not
// be used after Init, a clearing load or the removal of its section.
const std::string* TIniParser::FindValue(const std::string& section, const std::string& key) const {
    if (!SectionMap) return nullptr;
    auto s = SectionMap->find(UpperCase(section));
    if (s == SectionMap->end()) return nullptr;
    auto k = s->second.find(UpperCase(key));
    return k == s->second.end() ? nullptr : &k->second;
}

bool TIniParser::SectionExists(const std::string& section) {
    return SectionMap && SectionMap->count(UpperCase(section)) != 0;
}

void TIniParser::RemoveSection(const std::string& section) {
    if (SectionMap) SectionMap->erase(UpperCase(section));
}

std::string TIniParser::GetString(const std::string& section, const std::string& key, const std::string& def) {
    return GetIniValue(UpperCase(section), UpperCase(key), def);
}

void TIniParser::SetString(const std::string& section, const std::string& key, const std::string& value) {
    SetIniValue(UpperCase(section), UpperCase(key), value);
    Modified = true;
}

// An empty value counts as missing and gives def, but text that is no number gives 0.
int32_t TIniParser::GetInt(const std::string& section, const std::string& key, int32_t def) {
    std::string t = GetString(section, key, "");
    return t.empty() ? def : IniTextToInt(t);
}

void TIniParser::SetInt(const std::string& section, const std::string& key, int32_t value) {
    SetString(section, key, std::to_string(value));
}

int64_t TIniParser::GetLong(const std::string& section, const std::string& key, int64_t def) {
    std::string t = GetString(section, key, "");
    return t.empty() ? def : static_cast<int64_t>(IniTextToInt(t));
}

void TIniParser::SetLong(const std::string& section, const std::string& key, int64_t value) {
    SetString(section, key, std::to_string(value));
}

float TIniParser::GetFloat(const std::string& section, const std::string& key, float def) {
    std::string t = GetString(section, key, "");
    return t.empty() ? def : static_cast<float>(IniTextToDouble(t));
}

void TIniParser::SetFloat(const std::string& section, const std::string& key, float value) {
    char buf[64];
    // Nine significant digits bring any finite float back exactly. The # keeps the point and
    // trailing zeros, so 1 is written as "1.00000000".
    std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(value));
    SetString(section, key, PointDecimal(buf));
}

double TIniParser::GetDouble(const std::string& section, const std::string& key, double def) {
    std::string t = GetString(section, key, "");
    return t.empty() ? def : IniTextToDouble(t);
}

void TIniParser::SetDouble(const std::string& section, const std::string& key, double value) {
    char buf[64];
    // A double needs 17 digits to come back exactly, so 0.1 is written as "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%#.17lg", value);
    SetString(section, key, PointDecimal(buf));
}
