#include "config/user_config.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace {
TStatus Reason(const std::string& what, const std::string& path, int err) {
    return TStatus::Fail(what + " \"" + path + "\" (" + std::strerror(err) + ")");
}

// The file's bytes; false (with errno set) when it exists but cannot be read.
bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
// A file without any read permission counts as unreadable, even where the
// system would let this program through.
bool Readable(const std::string& path, const fs::file_status& st) {
    const fs::perms any = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    return (st.permissions() & any) != fs::perms::none && access(path.c_str(), R_OK) == 0;
}

// The file a chain of symbolic links ends in, whether or not it exists;
// relative links are taken from the folder of the link. A chain too long
// (a loop) ends where it is cut.
fs::path LinkTarget(const fs::path& path) {
    fs::path at = path;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) break;
        at = (next.is_absolute() ? next : at.parent_path() / next).lexically_normal();
    }
    return at;
}
}  // namespace

std::string UserConfigPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) return "";
        base = std::string(home) + "/.config";
    }
    return base + "/quillmap/Quillmap.INI";
}

TStatus LoadUserConfig(TIniParser& config, const std::string& path) {
    if (path.empty()) return TStatus::Ok();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return TStatus::Ok();
    if (!fs::is_regular_file(st))
        return TStatus::Fail("Can't read the user configuration \"" + path + "\" (not a file)");
    if (!Readable(path, st)) return Reason("Can't read the user configuration", path, errno ? errno : EACCES);
    config.LoadIniFile(TSource(path), false);
    return TStatus::Ok();
}

TStatus AppendToUserConfig(const std::string& path, const std::string& text) {
    if (path.empty())
        return TStatus::Fail(
            "There is no directory for a user configuration (neither XDG_CONFIG_HOME nor HOME is set)");
    std::error_code ec;
    // A link is followed: the file it names is the one extended, or created
    // when it does not exist yet (a configuration kept elsewhere and linked).
    fs::path target = LinkTarget(path);
    const std::string file = target.string();
    if (fs::is_symlink(fs::symlink_status(target, ec)))
        return TStatus::Fail("Can't write the user configuration \"" + path + "\" (its links run in a loop)");
    const fs::path dir = target.parent_path();
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir)) return Reason("Can't create the directory", dir.string(), ec.value());
    }
    std::string bytes;
    const bool exists = fs::exists(target, ec);
    fs::perms mode = fs::perms::none;
    if (exists) {
        if (!fs::is_regular_file(target, ec))
            return TStatus::Fail("Can't write the user configuration \"" + file + "\" (not a file)");
        mode = fs::status(target, ec).permissions();
        // A file without any write permission is read-only for this program
        // too, even where the system would let it through.
        if ((mode & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
            return TStatus::Fail("Can't write the user configuration \"" + file + "\" (it is read-only)");
        if (access(file.c_str(), W_OK) != 0) return Reason("Can't write the user configuration", file, errno);
        if (!Readable(file, fs::status(target, ec)) || !ReadAll(file, bytes))
            return Reason("Can't read the user configuration", file, errno ? errno : EACCES);
    }
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    if (!bytes.empty()) bytes += "\r\n";
    bytes += text;

    if (const TStatus written = WriteFileAtomic(file, bytes); !written)
        return TStatus::Fail("Can't write the user configuration \"" + file + "\" (" + FileWriteReason(written, file) +
                             ")");
    if (exists) fs::permissions(target, mode, ec);
    return TStatus::Ok();
}
