/*
 * Answers questions about paths through POSIX calls and std::filesystem, and finds files whose
 * names differ only in letter case. The yes-or-no checks rest on GetPathType, while
 * CheckFileToRead works out the reason a path cannot be read, and the directory and needed-file
 * checks reword that reason for their own messages. The lookups share FindFileNoCase, which
 * compares upper-cased names from a directory listing.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

// Links are followed, so a link to a file counts as a file. None covers more than a missing path:
// a dangling link, an unreachable path, a pipe and a device give it too.
TPathType GetPathType(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return TPathType::None;
    if (S_ISDIR(st.st_mode)) return TPathType::Directory;
    if (S_ISREG(st.st_mode)) return TPathType::File;
    return TPathType::None;
}

// Borrows the reason from CheckFileToRead and depends on its exact wording: "no such file" is
// replaced, and the 12 characters of ", not a file" are cut, so "is a device, not a file" becomes
// "is a device".
TStatus CheckDirectoryToRead(const std::string& path) {
    if (GetPathType(path) == TPathType::Directory) return TStatus::Ok();
    const TStatus file = CheckFileToRead(path);
    if (file) return TStatus::Fail("is a file");
    std::string why = file.error();
    if (why == "no such file") return TStatus::Fail("does not exist");
    if (why.ends_with(", not a file")) why.resize(why.size() - 12);
    return TStatus::Fail(why);
}

TOutcome<std::string> FindNeededFile(const std::string& dir, const std::string& name, const std::string& needer) {
    std::string path = FindFileNoCase(dir, name);
    if (!path.empty()) return path;
    const std::string shown = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    // A directory, pipe or device of the name is no missing file.
    if (const TStatus file = CheckFileToRead(shown + name); !file && file.error() != "no such file")
        return TOutcome<std::string>::Fail(file.error() + "; " + needer + " needs the file");
    return TOutcome<std::string>::Fail("missing from " + shown + " (" + needer + " needs it)");
}

bool IsRegularFile(const std::string& path) { return GetPathType(path) == TPathType::File; }

TStatus CheckFileToRead(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    const fs::file_status st = fs::status(path, ec);
    const auto no = [](const char* why) { return TStatus::Fail(why); };
    switch (st.type()) {
        case fs::file_type::regular: return TStatus::Ok();
        case fs::file_type::directory: return no("is a directory, not a file");
        case fs::file_type::fifo: return no("is a named pipe (FIFO), not a file");
        case fs::file_type::character:
        case fs::file_type::block: return no("is a device, not a file");
        case fs::file_type::socket: return no("is a socket, not a file");
        case fs::file_type::not_found:
            // The query above follows links, so a dangling link also looks missing; asking about
            // the link itself tells the two apart.
            if (fs::is_symlink(fs::symlink_status(path, ec))) return no("is a link to nothing (its target is missing)");
            return no("no such file");
        default: break;
    }
    // With the named types handled, ec separates a failed query from a file of some other kind.
    if (ec == std::errc::permission_denied) return no("cannot be reached (permission denied)");
    return ec ? TStatus::Fail("cannot be reached (" + ec.message() + ")") : no("is not a file");
}

// An unreadable directory gives nullopt, an empty one an empty list. The order is whatever readdir
// delivers.
std::optional<std::vector<std::string>> ListDirectory(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        names.push_back(std::move(n));
    }
    ::closedir(d);
    return names;
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Splits at the last slash and then at the last dot after it: "/a/b.tar.gz" gives "/a", "b.tar"
// and "gz". A name such as ".profile" has an empty name part and the extension "profile".
TPathParts SplitPath(const std::string& path) {
    TPathParts p;
    auto slash = path.find_last_of('/');
    std::string file = path;
    if (slash != std::string::npos) {
        p.Dir = path.substr(0, slash);
        if (p.Dir.empty()) p.Dir = "/";
        file = path.substr(slash + 1);
    }
    auto dot = file.find_last_of('.');
    if (dot == std::string::npos) {
        p.name = file;
    } else {
        p.name = file.substr(0, dot);
        p.Ext = file.substr(dot + 1);
    }
    return p;
}

std::string FileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TStatus CreateDirectories(const std::string& dir) {
    std::string reason = "no directory is named";
    if (!dir.empty()) {
        // Tries each prefix that ends before a slash, then the whole path: "a/b/c" makes "a",
        // "a/b" and "a/b/c". Starting at 1 keeps the root slash from producing an empty part.
        for (size_t i = 1; i <= dir.size(); ++i) {
            if (i != dir.size() && dir[i] != '/') continue;
            const std::string part = dir.substr(0, i);
            if (GetPathType(part) == TPathType::Directory) continue;
            // EEXIST is let through because another process may have just made the directory; the
            // check after the loop decides whether it really is one.
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                reason = std::strerror(errno);
                break;
            }
        }
        if (GetPathType(dir) == TPathType::Directory) return TStatus::Ok();
        if (reason == "no directory is named") reason = "a file of that name is in the way";
    }
    return TStatus::Fail("cannot create the directory '" + dir + "': " + reason);
}

std::string ProgramDirectory() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return SplitPath(buf).Dir;
}

bool SetCurrentDirectory(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

// Maps single Latin-1 bytes without regard to the locale: 0xE9 becomes 0xC9. 0xF7 is the division
// sign and has no capital. The unsigned copy matters because a plain char may be negative above
// 0x7F.
char UpperChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    return c;
}

// The reverse mapping, leaving out 0xD7, the multiplication sign.
char LowerChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    return c;
}

std::string UpperCase(std::string s) {
    for (auto& c : s) c = UpperChar(c);
    return s;
}

std::string LowerCase(std::string s) {
    for (auto& c : s) c = LowerChar(c);
    return s;
}

// The exact spelling wins without a listing. Otherwise the result carries the spelling found on
// disk, or is "" when nothing matches. Only the last component ignores case; dir must be spelled
// exactly.
std::string FindFileNoCase(const std::string& dir, const std::string& name) {
    std::string prefix = dir;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (name.empty()) return "";
    if (IsRegularFile(prefix + name)) return prefix + name;
    std::string want = UpperCase(name);
    std::string bare;  // "NAME." also matches a file called "NAME"
    // The size check keeps a lone "." from producing an empty bare name.
    if (want.size() > 1 && want.back() == '.') bare = want.substr(0, want.size() - 1);
    auto names = ListDirectory(prefix.empty() ? "." : prefix);
    if (!names) return "";
    std::string found;
    for (const auto& n : *names) {
        std::string up = UpperCase(n);
        if ((up == want || (!bare.empty() && up == bare)) && IsRegularFile(prefix + n)) {
            // Prefer the first in name order so the choice does not depend on the listing order.
            if (found.empty() || n < found) found = n;
        }
    }
    return found.empty() ? "" : prefix + found;
}

std::string FindPathNoCase(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return FindFileNoCase("", path);
    // The slash stays with the directory part, so "/x" is looked up in the root and not in the
    // current directory.
    return FindFileNoCase(path.substr(0, slash + 1), path.substr(slash + 1));
}
