/*
 * Takes a batch run from the path of a map file to written files. OpenGame checks the path, has
 * PrepareRun start the modules and pick the configuration, and loads the game into run.Game, which
 * the later steps read. DecodeLevels then decodes the chosen levels one by one through the cache
 * in run.Decoded, and WriteLevels hands the usable ones to parallel jobs and prints their failures
 * in level order afterwards. A game that cannot be opened comes back as a TStatus with the reason,
 * while damaged levels and unwritten files are named on run.Err.
 */
#include "cli/batch_run.h"

#include <algorithm>

#include "cli/batch_answers.h"
#include "config/log.h"
#include "game/companion_files.h"
#include "game/game_maps.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "jobs/job_pool.h"
#include "platform/atomic_file.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "resources/embedded_images.h"
#include "scene/level_scene.h"

// A const at namespace scope is private to its source file unless declared extern before; the
// declarations in batch_run.h, included above, are what let other files link to these two.
const char* const kProgram = "quillmap-export";
const char* const kVersion = QUILLMAP_VERSION;

namespace {
// Redraws one counter line in place: each Show starts with a carriage return and ends without a
// newline, so the next count overwrites it. End must follow the last Show, or the next message
// would be printed on the same line.
class TProgress {
public:
    TProgress(std::ostream& err, bool on, std::string what, size_t total)
        : err_(err), on_(on), what_(std::move(what)), total_(total) {}
    void Show(size_t done) {
        if (on_) err_ << "\r" << what_ << " " << done << "/" << total_ << std::flush;
    }
    void End() {
        if (on_) err_ << "\n" << std::flush;
    }

private:
    std::ostream& err_;
    bool on_;
    std::string what_;
    size_t total_;
};
}  // namespace

// A ConfigPath from the options wins in both cases. Otherwise the name is relative when the
// program's directory has been entered, and carries that directory in front when the current
// directory is left alone.
std::string PrepareRun(const TBatchRun& run) {
    RegisterEmbeddedImages();
    InitImageModule();
    InitLogModule();
    std::string config = run.Options.ConfigPath;
    if (run.Options.EnterProgramDirectory) {
        SetCurrentDirectory(ProgramDirectory());
        if (config.empty()) config = "Quillmap.INI";
    } else if (config.empty()) {
        config = ProgramDirectory() + "/Quillmap.INI";
    }
    SetAppTitle(kProgramTitle);
    return config;
}

TStatus CheckMapFile(const std::string& path) {
    const TStatus file = CheckFileToRead(path);
    if (file) return file;
    if (GetPathType(path) != TPathType::Directory)
        return TStatus::Fail("cannot read the map file '" + path + "': " + file.error());
    // A user who names the game's folder meant the map file in it.
    std::vector<std::string> maps;
    for (const std::string& name : ListDirectory(path).value_or(std::vector<std::string>{}))
        if (IsMapFileName(name) && IsRegularFile(path + "/" + name)) maps.push_back(name);
    // Sorted by name, so the message does not depend on the order in which the directory is
    // listed.
    std::sort(maps.begin(), maps.end());
    const std::string folder = "'" + path + "' is a folder";
    if (maps.empty()) return TStatus::Fail(folder + " with no map file in it (GAMEMAPS.*, MAPTEMP.* or KDREAMS.MAP)");
    std::string listed;
    for (size_t i = 0; i < maps.size(); ++i) listed += (i == 0 ? "" : i + 1 == maps.size() ? " and " : ", ") + maps[i];
    return TStatus::Fail(folder + (maps.size() == 1 ? "; the map file in it is " : "; the map files in it are ") +
                         listed);
}

// The path is checked before PrepareRun, so a mistyped one fails before any module is started.
// run.Game is ready for the other steps only when this returns Ok.
TStatus OpenGame(const std::string& mapFile, TBatchRun& run) {
    QUILL_TRY(CheckMapFile(mapFile));
    const std::string config = PrepareRun(run);
    TBatchPolicy policy;
    policy.Scan = !run.Line.NoScan;
    TBatchAnswers answers(run.Dialogs, policy);
    if (!LoadGame(LoadConfiguration(config), mapFile, answers, run.Game).ok()) {
        // The refusal is known only once LoadGame has put its question to answers, so it is read
        // afterwards, from the same object.
        if (answers.RefusedMapFile())
            return TStatus::Fail("'" + mapFile + "' is no map file: it does not begin with \"TED5v1.0\"");
        return TStatus::Fail("the game of '" + mapFile + "' could not be opened (log.txt says what was tried)");
    }
    return TStatus::Ok();
}

