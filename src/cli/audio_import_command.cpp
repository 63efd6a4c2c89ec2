// audio-import: an audio export whose BIN and IMF files were edited, back
// into the game's audio archive and header (and its dictionary, unchanged)
// under the game's names. Everything is read and coded before anything is
// written; a refusal writes nothing.
#include "audio/audio_import.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/game_files.h"
#include "game/game_audio.h"
#include "platform/fs.h"

int RunAudioImportCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " audio-import";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const std::string audioDir = AbsolutePath(run.Line.positional[1]);
    const std::string outDir = AbsolutePath(run.Line.positional[2]);
    if (GetPathType(audioDir) != PathType::Directory)
        return refuse("the audio directory '" + audioDir + "' does not exist");
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    auto audio = LoadGameAudio(run.Game);
    if (!audio) return refuse(audio.error());

    auto edits = ReadAudioEdits(audio->Archive, audio->Layout, audioDir + "/");
    if (!edits) return refuse(edits.error());
    auto rebuilt = RebuildAudioArchive(audio->Archive, edits->Chunks);
    if (!rebuilt) return refuse(rebuilt.error());

    std::vector<TOutputFile> files{{audio->Files.ArchiveName, std::move(rebuilt->Data)},
                                   {audio->Files.HeadName, std::move(rebuilt->Head)}};
    if (audio->Archive.Dict) files.push_back({audio->Files.DictName, audio->DictBytes});
    if (Status written = WriteAll(run.Game, outDir, files); !written) return refuse(written.error());

    for (const std::string& file : edits->Changed) run.Out << "Changed: " << file << "\n";
    if (edits->Changed.empty()) run.Out << "No sound or song changed: the archive is written as it was.\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    if (audio->HeadOrigin.From == TOrigin::Executable)
        run.Out << "The game reads its audio header and dictionary from " << audio->HeadOrigin.Executable
                << " (at " << audio->HeadOrigin.Position << " and " << audio->DictOrigin.Position
                << "): quillmap reads the files written here first; for the game itself they have to replace "
                   "those bytes in the unpacked executable.\n";
    return 0;
}
