#include "cli/game_files.h"

#include <filesystem>
#include <memory>

#include "game/executables.h"
#include "platform/atomic_file.h"
#include "platform/fs.h"

namespace {

// A file of the game larger than this is none of its data files.
constexpr int64_t kMaxGameFileBytes = int64_t{64} << 20;

std::optional<std::vector<uint8_t>> ReadRange(Stream& in, int64_t pos, int64_t size) {
    if (pos < 0 || size < 0 || size > kMaxGameFileBytes || pos + size > in.Size()) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.Seek(pos);
    if (in.ReadAvailable(bytes.data(), size) != size) return std::nullopt;
    return bytes;
}

}  // namespace

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    auto norm = [](const std::string& p) {
        std::error_code e;
        std::filesystem::path w = std::filesystem::weakly_canonical(p, e);
        std::string s = (e ? std::filesystem::path(p).lexically_normal() : w).string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

std::optional<std::vector<uint8_t>> GameFileBytes(const TLoadedGame& game, const TFileOrigin& f) {
    if (f.From == TOrigin::Directory) {
        auto in = FileStream::Open(f.Path, OpenMode::Read);
        if (!in) return std::nullopt;
        auto bytes = ReadRange(*in, 0, in->Size());
        in->Close();
        return bytes;
    }
    if (f.From == TOrigin::Executable) {
        StreamPtr exe = OpenGameExecutable(game.MapDir + f.Executable);
        if (!exe) return std::nullopt;
        auto bytes = ReadRange(*exe, f.Position, f.Size);
        exe->Close();
        return bytes;
    }
    return std::nullopt;
}

const TFileOrigin* FindGameFile(const TLoadedGame& game, TCompanion file) {
    const std::string usual = CompanionName(file, game.Kind, game.Suffix);
    const std::string own = KeenDreamsName(file, game.Kind);
    for (const TFileOrigin& f : game.Files)
        if (UpperCase(f.Name) == UpperCase(usual) || (!own.empty() && UpperCase(f.Name) == UpperCase(own))) return &f;
    return nullptr;
}

std::string OutputName(const TFileOrigin& f) { return f.From == TOrigin::Directory ? FileNameOf(f.Path) : f.Name; }

std::optional<std::string> WriteAll(const std::string& dir, const std::vector<TOutputFile>& files) {
    if (!CreateDirectories(dir)) return "cannot create the directory '" + dir + "'";
    std::vector<std::unique_ptr<AtomicFileWriter>> writers;
    for (const TOutputFile& f : files) {
        writers.push_back(std::make_unique<AtomicFileWriter>(dir + "/" + f.Name));
        writers.back()->Write(f.Bytes.data(), static_cast<int64_t>(f.Bytes.size()));
        if (!writers.back()->Ok()) return writers.back()->Commit().error();
    }
    for (auto& w : writers)
        if (const Status written = w->Commit(); !written) return written.error();
    return std::nullopt;
}
