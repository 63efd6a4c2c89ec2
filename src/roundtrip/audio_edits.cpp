// The audio part of the way back: an audio export's edited chunks
// (audio/audio_import.h) rebuilt as the game's audio archive and header,
// its dictionary written as it was.
#include <memory>

#include "audio/audio_import.h"
#include "game/game_audio.h"
#include "platform/fs.h"
#include "roundtrip/planned_part.h"

Outcome<TReadPart> ReadAudioPart(const TLoadedGame& game, const TEditFolder& folder, const std::string& prefix) {
    auto audio = std::make_shared<TGameAudio>(QUILL_TRY(LoadGameAudio(game)));
    auto edits = std::make_shared<TAudioEdits>(QUILL_TRY(ReadAudioEdits(audio->Archive, audio->Layout, folder.Dir + "/")));

    TReadPart pending;
    // audio-import has always named the changed files by their paths; inside
    // a level folder they are named by the folder they stand in.
    for (const std::string& file : edits->Changed)
        pending.Part.Lines.push_back("Changed: " + (prefix.empty() ? file : prefix + FileNameOf(file)));
    if (edits->Changed.empty()) pending.Part.Lines.push_back("No sound or song changed: the archive is written as it was.");
    pending.Encode = [audio, edits](TPlannedPart& part) -> Status {
        TRebuiltAudio rebuilt = QUILL_TRY(RebuildAudioArchive(audio->Archive, edits->Chunks));
        // The game itself reads the copies inside its executable (a chunk that
        // grew or shrank moves the offsets after it): written too when they changed.
        part.Headers.push_back({TCompanion::AudioHead, rebuilt.Head});
        if (audio->Archive.Dict) part.Headers.push_back({TCompanion::AudioDict, audio->DictBytes});
        part.Files.push_back({audio->Files.ArchiveName, std::move(rebuilt.Data)});
        part.Files.push_back({audio->Files.HeadName, std::move(rebuilt.Head)});
        if (audio->Archive.Dict) part.Files.push_back({audio->Files.DictName, audio->DictBytes});
        return Status::Ok();
    };
    return pending;
}
