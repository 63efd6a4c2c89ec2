#include "cli/batch_run.h"

#include "cli/batch_answers.h"
#include "config/log.h"
#include "game/game_maps.h"
#include "game/load_game.h"
#include "image/image_module.h"
#include "jobs/job_pool.h"
#include "platform/atomic_file.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "resources/embedded_images.h"
#include "scene/level_scene.h"

const char* const kProgram = "quillmap-export";

namespace {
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

Status OpenGame(const std::string& mapFile, TBatchRun& run) {
    if (!IsRegularFile(mapFile)) return Status::Fail("cannot read the map file '" + mapFile + "'");
    const std::string config = PrepareRun(run);
    TBatchPolicy policy;
    policy.Scan = !run.Line.noScan;
    TBatchAnswers answers(run.Dialogs, policy);
    if (!LoadGame(LoadConfiguration(config), mapFile, answers, run.Game))
        return Status::Fail("the game of '" + mapFile + "' could not be opened (log.txt says what was tried)");
    return Status::Ok();
}

const TLevelLoad& LevelDecoding(TBatchRun& run, int32_t level) {
    auto known = run.Decoded->find(level);
    if (known != run.Decoded->end()) return known->second;
    const TLevelLoad& load = (*run.Decoded)[level] = DecodeLevel(GameMaps(run.Game), level);
    PrintLevelMessages(run, level, load);
    return load;
}

void PrintLevelMessages(TBatchRun& run, int32_t level, const TLevelLoad& load) {
    for (const TLevelMessage& message : load.Messages)
        run.Dialogs.Notify("", "Level " + std::to_string(level) + ": " + message.Text, message.Serious);
}

std::vector<TDecodedLevel> DecodeLevels(TBatchRun& run, bool& failed) {
    const std::optional<TLevelSelection>& chosen = run.Line.levels;
    std::vector<TDecodedLevel> levels;
    for (int n = 0; n < kLevelSlots; ++n) {
        if (chosen && !(*chosen)[n]) continue;
        if (!UsableLevel(*run.Game.Maphead, n)) {
            if (chosen) {
                run.Err << "Level " << n << ": not in this map file\n";
                failed = true;
            }
            continue;
        }
        const TLevelLoad& load = LevelDecoding(run, n);
        if (!load.Map || !HasWholePlanes(*load.Map) || !load.Messages.empty()) {
            run.Err << "Level " << n << ": damaged, skipped\n";
            failed = true;
            continue;
        }
        levels.push_back({n, load.Map});
    }
    return levels;
}

bool WriteLevels(TBatchRun& run, const std::vector<TDecodedLevel>& levels,
                 const std::function<void(const TDecodedLevel&, WriteReport&)>& write) {
    std::vector<WriteReport> reports(levels.size());
    std::vector<uint64_t> sizes;
    for (const TDecodedLevel& level : levels) sizes.push_back(uint64_t{level.Map->Width} * level.Map->Height);
    TProgress progress(run.Err, run.Options.Progress, "Writing levels:", levels.size());
    const unsigned jobs = run.Line.jobs ? run.Line.jobs : TJobPool::DefaultWorkers();
    RunJobs(
        levels.size(), jobs, [&](size_t i) { write(levels[i], reports[i]); },
        [&](size_t done) { progress.Show(done); }, sizes);
    progress.End();
    bool all = true;
    for (size_t i = 0; i < levels.size(); ++i)
        if (PrintUnwritten(run, reports[i], "Level " + std::to_string(levels[i].Number) + ": ")) all = false;
    return all;
}

bool PrintUnwritten(TBatchRun& run, const WriteReport& report, const std::string& prefix) {
    const std::vector<std::string> failed = report.Unwritten();
    for (const std::string& e : failed) run.Err << prefix << "could not be written: " << e << "\n";
    return !failed.empty();
}

Status WriteText(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }

