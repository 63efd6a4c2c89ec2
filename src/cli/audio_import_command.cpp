// audio-import: an audio export whose BIN and IMF files were edited, back
// into the game's audio archive and header (and its dictionary, unchanged)
// under the game's names, and into the game's executable when the game
// reads the header from there (Keen 4 as shipped) and it changed.
#include "cli/commands.h"
#include "cli/way_back_run.h"

int RunAudioImportCommand(TBatchRun& run) {
    return RunWayBackCommand(run,
                             {"audio-import", TEditScope::Audio, "the audio directory", "the directory `audio` wrote"});
}
