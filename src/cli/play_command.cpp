// play: the game run under DOSBox on a playable copy of it, the way back
// from an edit folder written over the copy, straight into a level through
// the game's own parameter. The copy and its configuration are the
// library's (roundtrip/playable_copy.h); DOSBox is started through the
// platform.
#include "cli/commands.h"
#include "cli/way_back_run.h"
#include "game/game_search.h"  // AbsolutePath
#include "names/level_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "roundtrip/edit_folder.h"
#include "roundtrip/playable_copy.h"
#include "roundtrip/way_back.h"

namespace {

// "Level 12.tmx" (or .json): 12, by the one rule of level file names; -1
// for any other name.
int LevelOfMapName(const std::string& path) {
    const std::optional<TLevelFileName> parsed = ParseLevelFileName(FileNameOf(path));
    return parsed ? parsed->Level : -1;
}

}  // namespace

int RunPlayCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " play";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const TCommandLine& line = run.Line;
    std::string editDir = line.Positional.size() > 1 ? line.Positional[1] : std::string();
    int level = line.Level;
    // The map Tiled has open: its folder is the edit folder, its name the level of --level map.
    if (!line.Map.empty() && editDir.empty()) editDir = SplitPath(line.Map).Dir;
    if (level == TCommandLine::kLevelOfMap) {
        if (line.Map.empty()) return refuse("--level map needs --map FILE, the map whose level is played");
        level = LevelOfMapName(line.Map);
        if (level < 0) return refuse("--map " + line.Map + ": not a level's map (named 'Level n.tmx')");
    }
    std::vector<TOutputFile> files;
    TWayBackPlan plan;
    if (!editDir.empty()) {
        const std::string folderPath = AbsolutePath(editDir);
        if (const TStatus dir = CheckDirectoryToRead(folderPath); !dir)
            return refuse("EDITDIR '" + folderPath + "' " + dir.error() +
                          "; it must be the directory of the level files");
        TOutcome<TEditFolder> folder = ReadEditFolder(folderPath, TEditScope::Levels, "EDITDIR");
        if (!folder) return refuse(folder.error());
        TWayBackRequest request{run.Game, run.Graphics, *folder, "EDITDIR", line.Levels, line.Nearest, {}};
        request.Strict = line.Strict;
        request.DecodeOriginals = [&run] { return DecodedOriginals(run); };
        TOutcome<TWayBackPlan> planned = PlanWayBack(request);
        if (!planned) return refuse(planned.error());
        plan = std::move(*planned);
        files = plan.Files;
    }
    TOutcome<TPlayLaunch> launch = PreparePlay(run.Game, files, level, line.Dosbox);
    if (!launch) return refuse(launch.error());

    for (const std::string& w : plan.Warnings) run.Err << name << ": warning: " << w << "\n";
    for (const std::string& l : plan.Lines) run.Out << l << "\n";
    std::string built =
        "Built a playable copy in " + launch->Folder + " (" + std::to_string(launch->CopiedFiles) + " files";
    if (!files.empty()) {
        built += "; from EDITDIR:";
        for (const TOutputFile& f : files) built += " " + f.Name;
    }
    run.Out << built << ")\n";
    run.Out << "DOSBox configuration: " << launch->ConfigPath << "\n";
    run.Out << "Starting DOSBox: " << launch->Line << (line.Detach ? " (detached)" : "") << "\n";
    run.Out.flush();
    TOutcome<int> status = RunProgram(launch->Command, line.Detach);
    if (!status) return refuse(status.error());
    if (line.Detach) return 0;
    if (*status != 0) return refuse("DOSBox ended with status " + std::to_string(*status));
    run.Out << "DOSBox ended.\n";
    return 0;
}
