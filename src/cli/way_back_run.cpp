/*
 * Runs an import as a chain of steps: check the folders, read the edit folder, plan the way back,
 * commit the files. The first step to fail prints its reason and ends with status 1, so nothing is
 * committed without a complete plan. The original levels are not decoded here up front but offered
 * to the planner as a callback.
 */
#include "cli/way_back_run.h"

#include "game/game_search.h"  // AbsolutePath
#include "roundtrip/edit_folder.h"
#include "roundtrip/file_set_commit.h"
#include "roundtrip/way_back.h"

std::optional<std::vector<TOriginalLevel>> DecodedOriginals(TBatchRun& run) {
    TDecodedLevels decoded = DecodeLevels(run);
    // One level left out voids the whole result, so a caller never gets a partial list.
    if (!decoded.LeftOut.empty()) return std::nullopt;
    std::vector<TOriginalLevel> levels;
    for (TDecodedLevel& l : decoded.Levels) levels.push_back({l.Number, std::move(l.Map)});
    return levels;
}

int RunWayBackCommand(TBatchRun& run, const TWayBackCommand& command) {
    const std::string name = std::string(kProgram) + " " + command.Name;
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    // The caller must have made sure of three positional arguments, since the indexes are not
    // checked here.
    const std::string folderPath = AbsolutePath(run.Line.Positional[1]);
    const std::string outDir = AbsolutePath(run.Line.Positional[2]);
    if (TStatus s = CheckWayBackFolders(run.Game, folderPath, outDir, command.Label, command.Purpose); !s)
        return refuse(s.error());
    TOutcome<TEditFolder> folder = ReadEditFolder(folderPath, command.Scope, command.Label);
    if (!folder) return refuse(folder.error());

    TWayBackRequest request{run.Game, run.Graphics, *folder, command.Label, run.Line.Levels, run.Line.Nearest, {}};
    request.Strict = run.Line.Strict;
    request.DecodeOriginals = [&run] { return DecodedOriginals(run); };
    TOutcome<TWayBackPlan> plan = PlanWayBack(request);
    if (!plan) return refuse(plan.error());
    if (TStatus written = CommitGameFiles(run.Game, outDir, plan->Files); !written) return refuse(written.error());

    // The plan's warnings and lines wait for the commit, so a refused commit does not print them
    // as if the files had been written.
    for (const std::string& w : plan->Warnings) run.Err << name << ": warning: " << w << "\n";
    for (const std::string& line : plan->Lines) run.Out << line << "\n";
    run.Out << WroteLine(*plan, outDir) << "\n";
    for (const std::string& line : plan->After) run.Out << line << "\n";
    return 0;
}
