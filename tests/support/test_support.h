// Helpers shared by all test binaries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stream.h"
#include "streams/byte_reader.h"

// Path of a file of the real game data sets, e.g. DataPath("keen4/GAMEMAPS.CK4").
std::string DataPath(const std::string& relative);

// The real game data lives outside the repository, so a clone on a user's
// machine has none. A test that reads a data set starts with
// QUILL_NEEDS_DATA("keen4", ...): it is skipped with one line naming the
// folder and the sets when one is missing, or fails instead when
// QUILLMAP_REQUIRE_DATA is set (as scripts/test.sh does, so that the project's
// own runs never lose a test to a misplaced data directory).
// MissingGameData gives that line, or nothing when every set is there.
std::optional<std::string> MissingGameData(std::initializer_list<std::string_view> sets);
bool GameDataRequired();
#define QUILL_NEEDS_DATA(...)                                                                       \
    do {                                                                                            \
        if (const std::optional<std::string> quill_missing_ = MissingGameData({__VA_ARGS__})) {     \
            if (GameDataRequired()) FAIL() << *quill_missing_ << " (QUILLMAP_REQUIRE_DATA is set)"; \
            GTEST_SKIP() << *quill_missing_;                                                        \
        }                                                                                           \
    } while (0)
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// The next N bytes of a stream taken apart by a ByteReader (an exact read:
// StreamReadError when fewer remain), for tests that check written values.
template <size_t N>
TByteReader NextBytes(TStream& s, std::array<uint8_t, N>& buffer) {
    s.ReadExact(buffer.data(), N);
    return TByteReader(buffer);
}
inline uint16_t NextU16(TStream& s) {
    std::array<uint8_t, 2> b;
    return NextBytes(s, b).u16le();
}
inline uint32_t NextU32(TStream& s) {
    std::array<uint8_t, 4> b;
    return NextBytes(s, b).u32le();
}
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadFileText(const std::string& path);

// A fresh directory under the system's temporary directory, removed with the object.
// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Captures log.txt for one test: the log is restarted into a temporary file
// with a fixed date and time and title; Text() closes it and returns its
// contents with CR LF turned into LF.
class TLogCapture {
public:
    explicit TLogCapture(const std::string& title = "KESTREL Level Viewer v1.0");
    ~TLogCapture();
    std::string Text();
    // The file as written, line ends included.
    std::string Raw();
    // The lines between the header and the closing lines.
    std::string Body();

private:
    TTempDir dir_;
    std::string path_;
};

// Compares text with an expected file under tests/<sub>/expected; when the
// environment variable QUILLMAP_UPDATE_EXPECTED is set, writes it instead.
// Returns "" when equal, otherwise a readable line-by-line difference.
std::string DiffWithExpectedFile(const std::string& text, const std::string& expectedPath);
