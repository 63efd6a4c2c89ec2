#include "audio/audio_export.h"

#include "audio/music.h"
#include "audio/sounds.h"
#include "names/audio_names.h"
#include "wav/wav.h"

Status SaveRenderingWAV(const std::vector<int16_t>& samples, const std::string& path) {
    AudioSample sample(static_cast<int32_t>(samples.size()), kAudioRenderHz, SF_MONO16LE);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<uint16_t>(samples[i]);
        sample.Samples[2 * i] = static_cast<uint8_t>(v);
        sample.Samples[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return SaveAudioSampleWAVFile(sample, path);
}

std::string ExportAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk,
                             const std::string& dir, WriteReport& report) {
    if (archive.Stored(chunk).empty()) return "";
    auto bytes = archive.Expand(chunk);
    if (!bytes) {
        report.Skipped(chunk);
        return bytes.error();
    }
    report.Add(WriteFileAtomic(dir + AudioChunkFileName(chunk, ".BIN"), *bytes));
    const std::string wav = dir + AudioChunkFileName(chunk, ".WAV");
    const std::string prefix = "chunk " + std::to_string(chunk) + ": ";
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker: {
            auto sound = ParsePcSound(*bytes);
            if (!sound) return prefix + sound.error();
            if (!sound->Steps.empty()) report.Add(SaveRenderingWAV(RenderPcSound(*sound), wav));
            break;
        }
        case TAudioKind::AdLib: {
            auto sound = ParseAdLibSound(*bytes);
            if (!sound) return prefix + sound.error();
            if (!sound->Steps.empty()) report.Add(SaveRenderingWAV(RenderAdLibSound(*sound), wav));
            break;
        }
        case TAudioKind::Music: {
            auto music = ParseMusic(*bytes, layout->MusicHz);
            if (!music) return prefix + music.error();
            if (music->Events.empty()) break;  // the shareware's placeholders of the full game's songs
            report.Add(WriteFileAtomic(dir + AudioChunkFileName(chunk, ImfExtension(layout->MusicHz)), ImfFileBytes(*music, AudioChunkFileName(chunk, ""),
                                                   std::string(layout->Game) + ", " + std::to_string(layout->MusicHz) + " Hz")));
            // Written as it is rendered: a song whole is tens of megabytes.
            const uint64_t samples = MusicSamples(*music, layout->MusicHz);
            if (samples > UINT32_MAX / 2) return prefix + "the song is too long for a WAV file";
            TWavBlockWriter out(wav, kAudioRenderHz, static_cast<uint32_t>(samples));
            RenderMusicBlocks(*music, layout->MusicHz, [&out](std::span<const int16_t> block) { out.Write(block); });
            report.Add(out.Commit());
            break;
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return "";
}

uint64_t AudioChunkExportBytes(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    auto bytes = archive.Expand(chunk);
    if (!bytes) return archive.Stored(chunk).size();
    uint64_t samples = 0;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker:
            if (auto s = ParsePcSound(*bytes)) samples = s->Steps.size() * uint64_t(SamplesPerSoundStep());
            break;
        case TAudioKind::AdLib:
            if (auto s = ParseAdLibSound(*bytes)) samples = s->Steps.size() * uint64_t(SamplesPerSoundStep());
            break;
        case TAudioKind::Music:
            // A block of the rendering at a time, as samples and as bytes.
            return bytes->size() + kMusicBlockSamples * 4;
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    // The samples, and the WAV file's bytes beside them.
    return bytes->size() + samples * 4;
}

std::vector<std::string> ExportAudio(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir, WriteReport& report) {
    std::vector<std::string> messages;
    for (int32_t chunk = 0; chunk < archive.ChunkCount(); ++chunk)
        if (std::string m = ExportAudioChunk(archive, layout, chunk, dir, report); !m.empty()) messages.push_back(m);
    return messages;
}
