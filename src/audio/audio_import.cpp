#include "audio/audio_import.h"

#include <cctype>
#include <optional>

#include "audio/audio_export.h"
#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/sounds.h"
#include "names/audio_names.h"
#include "platform/fs.h"

namespace {

// The chunk number of a name "CHUNK n.EXT" whose extension is one the import
// reads; nullopt for every other name.
std::optional<int64_t> ChunkNumberOf(const std::string& name) {
    const std::string upper = UpperCase(name);
    if (upper.rfind("CHUNK ", 0) != 0) return std::nullopt;
    const size_t dot = upper.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string ext = upper.substr(dot);
    if (ext != ".BIN" && ext != ".IMF" && ext != ".WLF") return std::nullopt;
    const std::string digits = upper.substr(6, dot - 6);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoll(digits);
}

// Whether new content can stand in the chunk: sounds and songs must play.
Status CheckContent(const std::optional<TAudioLayout>& layout, int32_t chunk, const std::vector<uint8_t>& bytes) {
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker:
            QUILL_TRY(ParsePcSound(bytes));
            break;
        case TAudioKind::AdLib: {
            const TAdLibSound s = QUILL_TRY(ParseAdLibSound(bytes));
            // The instrument's sustain bytes, modulator's and carrier's.
            if (s.Instrument[6] == 0 && s.Instrument[7] == 0)
                return Status::Fail("the sound's instrument has both sustain bytes 0, and the game quits with "
                                    "\"Bad instrument\" when it plays such a sound (SDL_ALPlaySound in ID_SD.C of the "
                                    "Catacomb 3-D and Wolfenstein 3-D sources); give the modulator or the carrier a "
                                    "sustain");
            break;
        }
        case TAudioKind::Music: {
            const TMusic m = QUILL_TRY(ParseMusic(bytes, layout->MusicHz));
            if (m.EventBytes.size() % 4 != 0)
                return Status::Fail("the song's length of " + std::to_string(m.EventBytes.size()) +
                                    " bytes is no multiple of 4, and the game's sequencer counts a song's length down "
                                    "by 4 bytes an event until it is exactly 0 (sqHackLen -= 4 in ID_SD.C of the "
                                    "Catacomb 3-D and Wolfenstein 3-D sources), so it would play on past the song's "
                                    "end; a song is whole 4-byte events");
            break;
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return Status::Ok();
}

}  // namespace

bool AudioImportReadsWav(TAudioKind) { return false; }

Outcome<TAudioEdits> ReadAudioEdits(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                    const std::string& dir) {
    using Result = Outcome<TAudioEdits>;
    const auto names = ListDirectory(dir);
    if (!names) return Result::Fail(dir + ": cannot be listed");
    for (const std::string& name : *names)
        if (auto n = ChunkNumberOf(name); n && *n >= archive.ChunkCount())
            return Result::Fail(dir + name + ": the audio archive has no chunk " + std::to_string(*n) + " (it has " +
                                std::to_string(archive.ChunkCount()) + ")");

    TAudioEdits edits;
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk) {
        const std::string bin = FindFileNoCase(dir, AudioChunkFileName(chunk, ".BIN"));
        const bool music = ChunkKind(layout, chunk) == TAudioKind::Music;
        const std::string imf = music ? FindFileNoCase(dir, AudioChunkFileName(chunk, ImfExtension(layout->MusicHz))) : "";
        if (bin.empty() && imf.empty()) continue;
        auto original = archive.Expand(chunk);
        std::optional<std::vector<uint8_t>> fromBin, fromImf;
        if (!bin.empty()) {
            std::vector<uint8_t> bytes = QUILL_TRY(ReadAudioFile(bin, kMaxAudioChunkBytes));
            if (!original || bytes != *original) {
                if (auto s = CheckContent(layout, chunk, bytes); !s) return Result::Fail(bin + ": " + s.error());
                fromBin = std::move(bytes);
            }
        }
        if (!imf.empty()) {
            const std::vector<uint8_t> file = QUILL_TRY(ReadAudioFile(imf, kMaxAudioChunkBytes));
            auto events = ReadImfEvents(file);
            if (!events) return Result::Fail(imf + ": " + events.error());
            std::optional<TMusic> was;
            if (original)
                if (auto m = ParseMusic(*original, layout->MusicHz)) was = std::move(*m);
            if (!was || *events != was->EventBytes) {
                auto chunkBytes = MusicChunk(*events, was ? std::span<const uint8_t>(was->Trailer)
                                                          : std::span<const uint8_t>());
                if (!chunkBytes) return Result::Fail(imf + ": " + chunkBytes.error());
                if (auto s = CheckContent(layout, chunk, *chunkBytes); !s) return Result::Fail(imf + ": " + s.error());
                fromImf = std::move(*chunkBytes);
            }
        }
        if (fromBin && fromImf && *fromBin != *fromImf)
            return Result::Fail(bin + " and " + imf + " were both changed, differently: keep one of the two edits");
        if (fromBin) {
            edits.Chunks[chunk] = std::move(*fromBin);
            edits.Changed.push_back(bin);
        } else if (fromImf) {
            edits.Chunks[chunk] = std::move(*fromImf);
            edits.Changed.push_back(imf);
        }
    }
    return edits;
}
