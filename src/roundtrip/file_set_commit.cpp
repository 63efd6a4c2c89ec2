/*
 * Lists the paths a game was loaded from and hands them to WriteFileSet with the output files;
 * directories are compared by identity first, then by normalized path.
 */
#include "roundtrip/file_set_commit.h"

#include <filesystem>

#include "platform/fs.h"

namespace fs = std::filesystem;

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    // This is false when a path does not exist yet; the normalized text then decides, so "out" and
    // "out/" still match before the directory is made.
    if (fs::equivalent(a, b, ec)) return true;
    auto norm = [](const std::string& p) {
        std::error_code e;
        fs::path w = fs::weakly_canonical(p, e);
        std::string s = (e ? fs::path(p).lexically_normal() : w).string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

std::vector<std::string> GameInputFiles(const TLoadedGame& game) {
    std::vector<std::string> inputs;
    if (!game.MapFile.empty()) inputs.push_back(game.MapFile);
    if (!game.Map.Path.empty()) inputs.push_back(game.Map.Path);
    for (const TFileOrigin& f : game.Files) {
        if (f.From == TOrigin::Directory && !f.Path.empty()) inputs.push_back(f.Path);
        // MapDir is joined without a separator, so it must end in one unless empty. A path may
        // enter the list twice.
        if (f.From == TOrigin::Executable && !f.Executable.empty()) inputs.push_back(game.MapDir + f.Executable);
    }
    if (!game.MapDir.empty())
        if (auto names = ListDirectory(game.MapDir))
            for (const std::string& name : *names) inputs.push_back(game.MapDir + name);
    return inputs;
}

TStatus CommitGameFiles(const TLoadedGame& game, const std::string& dir, const std::vector<TOutputFile>& files) {
    return WriteFileSet(dir, files, GameInputFiles(game));
}
