/*
 * Finds which executable a loaded game belongs to, lists the header files its configuration
 * section places inside that executable, and compares them with the files of the same role beside
 * the map file. The three public functions form a chain: HeaderDisagreements works on the list
 * from ExecutableCopies, which needs the name from GameExecutable. When one step finds nothing,
 * the next returns an empty result. Positions and sizes count in the stream that
 * OpenGameExecutable returns.
 */
#include "game/executable_copies.h"

#include <algorithm>

#include "game/executables.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {

struct THeaderKeys {
    TCompanion File;
    const char* Key;  // the game section's key stem: Key + "_pos", Key + "_siz"
};
// The order of this table is the order of the copies and so of the reported lines.
constexpr THeaderKeys kHeaderKeys[] = {
    {TCompanion::MapHead, "maphead"}, {TCompanion::MapDict, "mapdict"},     {TCompanion::Head, "xgahead"},
    {TCompanion::Dict, "xgadict"},    {TCompanion::AudioHead, "audiohead"}, {TCompanion::AudioDict, "audiodict"},
};

// A header file is a few KiB; anything far larger is none.
constexpr int64_t kMaxHeaderBytes = int64_t{1} << 20;

// Gives the whole range or nothing: a range that leaves the stream, or a short read, yields an
// empty vector. With 1000 bytes in the stream, position 900 and size 100 pass, size 101 does not.
// The size limit is tested before anything is allocated.
std::vector<uint8_t> ReadRange(TStream& in, int64_t pos, int64_t size) {
    std::vector<uint8_t> bytes;
    if (pos < 0 || size <= 0 || size > kMaxHeaderBytes || pos + size > in.Size() || in.Seek(pos) != pos) return bytes;
    bytes.resize(static_cast<size_t>(size));
    if (in.ReadAvailable(bytes.data(), size) != size) bytes.clear();
    return bytes;
}

}  // namespace

std::optional<std::string> GameExecutable(const TLoadedGame& game) {
    // A file already taken from an executable settles the question without opening anything.
    for (const TFileOrigin& f : game.Files)
        if (f.From == TOrigin::Executable && !f.Executable.empty()) return f.Executable;
    if (game.GameSection.empty() || !game.Config) return std::nullopt;
    // Identified by its files: the executable beside them that the kind
    // section knows by its size as the same game.
    auto entries = ListDirectory(game.MapDir);
    if (!entries) return std::nullopt;
    // The letter E and the suffix ".CK4" give the section "E.CK4".
    const std::string kindSection = std::string(1, KindInfo(game.Kind).Letter) + game.Suffix;
    for (const std::string& name : *entries) {
        if (UpperCase(SplitPath(name).Ext) != "EXE") continue;
        TStreamPtr exe = OpenGameExecutable(game.MapDir + name);
        if (!exe) continue;
        // The key is the stream's size in decimal and the value names a game section. An unlisted
        // size gives "", which never matches.
        const std::string section = game.Config->GetString(kindSection, std::to_string(exe->Size()), "");
        exe->Close();
        if (!section.empty() && UpperCase(section) == UpperCase(game.GameSection)) return name;
    }
    return std::nullopt;
}

std::vector<TExecutableCopy> ExecutableCopies(const TLoadedGame& game) {
    std::vector<TExecutableCopy> copies;
    if (!game.Config || game.GameSection.empty()) return copies;
    const std::optional<std::string> found = GameExecutable(game);
    if (!found) return copies;
    const std::string& exe = *found;
    for (const THeaderKeys& k : kHeaderKeys) {
        const std::string key = k.Key;
        // The default of -1 makes a missing key fail the test below. Position 0 is accepted, size
        // 0 is not.
        const int32_t pos = game.Config->GetInt(game.GameSection, key + "_pos", -1);
        const int32_t size = game.Config->GetInt(game.GameSection, key + "_siz", -1);
        if (pos < 0 || size <= 0) continue;
        TExecutableCopy copy;
        copy.File = k.File;
        copy.Name = CompanionName(k.File, game.Kind, game.Suffix);
        copy.Executable = exe;
        copy.Section = game.GameSection;
        copy.Position = pos;
        copy.Size = size;
        copies.push_back(copy);
    }
    return copies;
}

std::vector<std::string> HeaderDisagreements(const TLoadedGame& game) {
    std::vector<std::string> lines;
    const std::vector<TExecutableCopy> copies = ExecutableCopies(game);
    if (copies.empty()) return lines;
    TStreamPtr exe;
    const TFileNaming naming = NamingOf(game);
    for (const TExecutableCopy& copy : copies) {
        const std::string beside = FindCompanion(game.MapDir, copy.File, game.Kind, game.Suffix, &naming);
        if (beside.empty()) continue;
        // Opened only once a file is found beside the map file, then kept for the remaining
        // copies. All of them lie in the same executable, so a failed open ends the loop.
        if (!exe) exe = OpenGameExecutable(game.MapDir + copy.Executable);
        if (!exe) break;
        // The file as loaded when the game took it, else as it is on disk.
        TFileBytes file;
        for (const TFileOrigin& f : game.Files)
            if (f.From == TOrigin::Directory && f.Path == beside && f.Bytes) file = f.Bytes;
        if (!file) {
            TOutcome<TFileBytes> read = ReadGameFile(beside);
            // A file that cannot be read is skipped, not reported as different.
            if (!read) continue;
            file = *read;
        }
        // An empty result here counts as a difference. The comparison runs one way: for a copy of
        // 1024 bytes, a file holding its first 1020 agrees, while one of 1025 bytes is reported.
        // The size test comes before std::equal, which would otherwise read past the end of the
        // copy.
        const std::vector<uint8_t> inside = ReadRange(*exe, copy.Position, copy.Size);
        // A shorter file that starts with the executable's bytes is the same
        // header (a dictionary saved without the bytes after its tree).
        const bool same = !inside.empty() && !file->empty() && file->size() <= inside.size() &&
                          std::equal(file->begin(), file->end(), inside.begin());
        if (same) continue;
        lines.push_back(FileNameOf(beside) + " beside " + FileNameOf(game.MapFile) + " differs from its copy in " +
                        copy.Executable + " at " + std::to_string(copy.Position) + " (" + std::to_string(copy.Size) +
                        " bytes), which the game itself reads; quillmap shows " + FileNameOf(beside) +
                        ", the game does not");
    }
    // Still null when no companion was found on disk or the open failed.
    if (exe) exe->Close();
    return lines;
}
