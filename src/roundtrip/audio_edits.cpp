// The audio part of the way back: an audio export's edited chunks
// (audio/audio_import.h) rebuilt as the game's audio archive and header,
// its dictionary written as it was.
#include "audio/audio_import.h"
#include "game/game_audio.h"
#include "platform/fs.h"
#include "roundtrip/planned_part.h"

Outcome<TPlannedPart> PlanAudioEdits(const TLoadedGame& game, const TEditFolder& folder, const std::string& prefix) {
    TGameAudio audio = QUILL_TRY(LoadGameAudio(game));
    TAudioEdits edits = QUILL_TRY(ReadAudioEdits(audio.Archive, audio.Layout, folder.Dir + "/"));
    TRebuiltAudio rebuilt = QUILL_TRY(RebuildAudioArchive(audio.Archive, edits.Chunks));

    TPlannedPart part;
    // The game itself reads the copies inside its executable (a chunk that
    // grew or shrank moves the offsets after it): written too when they changed.
    part.Headers.push_back({TCompanion::AudioHead, rebuilt.Head});
    if (audio.Archive.Dict) part.Headers.push_back({TCompanion::AudioDict, audio.DictBytes});
    part.Files.push_back({audio.Files.ArchiveName, std::move(rebuilt.Data)});
    part.Files.push_back({audio.Files.HeadName, std::move(rebuilt.Head)});
    if (audio.Archive.Dict) part.Files.push_back({audio.Files.DictName, audio.DictBytes});
    // audio-import has always named the changed files by their paths; inside
    // a level folder they are named by the folder they stand in.
    for (const std::string& file : edits.Changed)
        part.Lines.push_back("Changed: " + (prefix.empty() ? file : prefix + FileNameOf(file)));
    if (edits.Changed.empty()) part.Lines.push_back("No sound or song changed: the archive is written as it was.");
    return part;
}