std::string LevelRanges(const std::vector<int>& levels) {
    std::vector<std::string> ranges;
    for (size_t i = 0; i < levels.size();) {
        // j runs ahead to the last number of an unbroken run. For 0, 1, 2, 5 the first pass stops
        // at j = 2 and gives "0-2", the second starts at i = 3 and gives "5", joined as "0-2 and
        // 5". An empty list gives an empty text.
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        ranges.push_back(std::to_string(levels[i]) + (j > i ? "-" + std::to_string(levels[j]) : ""));
        i = j + 1;
    }
    std::string text;
    for (size_t i = 0; i < ranges.size(); ++i)
        text += (i == 0 ? "" : i + 1 == ranges.size() ? " and " : ", ") + ranges[i];
    return text;
}

const TLevelLoad& LevelDecoding(TBatchRun& run, int32_t level) {
    auto known = run.Decoded->find(level);
    if (known != run.Decoded->end()) return known->second;
    // The reference returned stays valid while further levels are added, since a std::map does not
    // move its elements. No lock guards the map, so calls must not overlap.
    const TLevelLoad& load = (*run.Decoded)[level] = DecodeLevel(GameMaps(run.Game), level);
    PrintLevelMessages(run, level, load);
    return load;
}

void PrintLevelMessages(TBatchRun& run, int32_t level, const TLevelLoad& load) {
    for (const TLevelMessage& message : load.Messages)
        run.Dialogs.Notify("", "Level " + std::to_string(level) + ": " + message.Text, message.Serious);
}

TDecodedLevels DecodeLevels(TBatchRun& run) {
    const std::optional<TLevelSelection>& chosen = run.Line.Levels;
    TDecodedLevels levels;
    // Levels asked for that the map file does not have, named with those it has.
    std::vector<int> present, absent;
    for (int n = 0; n < kLevelSlots; ++n) {
        // Without a choice, unusable slots are passed over silently; only a level asked for by
        // number counts as absent.
        if (UsableLevel(*run.Game.Maphead, n)) present.push_back(n);
        else if (chosen && (*chosen)[n]) absent.push_back(n);
    }
    if (!absent.empty()) {
        run.Err << kProgram << (run.Line.Command ? std::string(" ") + run.Line.Command->name : std::string()) << ": "
                << (absent.size() == 1 ? "level " : "levels ") << LevelRanges(absent)
                << (absent.size() == 1 ? " is" : " are") << " not in this map file, which has "
                << (present.empty()       ? std::string("no levels")
                    : present.size() == 1 ? "only level " + LevelRanges(present)
                                          : "levels " + LevelRanges(present))
                << "\n";
        levels.LeftOut.insert(levels.LeftOut.end(), absent.begin(), absent.end());
    }
    for (int n : present) {
        if (chosen && !(*chosen)[n]) continue;
        const TLevelLoad& load = LevelDecoding(run, n);
        // A single message from the decoder is enough to leave the level out, even one not marked
        // serious on a level that did yield a map.
        if (!load.Map || !HasWholePlanes(*load.Map) || !load.Messages.empty()) {
            run.Err << "Level " << n << ": damaged, skipped\n";
            levels.LeftOut.push_back(n);
            continue;
        }
        levels.Levels.push_back({n, load.Map});
    }
    return levels;
}

bool WriteLevels(TBatchRun& run, const std::vector<TDecodedLevel>& levels,
                 const std::function<void(const TDecodedLevel&, TWriteReport&)>& write) {
    // One report for each level, allocated before the jobs start: a job writes only to the slot of
    // its own index, so the vector needs no lock but must not be resized while they run.
    std::vector<TWriteReport> reports(levels.size());
    std::vector<uint64_t> sizes;
    // The size is the number of tiles, 4096 for a level of 64 x 64, widened to 64 bits before the
    // multiplication so that it cannot overflow in a narrower type.
    for (const TDecodedLevel& level : levels) sizes.push_back(uint64_t{level.Map->Width} * level.Map->Height);
    TProgress progress(run.Err, run.Options.Progress, "Writing levels:", levels.size());
    const unsigned jobs = run.Line.Jobs ? run.Line.Jobs : TJobPool::DefaultWorkers();
    RunJobs(
        levels.size(), jobs, [&](size_t i) { write(levels[i], reports[i]); }, [&](size_t done) { progress.Show(done); },
        sizes);
    progress.End();
    bool all = true;
    for (size_t i = 0; i < levels.size(); ++i)
        if (PrintUnwritten(run, reports[i], "Level " + std::to_string(levels[i].Number) + ": ")) all = false;
    return all;
}

// The result is true when at least one file failed, the opposite sense to WriteLevels, which turns
// a true from here into its own false. Every failure is printed, not just the first.
bool PrintUnwritten(TBatchRun& run, const TWriteReport& report, const std::string& prefix) {
    const std::vector<std::string> failed = report.Unwritten();
    for (const std::string& e : failed) run.Err << prefix << "could not be written: " << e << "\n";
    return !failed.empty();
}

TStatus WriteText(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }
