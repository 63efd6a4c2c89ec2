/*
 * Turns a loaded game and a set of planned output files into a folder and a command that DOSBox
 * can run. PreparePlay drives the rest: it finds the emulator, settles the program line from the
 * game's section and checks the level, and only then builds the copy and writes the configuration,
 * so a refusal up to that point leaves no copy behind. The program line and the folder both go
 * into the configuration text, and the returned command names that configuration's file.
 */
#include "roundtrip/playable_copy.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "game/file_origins.h"
#include "game/game_knowledge.h"
#include "roundtrip/file_set_commit.h"
#include "platform/atomic_file.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

// A section that is not known, a key it lacks and a key set to nothing all come back as an empty
// string, so callers need only test empty().
std::string SectionValue(const TLoadedGame& game, const std::string& key) {
    const TIniParser* ini = KnownSectionIni(game.Config.get(), game.GameSection);
    const std::string* v = ini ? ini->FindValue(game.GameSection, key) : nullptr;
    return v ? *v : std::string();
}

// An unset variable reads as an empty one; a std::string must not be built from the null that
// getenv returns for it.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

TOutcome<TPlayProgram> PlayProgramOf(const TLoadedGame& game, int level) {
    using TR = TOutcome<TPlayProgram>;
    const std::string name = game.GameName.empty() ? "this game" : game.GameName;
    const std::string exe = SectionValue(game, "executable");
    if (exe.empty())
        return TR::Fail("no program is known that starts " + name +
                        " (its game section names no \"executable\"); the game cannot be played from here");
    // The section may spell the name in another case than the folder does; the name as found goes
    // into the program line.
    const std::string found = FindFileNoCase(game.MapDir, exe);
    if (found.empty()) return TR::Fail(game.MapDir + " holds no " + exe + ", the program that starts " + name);
    TPlayProgram program{FileNameOf(found), FileNameOf(found)};
    // Returning here keeps a game without a play_level key playable as long as no level is asked
    // for.
    if (level < 0) return program;
    const std::string parameter = SectionValue(game, "play_level");
    if (parameter.empty())
        return TR::Fail(name + " has no parameter known that starts a level; play it without --level");
    const size_t at = parameter.find("%d");
    if (at == std::string::npos)
        return TR::Fail("the play_level of " + game.GameSection + " has no %d: '" + parameter + "'");
    // Only the first %d gives way to the number. With "/TEDLEVEL %d" and level 1, at is 10, the
    // two characters from there are dropped, and " /TEDLEVEL 1" is added to the line.
    program.Line += " " + parameter.substr(0, at) + std::to_string(level) + parameter.substr(at + 2);
    return program;
}

std::string PlayFolderOf(const TLoadedGame& game) {
    std::string cache = Env("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME counts as unset, as the XDG base directory specification asks.
    if (cache.empty() || cache[0] != '/') cache = Env("HOME") + "/.cache";
    std::string name = LowerCase(game.GameSection);
    // The suffix loses its first character, so ".CK4" gives "ck4"; a suffix of one character or
    // none gives "game".
    if (name.empty()) name = LowerCase(game.Suffix.size() > 1 ? game.Suffix.substr(1) : std::string("game"));
    return cache + "/quillmap/play/" + name;
}

TStatus BuildPlayableCopy(const TLoadedGame& game, const std::vector<TOutputFile>& files, const std::string& folder) {
    std::set<std::string> planned;
    for (const TOutputFile& f : files) planned.insert(UpperCase(f.Name));
    std::vector<TOutputFile> set = files;
    const std::string dir = game.MapDir.empty() ? std::string(".") : game.MapDir;
    auto names = ListDirectory(dir);
    if (!names) return TStatus::Fail("cannot list the game's folder " + dir);
    for (const std::string& n : *names) {
        // Names are compared in upper case because DOS does not tell cases apart: a planned
        // GAMEMAPS.CK4 keeps the folder's gamemaps.ck4 out of the set.
        if (n.empty() || n[0] == '.' || planned.count(UpperCase(n))) continue;
        // MapDir is joined without a separator, so it must end in one unless it is empty, when n
        // alone names a file of the current directory.
        const std::string path = game.MapDir + n;
        if (!IsRegularFile(path)) continue;
        TOutcome<TFileBytes> bytes = ReadGameFile(path);
        if (!bytes) return TStatus::Fail(bytes.error());
        set.push_back({n, **bytes});
    }
    // The files are all in memory by now, so one that cannot be read has ended the build before
    // the commit starts.
    return CommitGameFiles(game, folder, set);
}

std::string DosBoxConfiguration(const std::string& folder, const std::string& programLine, bool sound) {
    std::string c;
    c += "# Written by quillmap's play command for the playable copy in this folder.\n";
    c += "[sdl]\nfullscreen=false\noutput=surface\n";
    c += "[dosbox]\nmachine=svga_s3\n";
    // A fixed speed near the machines the games were made for: the games
    // time themselves by the timer, but a core at full speed would keep a
    // host core busy for nothing.
    c += "[cpu]\ncore=normal\ncycles=fixed 30000\n";
    // The key is a negative one, so the flag is turned round: sound gives nosound=false.
    c += std::string("[mixer]\nnosound=") + (sound ? "false" : "true") + "\n";
    c += std::string("[sblaster]\nsbtype=") + (sound ? "sb16" : "none") + "\noplmode=" + (sound ? "opl2" : "none") +
         "\n";
    c += "[autoexec]\n";
    c += "mount c \"" + folder + "\"\n";
    c += "c:\n";
    c += programLine + "\n";
    // Closes DOSBox when the program ends instead of leaving its prompt open.
    c += "exit\n";
    return c;
}

// One sign is enough: the ALSA device directory, PulseAudio's socket in the runtime folder, or a
// server named in PULSE_SERVER. None of them is opened, only looked for.
bool MachineHasSound() {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return GetPathType("/dev/snd") == TPathType::Directory ||
           (!runtime.empty() && GetPathType(runtime + "/pulse/native") != TPathType::None) ||
           !Env("PULSE_SERVER").empty();
}

TOutcome<TPlayLaunch> PreparePlay(const TLoadedGame& game, const std::vector<TOutputFile>& files, int level,
                                  const std::string& dosbox) {
    using TR = TOutcome<TPlayLaunch>;
    const std::string program = FindProgram(dosbox.empty() ? std::string("dosbox") : dosbox);
    if (program.empty()) {
        if (!dosbox.empty()) return TR::Fail("--dosbox " + dosbox + ": no such program (or it cannot be run)");
        return TR::Fail("DOSBox is not installed: install it (apt-get install dosbox) or pass --dosbox PATH");
    }
    TPlayProgram line = QUILL_TRY(PlayProgramOf(game, level));
    // The bound on level has to be tested before it indexes LevelOffsets. An offset of zero or
    // below marks a slot without a level, and a negative level skips the whole check.
    if (level >= 0 &&
        (!game.Maphead || level >= kLevelSlots || game.Maphead->LevelOffsets[static_cast<size_t>(level)] <= 0))
        return TR::Fail("the map file has no level " + std::to_string(level));
    TPlayLaunch launch;
    launch.Folder = PlayFolderOf(game);
    launch.Line = line.Line;
    if (TStatus built = BuildPlayableCopy(game, files, launch.Folder); !built) return TR::Fail(built.error());
    // A failed listing leaves the count at zero and does not stop the launch.
    if (auto names = ListDirectory(launch.Folder))
        for (const std::string& n : *names) launch.CopiedFiles += !n.empty() && n[0] != '.';
    launch.ConfigPath = launch.Folder + ".conf";
    const std::string conf = DosBoxConfiguration(launch.Folder, line.Line, MachineHasSound());
    if (TStatus w = WriteFileAtomic(launch.ConfigPath, conf.data(), conf.size()); !w) return TR::Fail(w.error());
    launch.Command = {program, "-conf", launch.ConfigPath};
    return launch;
}
