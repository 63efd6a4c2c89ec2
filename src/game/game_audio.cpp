#include "game/game_audio.h"

#include <optional>

#include "audio/layout_detection.h"
#include "config/log.h"
#include "game/executable_header_checks.h"
#include "game/executables.h"
#include "game/game_knowledge.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {

// The executable that identified the game: the one any of its files was
// copied out of; none when none was.
std::optional<std::string> IdentifyingExecutable(const TLoadedGame& game) {
    for (const TFileOrigin& origin : game.Files)
        if (origin.From == TOrigin::Executable && !origin.Executable.empty()) return origin.Executable;
    return std::nullopt;
}

// The bytes at key + "_pos" and key + "_siz" of the game section in the
// executable; empty when the section has no such range or it lies outside.
std::vector<uint8_t> ExecutableRange(const TLoadedGame& game, const std::string& exeName, TStream* exe,
                                     const std::string& key, TFileOrigin& origin) {
    if (!exe || !game.Config || game.GameSection.empty()) return {};
    const int32_t pos = game.Config->GetInt(game.GameSection, key + "_pos", -1);
    const int32_t size = game.Config->GetInt(game.GameSection, key + "_siz", -1);
    if (pos < 0 || size <= 0 || int64_t{pos} + size > exe->Size()) return {};
    exe->Seek(pos);
    std::vector<uint8_t> bytes = ReadUpTo(*exe, size);
    if (static_cast<int32_t>(bytes.size()) != size) return {};
    origin.From = TOrigin::Executable;
    origin.Executable = exeName;
    origin.Position = pos;
    origin.Size = size;
    origin.Section = game.GameSection;
    return bytes;
}

}  // namespace

TAudioFiles FindGameAudioFiles(const TLoadedGame& game) {
    return FindAudioFiles(game.MapDir, game.Suffix, NamingOf(game).Own);
}

std::optional<TAudioLayout> GameAudioLayout(const TLoadedGame& game, int32_t chunkCount) {
    std::optional<TAudioLayout> own;
    std::vector<TAudioLayout> known;
    ForEachKnownSection(game.Config.get(), [&](const TIniParser& ini, const std::string& section) {
        TOutcome<std::optional<TAudioLayout>> layout = ReadAudioLayout(ini, section);
        if (!layout) {
            LogWriteLine("WARNING: " + layout.error() + "; the section's audio layout is not used.");
            return;
        }
        if (!*layout) return;
        if (!game.GameSection.empty() && UpperCase(section) == UpperCase(game.GameSection)) own = **layout;
        known.push_back(std::move(**layout));
    });
    return ChooseAudioLayout(own, known, chunkCount);
}

std::optional<TAudioLayout> DetectedAudioLayout(const TLoadedGame& game, const TAudioArchive& archive) {
    TOutcome<TAudioLayout> layout = DetectAudioLayout(archive);
    if (!layout) {
        LogWriteLine("The audio layout cannot be told from the chunks: " + layout.error() + ".");
        return std::nullopt;
    }
    // Neither the game's name nor the rate of its songs' delay ticks is part
    // of the chunks: the game section may give them without a layout.
    layout->Game = game.GameName.empty() ? "unknown game" : game.GameName;
    layout->MusicHz = kDetectedMusicHz;
    if (game.Config && !game.GameSection.empty()) {
        const std::string name = game.Config->GetString(game.GameSection, "audio_game", "");
        if (!name.empty()) layout->Game = name;
        const int32_t hz = game.Config->GetInt(game.GameSection, "audio_music_hz", 0);
        if (hz > 0) layout->MusicHz = hz;
    }
    LogWriteLine("The audio layout told from the chunks: " + std::to_string(layout->SoundCount) + " sounds, " +
                 std::to_string(layout->MusicCount) + " songs.");
    return std::optional<TAudioLayout>(std::move(*layout));
}

TOutcome<TGameAudio> LoadGameAudio(const TLoadedGame& game) {
    using TResult = TOutcome<TGameAudio>;
    TGameAudio audio;
    audio.Files = FindGameAudioFiles(game);
    if (!audio.Files.HasArchive()) return TResult::Fail("the game has no audio archive");
    audio.ArchiveOrigin = BesideMapFile(audio.Files.ArchiveName, audio.Files.ArchivePath);
    audio.HeadOrigin.Name = audio.Files.HeadName;
    audio.DictOrigin.Name = audio.Files.DictName;
    if (!audio.Files.HeadPath.empty()) audio.HeadOrigin = BesideMapFile(audio.Files.HeadName, audio.Files.HeadPath);
    if (!audio.Files.DictPath.empty()) audio.DictOrigin = BesideMapFile(audio.Files.DictName, audio.Files.DictPath);

    std::vector<uint8_t> head, dict;
    const bool needHead = audio.Files.HeadPath.empty();
    const bool needDict = audio.Files.Huffman && audio.Files.DictPath.empty();
    if (needHead || needDict) {
        const std::string exeName = IdentifyingExecutable(game).value_or("");
        TStreamPtr exe = exeName.empty() ? nullptr : OpenGameExecutable(game.MapDir + exeName);
        // A range the executable does not hold whole is none (ReadUpTo stops at its end).
        if (needHead) head = ExecutableRange(game, exeName, exe.get(), "audiohead", audio.HeadOrigin);
        if (needDict) dict = ExecutableRange(game, exeName, exe.get(), "audiodict", audio.DictOrigin);
    }
    // A header or dictionary neither beside the archive nor placed in an
    // executable may still be in one, where the scan looks for it.
    const auto notFound = [&](const std::string& name) {
        return TResult::Fail(name + ": not found beside " + audio.Files.ArchivePath +
                             ", nor does the game section place it in an executable (the scan of the executables "
                             "looks for it there)");
    };
    if (needHead && head.empty()) return notFound(audio.Files.HeadName);
    if (needDict && dict.empty()) return notFound(audio.Files.DictName);
    if (!audio.Files.DictPath.empty()) {
        dict = QUILL_TRY(ReadAudioFile(audio.Files.DictPath, 4096));
    }
    // A copy that is not the header or dictionary its keys say (another
    // release's positions) is refused before anything is decoded with it.
    const auto notCopied = [&](const TFileOrigin& origin, const std::string& what, const std::string& why) {
        return TResult::Fail(origin.Name + " copied from " + origin.Executable + " at position " +
                             std::to_string(origin.Position) + " (section " + origin.Section + ") is no " + what +
                             " of " + audio.Files.ArchiveName + ": " + why +
                             " (the scan of the executables looks for it there)");
    };
    if (audio.HeadOrigin.From == TOrigin::Executable)
        if (TStatus ok = CheckCopiedAudioHead(head, FileSize(audio.Files.ArchivePath)); !ok)
            return notCopied(audio.HeadOrigin, "audio header", ok.error());
    audio.DictBytes = dict;
    TAudioFiles files = audio.Files;
    files.DictPath.clear();  // read above
    audio.Archive = QUILL_TRY(LoadAudioArchive(files, head, dict));
    if (audio.DictOrigin.From == TOrigin::Executable)
        if (TStatus ok = CheckCopiedAudioDictionary(dict, audio.Archive.Head, audio.Archive.Data); !ok)
            return notCopied(audio.DictOrigin, "audio dictionary", ok.error());
    audio.Layout = GameAudioLayout(game, audio.Archive.ChunkCount());
    if (!audio.Layout) audio.Layout = DetectedAudioLayout(game, audio.Archive);
    return audio;
}
