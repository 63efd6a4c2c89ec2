#include "game/game_search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/fs.h"

namespace fs = std::filesystem;

TOutcome<std::vector<std::string>> FindMapFiles(const std::string& dir, const TSearchLimits& limits,
                                                std::vector<std::string>* unreadable) {
    using TFound = TOutcome<std::vector<std::string>>;
    std::vector<std::string> found;
    // Folders still to read, each with its depth below dir: a plain list
    // instead of a stack of open directories, so memory grows with the
    // folders waiting, not with their depth times their buffers.
    std::vector<std::pair<std::string, int>> waiting{{fs::path(dir).lexically_normal().string(), 0}};
    size_t entries = 0;
    while (!waiting.empty()) {
        auto [folder, depth] = std::move(waiting.back());
        waiting.pop_back();
        DIR* d = ::opendir(folder.c_str());
        if (!d) {  // a folder that cannot be read is passed over, and named
            if (unreadable) unreadable->push_back("the folder " + folder + " (" + std::strerror(errno) + ")");
            continue;
        }
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            if (++entries > limits.Entries) {
                ::closedir(d);
                return TFound::Fail("'" + dir + "' holds more than " + std::to_string(limits.Entries) +
                                    " files and folders; name the game folders themselves");
            }
            unsigned char type = e->d_type;
            const std::string path = prefix + name;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::lstat(path.c_str(), &st) != 0) continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
            }
            // Symbolic links are not followed: no loops, no folder twice.
            if (type == DT_DIR) {
                // A folder past the depth is not searched, and named with
                // the folders that cannot be read: the games above it are
                // still found.
                if (depth + 1 > limits.Depth) {
                    if (unreadable)
                        unreadable->push_back("the folder " + path + " (more than " + std::to_string(limits.Depth) +
                                              " folders deep, so it is not searched; name the game folder itself)");
                    continue;
                }
                waiting.emplace_back(path, depth + 1);
            } else if (IsMapFileName(name)) {
                // A map file's name on anything but a file (a pipe, a
                // dangling link) is a game that cannot be read: named, not
                // passed over.
                if (type == DT_REG) found.push_back(path);
                else if (const TStatus file = CheckFileToRead(path); file)
                    found.push_back(path);  // a link to a map file
                else if (unreadable) unreadable->push_back("the map file " + path + " (" + file.error() + ")");
            }
        }
        ::closedir(d);
    }
    std::sort(found.begin(), found.end());
    if (unreadable) std::sort(unreadable->begin(), unreadable->end());
    return found;
}

std::vector<std::string> GameFolderNames(const std::vector<std::string>& maps) {
    std::vector<std::string> names;
    std::set<std::string> taken;  // lower case
    for (const std::string& map : maps) {
        std::string base = fs::path(map).parent_path().filename().string();
        if (base.empty() || base == "." || base == "..") base = "game";
        std::string name = base;
        for (int n = 2; taken.count(LowerCase(name)); ++n) name = base + "-" + std::to_string(n);
        taken.insert(LowerCase(name));
        names.push_back(name);
    }
    return names;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    auto full = fs::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}
