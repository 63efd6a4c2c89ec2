// The audio part of the way back: an audio export's edited chunks
// (audio/audio_import.h) rebuilt as the game's audio archive and header,
// its dictionary written as it was.
#include <memory>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/audio_import.h"
#include "audio/chunk_name.h"
#include "audio/music.h"
#include "game/game_audio.h"
#include "names/audio_names.h"
#include "platform/fs.h"
#include "roundtrip/planned_part.h"
#include "wav/wav_reader.h"

namespace {

std::string WhatChunkIs(TAudioKind kind) {
    switch (kind) {
        case TAudioKind::PcSpeaker: return "a PC speaker sound";
        case TAudioKind::AdLib: return "an AdLib sound";
        case TAudioKind::Digitised: return "the placeholder of a digitised sound";
        case TAudioKind::Music: return "a song";
        case TAudioKind::Unknown: break;
    }
    return "a chunk of unknown kind";
}

// Whether the WAV file holds exactly the rendering the export wrote.
bool HoldsRendering(std::span<const uint8_t> file, const std::vector<int16_t>& samples) {
    const TOutcome<TWavSound> wav = ReadWav(file);
    if (!wav || wav->FormatCode != 1 || wav->Channels != 1 || wav->Bits != 16 || wav->Rate != kAudioRenderHz ||
        wav->Data.size() != 2 * samples.size())
        return false;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        if (wav->Data[2 * i] != static_cast<uint8_t>(v) || wav->Data[2 * i + 1] != static_cast<uint8_t>(v >> 8))
            return false;
    }
    return true;
}

// Every claimed name of the folder stands for something of the archive that
// its kind can carry: a chunk the archive has; an IMF or WLF file only for a
// song, at the game's rate; a WAV, the rendering to listen to, unchanged
// unless the import reads that kind back from a WAV. Anything else would be
// an edit passed over, so it is refused by name.
TStatus CheckAudioNames(const TGameAudio& audio, const TEditFolder& folder, const std::string& prefix) {
    const int32_t count = audio.Archive.ChunkCount();
    bool any = false;
    for (const TEditEntry& e : folder.Entries) {
        if (e.Claim.Kind != TEditKind::Audio) continue;
        any = true;
        const std::string name = prefix + e.Name;
        const int64_t n = e.Claim.Number;
        if (n >= count)
            return TStatus::Fail(name + ": the audio archive has no chunk " + std::to_string(n) + " (it has " +
                                 std::to_string(count) + ")");
        const auto chunk = static_cast<int32_t>(n);
        const TAudioKind kind = ChunkKind(audio.Layout, chunk);
        const std::string ext = e.Claim.Key.substr(e.Claim.Key.find_last_of('.'));
        // The files to edit instead are named as the export names them.
        const TOutcome<std::vector<uint8_t>> expanded = audio.Archive.Expand(chunk);
        const std::string named = expanded ? AudioChunkName(audio.Layout, chunk, *expanded) : "";
        const std::string bin = AudioChunkFileName(n, named, ".BIN");
        if (ext == ".IMF" || ext == ".WLF") {
            if (kind != TAudioKind::Music)
                return TStatus::Fail(name + ": not read: chunk " + std::to_string(n) + " is " + WhatChunkIs(kind) +
                                     ", and only a song is read from an IMF or WLF file; edit " + bin + " instead");
            const int32_t gameHz = audio.Layout->MusicHz;
            const std::string ours = ImfExtension(gameHz);
            if (ext != ours) {
                const int32_t fileHz = ext == ".WLF" ? 700 : 560;
                return TStatus::Fail(name + ": not read: a " + ext + " file is timed at " + std::to_string(fileHz) +
                                     " Hz, and " + audio.Layout->Game + " plays its songs at " +
                                     std::to_string(gameHz) + " Hz, so the song would play at " +
                                     std::to_string(gameHz * 100 / fileHz) + " % of its speed; convert its delays to " +
                                     std::to_string(gameHz) + " Hz and save it as " +
                                     AudioChunkFileName(n, named, ours));
            }
        } else if (ext == ".WAV" && !AudioImportReadsWav(kind)) {
            const TOutcome<std::vector<uint8_t>> original = audio.Archive.Expand(chunk);
            TOutcome<std::optional<std::vector<int16_t>>> rendering =
                original ? ChunkRendering(audio.Layout, chunk, *original)
                         : TOutcome<std::optional<std::vector<int16_t>>>::Fail(original.error());
            if (rendering && !*rendering)
                return TStatus::Fail(name + ": not read: the export writes no WAV of chunk " + std::to_string(n) +
                                     " (" + WhatChunkIs(kind) +
                                     " or an empty chunk), so it holds no edit of it; edit " + bin + " instead");
            // The rendering's own length bounds the file read to compare with it.
            const int64_t limit = rendering ? static_cast<int64_t>(2 * (*rendering)->size()) + 4096 : 0;
            const TOutcome<std::vector<uint8_t>> file = ReadAudioFile(e.Path, limit);
            if (rendering && file && HoldsRendering(*file, **rendering)) continue;
            const std::string instead =
                kind == TAudioKind::Music
                    ? AudioChunkFileName(n, named, ImfExtension(audio.Layout->MusicHz)) + " or " + bin
                    : bin;
            return TStatus::Fail(name + ": not read: it is no longer the rendering of " + WhatChunkIs(kind) +
                                 " that the export wrote to listen to, and " + WhatChunkIs(kind) +
                                 " is not made from a WAV; edit " + instead + " instead");
        }
    }
    if (!any && prefix.empty())
        return TStatus::Fail("'" + folder.Dir + "' holds no file of the audio export (files named 'CHUNK n.BIN', " +
                             "'CHUNK n.IMF' or 'CHUNK n.WLF'); nothing to import");
    return TStatus::Ok();
}

}  // namespace

TOutcome<TReadPart> ReadAudioPart(const TLoadedGame& game, const TEditFolder& folder, const std::string& prefix) {
    auto audio = std::make_shared<TGameAudio>(QUILL_TRY(LoadGameAudio(game)));
    QUILL_TRY(CheckAudioNames(*audio, folder, prefix));
    auto edits =
        std::make_shared<TAudioEdits>(QUILL_TRY(ReadAudioEdits(audio->Archive, audio->Layout, folder.Dir + "/")));

    TReadPart pending;
    // audio-import has always named the changed files by their paths; inside
    // a level folder they are named by the folder they stand in.
    for (const std::string& file : edits->Changed)
        pending.Part.Lines.push_back("Changed: " + (prefix.empty() ? file : prefix + FileNameOf(file)));
    if (edits->Changed.empty())
        pending.Part.Lines.push_back("No sound or song changed: the archive is written as it was.");
    pending.Encode = [audio, edits](TPlannedPart& part) -> TStatus {
        TRebuiltAudio rebuilt = QUILL_TRY(RebuildAudioArchive(audio->Archive, edits->Chunks));
        // The game itself reads the copies inside its executable (a chunk that
        // grew or shrank moves the offsets after it): written too when they changed.
        part.Headers.push_back({TCompanion::AudioHead, rebuilt.Head});
        if (audio->Archive.Dict) part.Headers.push_back({TCompanion::AudioDict, audio->DictBytes});
        part.Files.push_back({audio->Files.ArchiveName, std::move(rebuilt.Data)});
        part.Files.push_back({audio->Files.HeadName, std::move(rebuilt.Head)});
        if (audio->Archive.Dict) part.Files.push_back({audio->Files.DictName, audio->DictBytes});
        return TStatus::Ok();
    };
    return pending;
}
