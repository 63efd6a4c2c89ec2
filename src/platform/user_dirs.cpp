/*
 * Finds a folder where the user's pictures can be written. Candidates are gathered from the
 * environment and the user-dirs.dirs file in order of preference, then tried one by one. A missing
 * folder is created only when its turn comes, so those after the chosen one are left alone; an
 * empty result means none would do.
 */
#include "platform/user_dirs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/fs.h"
#include "platform/stream.h"

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder, made when it is missing, when files can be written in it.
bool Usable(const std::string& dir) {
    // A relative path would depend on the working directory.
    if (dir.empty() || dir[0] != '/') return false;
    std::error_code error;
    // The error is dropped because the check below decides, whether or not anything was created.
    std::filesystem::create_directories(dir, error);
    return IsWritableDir(dir);
}
}  // namespace

bool IsWritableDir(const std::string& dir) {
    std::error_code error;
    // Creating a file in a directory needs both write and search permission.
    return std::filesystem::is_directory(dir, error) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream in(text);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        // The file's form: a quoted path, absolute or starting with $HOME.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Pics/" becomes /home/u/Pics/, and the slash is trimmed after
        // the loop.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // Keeps going, so the last valid line wins.
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    std::string bareHome = home;
    while (bareHome.size() > 1 && bareHome.back() == '/') bareHome.pop_back();
    // An entry naming the home folder itself counts as no pictures folder; Usable then rejects the
    // empty string.
    return found == bareHome ? "" : found;
}

std::string WritableUserPicturesDir() {
    const std::string home = Env("HOME");
    std::vector<std::string> candidates;
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty() && IsRegularFile(config + "/user-dirs.dirs")) {
        // The file is a dozen short lines; the bound keeps a wrong one from being read whole.
        if (auto in = TFileStream::Open(config + "/user-dirs.dirs", TOpenMode::Read)) {
            const std::vector<uint8_t> bytes = ReadUpTo(*in, 65536);
            candidates.push_back(PicturesDirFromUserDirs(std::string(bytes.begin(), bytes.end()), home));
        }
    }
    if (!home.empty()) candidates.push_back(home + "/Pictures");
    std::string data = Env("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    if (!data.empty()) candidates.push_back(data + "/quillmap");
    for (const std::string& dir : candidates)
        if (Usable(dir)) return dir;
    return "";
}
