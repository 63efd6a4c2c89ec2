/*
 * Gives the tests their data paths, whole-file reads and writes, temporary directories, a captured
 * log and a comparison with expected text. The log capture keeps its file in its own temporary
 * directory and redirects the program-wide log there until it is destroyed. Its readers build on
 * each other: Body trims the text from Text, which drops the carriage returns from Raw.
 */
#include "test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/log.h"
#include "platform/dialogs.h"
#include "platform/process.h"

std::string DataPath(const std::string& relative) { return std::string(QUILLMAP_DATA_DIR) + "/" + relative; }

std::optional<std::string> MissingGameData(std::initializer_list<std::string_view> sets) {
    std::string missing;
    for (std::string_view set : sets) {
        std::error_code ec;
        // With the error code overload a failed lookup does not throw; it counts as a missing set.
        if (std::filesystem::is_directory(DataPath(std::string(set)), ec)) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(set);
    }
    if (missing.empty()) return std::nullopt;
    return "needs the real game data in " + std::string(QUILLMAP_DATA_DIR) + " (" + missing + ")";
}

bool GameDataRequired() {
    const char* required = std::getenv("QUILLMAP_REQUIRE_DATA");
    // Unset, empty and exactly "0" mean not required; other values, even "false", mean required.
    return required && *required && std::string(required) != "0";
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillmap-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    buf.push_back(0);
    char* p = ::mkdtemp(buf.data());
    // On failure the path stays empty, which the destructor and TScratchDisk test for.
    path_ = p ? p : "";
}

TTempDir::~TTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// path_ is built from dir_, so dir_ must stay declared before it in the class.
TLogCapture::TLogCapture(const std::string& title) : path_(dir_ / "log.txt") {
    SetAppTitle(title);
    SetDateTimeSourceForTests([] { return std::string("01 Jan 2000"); }, [] { return std::string("00:00:00"); });
    LogRestartForTests(path_);
}

// Moves the log away before the members are destroyed, since dir_ then deletes the folder holding
// the captured file.
TLogCapture::~TLogCapture() { LogRestartForTests("log.txt"); }

std::string TLogCapture::Raw() {
    // The log must be closed before reading, as Body looks for the "Closed" line at its end.
    LogCloseForTests();
    return ReadFileText(path_);
}

std::string TLogCapture::Text() {
    std::string raw = Raw();
    std::string out;
    for (char c : raw)
        if (c != '\r') out += c;
    return out;
}

std::string TLogCapture::Body() {
    std::string t = Text();
    // Header: title, underline, Created line, empty line. Footer: empty line, Closed line.
    size_t start = 0;
    // Steps past four line feeds; a text with fewer gives an empty body.
    for (int i = 0; i < 4 && start != std::string::npos; ++i) {
        start = t.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    size_t closed = t.rfind("\nClosed: ");
    if (closed == std::string::npos || closed < start) return t.substr(start);
    // Keeps the line feed found before "Closed: ", then drops the footer's empty line:
    // "a\n\nClosed: " gives "a\n".
    std::string body = t.substr(start, closed + 1 - start);
    if (!body.empty() && body.back() == '\n' && body.size() >= 2 && body[body.size() - 2] == '\n') body.pop_back();
    return body;
}

std::string DiffWithExpectedFile(const std::string& text, const std::string& expectedPath) {
    // Being set is enough here; even an empty value rewrites the expected file.
    if (std::getenv("QUILLMAP_UPDATE_EXPECTED")) {
        std::filesystem::create_directories(std::filesystem::path(expectedPath).parent_path());
        std::ofstream(expectedPath, std::ios::binary) << text;
        return "";
    }
    std::string expected = ReadFileText(expectedPath);
    if (expected == text) return "";
    std::istringstream a(expected), b(text);
    std::string la, lb, diff;
    int line = 1, shown = 0;
    for (;; ++line) {
        // Both reads run in each round, so the two texts stay in step until both have ended.
        bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
        if (ea && eb) break;
        if (ea) la = "<end>";
        if (eb) lb = "<end>";
        if (la != lb && shown < 20) {
            diff += "line " + std::to_string(line) + ":\n  expected: " + la + "\n  actual:   " + lb + "\n";
            ++shown;
        }
    }
    // Reached with no line difference when only the final line feed differs, such as "a\n" against
    // "a".
    return diff.empty() ? "files differ in line endings or trailing bytes\n"
                        : "differences from " + expectedPath + ":\n" + diff;
}
