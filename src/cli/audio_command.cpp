// audio: every chunk of the game's audio archive as its bytes, with WAV
// renderings of its sounds and songs and the songs as IMF files.
#include "audio/audio_export.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "game/game_audio.h"

// A chunk that cannot be expanded or a sound that cannot be played is named
// (its BIN file is still written when it could be expanded); either, or a
// file not written, makes the run a failure.
int RunAudioCommand(TBatchRun& run) {
    auto audio = LoadGameAudio(run.Game);
    if (!audio) {
        run.Err << kProgram << " audio: " << audio.error() << "\n";
        return 1;
    }
    if (!audio->Layout)
        run.Err << kProgram << " audio: no game known to quillmap has " << audio->Archive.ChunkCount()
                << " audio chunks, nor do the chunks show which kind each is; every chunk is written as it is, none "
                   "rendered\n";
    if (run.Options.Progress) run.Err << "Exporting audio into " << run.Dir << " ..." << std::flush;
    WriteReport report;
    const auto messages = ExportAudio(audio->Archive, audio->Layout, run.Dir, report);
    if (run.Options.Progress) run.Err << " done.\n" << std::flush;
    for (const std::string& m : messages) run.Err << kProgram << " audio: " << m << "\n";
    PrintUnwritten(run, report, std::string(kProgram) + ": ");
    if (!report.Unwritten().empty())
        run.Err << kProgram << ": " << report.UnwrittenSummary() << ", " << report.Written() << " written\n";
    return report.Ok() && messages.empty() ? 0 : 1;
}
