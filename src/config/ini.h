// INI files of [sections] and key = value lines; sections and keys are
// case-insensitive (stored upper-cased), values keep their case. Typed
// getters turn a missing or empty value into the caller's default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/stream.h"

class TIniParser {
public:
    using TKeyMap = std::map<std::string, std::string>;
    using TSectionMapType = std::map<std::string, TKeyMap>;

    std::optional<TSectionMapType> SectionMap;
    bool Modified = false;
    // Why the last LoadIniFile read less than the whole file ("" when it read
    // it all): a file larger than kMaxIniBytes is not read at all, and keys
    // after the kMaxIniKeys-th are left out. Also written to the log.
    std::string LoadFailure;

    // The program's own configuration holds some 40 KB and 900 keys; an
    // object sprite table of every object number (three keys each) some
    // 200,000 keys in 6 MB.
    static constexpr size_t kMaxIniBytes = size_t{16} << 20;
    static constexpr size_t kMaxIniKeys = 262144;

    virtual ~TIniParser() = default;

    virtual void Init();
    virtual void SetIniValue(const std::string& section, const std::string& key, const std::string& value);
    virtual std::string GetIniValue(const std::string& section, const std::string& key, const std::string& def);
    virtual int LoadIniFile(const TSource& source, bool clear);
    virtual int SaveIniFile(const TSource& destination);
    virtual bool SectionExists(const std::string& section);
    // The value as stored, null when the section or the key is missing.
    const std::string* FindValue(const std::string& section, const std::string& key) const;
    virtual void RemoveSection(const std::string& section);
    virtual std::string GetString(const std::string& section, const std::string& key, const std::string& def);
    virtual void SetString(const std::string& section, const std::string& key, const std::string& value);
    virtual int32_t GetInt(const std::string& section, const std::string& key, int32_t def);
    virtual void SetInt(const std::string& section, const std::string& key, int32_t value);
    virtual int64_t GetLong(const std::string& section, const std::string& key, int64_t def);
    virtual void SetLong(const std::string& section, const std::string& key, int64_t value);
    virtual float GetFloat(const std::string& section, const std::string& key, float def);
    virtual void SetFloat(const std::string& section, const std::string& key, float value);
    virtual double GetDouble(const std::string& section, const std::string& key, double def);
    virtual void SetDouble(const std::string& section, const std::string& key, double value);
};

using TIniParserPtr = std::shared_ptr<TIniParser>;

// The integer rule of the configuration: optional sign, "%" binary or "$"
// hexadecimal prefix, digits until the first non-digit, 32-bit wrap-around.
int32_t IniTextToInt(const std::string& text);
// A leading decimal number with "." as the point, whatever the locale; 0 when none.
double IniTextToDouble(const std::string& text);
