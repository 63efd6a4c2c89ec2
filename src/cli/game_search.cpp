/*
 * Finds map files below a folder, derives distinct output folder names and makes paths absolute.
 * The search keeps a list of folders still to read instead of recursing, and sorts its result, so
 * that numbers added to repeated names do not depend on the order in which the file system lists
 * entries.
 */
#include "cli/game_search.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/fs.h"

namespace fs = std::filesystem;

std::vector<std::string> FindMapFiles(const std::string& dir, std::vector<std::string>* unreadable) {
    std::vector<std::string> found;
    // Folder by folder, so that one that cannot be read is named and the
    // walk goes on past it.
    std::vector<fs::path> pending{fs::path(dir)};
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(folder, ec), end;
        // An error while stepping ends this folder only: files found in it so far are kept, and
        // the error is still in ec for the report after the loop.
        for (; !ec && it != end; it.increment(ec)) {
            const fs::directory_entry& e = *it;
            std::error_code typeError;
            // The directory test follows links, hence the second test. A linked folder then fails
            // the regular file test as well and is passed over, while a link to a map file is
            // accepted.
            if (e.is_directory(typeError) && !e.is_symlink(typeError))
                pending.push_back(e.path());
            else if (e.is_regular_file(typeError) && IsMapFileName(e.path().filename().string()))
                found.push_back(e.path().lexically_normal().string());
        }
        if (ec && unreadable) unreadable->push_back(folder.lexically_normal().string() + " (" + ec.message() + ")");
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
        // The numbered name is itself checked, as it may be a real folder's name: folders "KEEN",
        // "keen" and "KEEN-2" give "KEEN", "keen-2" and "KEEN-2-2".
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
