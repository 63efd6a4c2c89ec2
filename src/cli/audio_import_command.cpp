// audio-import: an audio export whose BIN and IMF files were edited, back
// into the game's audio archive and header (and its dictionary, unchanged)
// under the game's names, and into the game's executable when the game
// reads the header from there (Keen 4 as shipped) and it changed.
// Everything is read and coded before anything is written; a refusal writes
// nothing.
#include "audio/audio_import.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/executable_headers.h"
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
    if (const Status dir = CheckDirectoryToRead(audioDir); !dir)
        return refuse("the audio directory '" + audioDir + "' " + dir.error() +
                      (dir.error() == "does not exist" ? "" : "; it must be the directory `audio` wrote"));
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    auto audio = LoadGameAudio(run.Game);
    if (!audio) return refuse(audio.error());

    auto edits = ReadAudioEdits(audio->Archive, audio->Layout, audioDir + "/");
    if (!edits) return refuse(edits.error());
    auto rebuilt = RebuildAudioArchive(audio->Archive, edits->Chunks);
    if (!rebuilt) return refuse(rebuilt.error());

    // The game itself reads the copies inside its executable (a chunk that
    // grew or shrank moves the offsets after it): written too when they changed.
    std::vector<TRebuiltHeader> headers{{TCompanion::AudioHead, rebuilt->Head}};
    if (audio->Archive.Dict) headers.push_back({TCompanion::AudioDict, audio->DictBytes});
    auto exe = ExecutableWithHeaders(run.Game, headers);
    if (!exe) return refuse(exe.error());

    std::vector<TOutputFile> files{{audio->Files.ArchiveName, std::move(rebuilt->Data)},
                                   {audio->Files.HeadName, std::move(rebuilt->Head)}};
    if (audio->Archive.Dict) files.push_back({audio->Files.DictName, audio->DictBytes});
    if (exe->File) files.push_back(std::move(*exe->File));
    if (Status written = WriteAll(run.Game, outDir, files); !written) return refuse(written.error());

    for (const std::string& file : edits->Changed) run.Out << "Changed: " << file << "\n";
    if (edits->Changed.empty()) run.Out << "No sound or song changed: the archive is written as it was.\n";
    if (!exe->Note.empty()) run.Out << exe->Note << "\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    return 0;
}
