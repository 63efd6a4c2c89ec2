// scan: the executables beside the map file searched for the game's data,
// every candidate tried, and the game section that works.
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "game/found_game.h"
#include "game/load_game.h"

int RunScanCommand(TBatchRun& run) {
    LocateMapFile(run.Game, run.Game.MapFile);
    std::vector<std::string> report;
    std::optional<TFoundGameOffer> offer = ScanForWorkingSet(run.Game, &report);
    for (const std::string& line : report) run.Out << line << "\n";
    if (!offer) {
        run.Err << kProgram << ": no single working set was found (log.txt lists the scan's candidates)\n";
        return 1;
    }
    // An executable the configuration knows by its size keeps what it is
    // known as: the printed section is then the configured one with the
    // positions the scan found.
    if (run.Game.Config) KeepGameIdentity(*offer, *run.Game.Config);
    std::string text = FoundGameText(*offer);
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) text.erase(at, 1);
    run.Out << "\nThe game section that works (add it to Quillmap.INI):\n\n" << text;
    return 0;
}
