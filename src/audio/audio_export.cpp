#include "audio/audio_export.h"

#include "audio/audio_manifest.h"
#include "audio/music.h"
#include "audio/opl_rendering.h"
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

Outcome<std::optional<std::vector<int16_t>>> ChunkRendering(const std::optional<TAudioLayout>& layout, int32_t chunk,
                                                            std::span<const uint8_t> bytes) {
    using R = Outcome<std::optional<std::vector<int16_t>>>;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker: {
            auto sound = ParsePcSound(bytes);
            if (!sound) return R::Fail(sound.error());
            // A sound of one step is stopped in the tick it starts: nothing to hear.
            if (sound->Steps.size() <= 1) break;
            return std::optional<std::vector<int16_t>>(RenderPcSound(*sound));
        }
        case TAudioKind::AdLib: {
            auto sound = ParseAdLibSound(bytes);
            if (!sound) return R::Fail(sound.error());
            if (sound->Steps.empty()) break;
            return std::optional<std::vector<int16_t>>(RenderAdLibSound(*sound));
        }
        case TAudioKind::Music: {
            auto music = ParseMusic(bytes, layout->MusicHz);
            if (!music) return R::Fail(music.error());
            if (music->Events.empty()) break;  // the shareware's placeholders of the full game's songs
            return std::optional<std::vector<int16_t>>(RenderMusic(*music, layout->MusicHz));
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return std::optional<std::vector<int16_t>>{};
}

Status ExportAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk,
                        const std::string& dir, WriteReport& report) {
    const TAudioChunkPlan plan = PlanAudioChunk(archive, layout, chunk);
    if (!plan.Expanded) {
        report.Skipped(chunk);
        return Status::Fail(plan.Problem);
    }
    const Status played = plan.Problem.empty() ? Status::Ok() : Status::Fail(plan.Problem);
    if (plan.Files.empty()) return played;
    const auto bytes = archive.Expand(chunk);
    for (TAudioFileKind file : plan.Files) {
        const std::string path = dir + plan.FileName(file);
        switch (file) {
            case TAudioFileKind::Bin: report.Add(WriteFileAtomic(path, *bytes)); break;
            case TAudioFileKind::Imf:
            case TAudioFileKind::Wlf: {
                const std::string title = plan.Name.empty() ? AudioChunkFileName(chunk, "") : plan.Name;
                report.Add(WriteFileAtomic(path, ImfFileBytes(*ParseMusic(*bytes, layout->MusicHz), title,
                                                              std::string(layout->Game) + ", " +
                                                                  std::to_string(layout->MusicHz) + " Hz")));
                break;
            }
            case TAudioFileKind::Wav:
                if (auto rendering = ChunkRendering(layout, chunk, *bytes); rendering && *rendering)
                    report.Add(SaveRenderingWAV(**rendering, path));
                break;
        }
    }
    return played;
}

uint64_t AudioChunkExportBytes(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    auto bytes = archive.Expand(chunk);
    if (!bytes) return archive.Stored(chunk).size();
    uint64_t samples = 0;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker:
            if (auto s = ParsePcSound(*bytes)) samples = uint64_t(SoundTickSample(int64_t(s->Steps.size())));
            break;
        case TAudioKind::AdLib:
            if (auto s = ParseAdLibSound(*bytes)) samples = MaxAdLibSoundSamples(s->Steps.size());
            break;
        case TAudioKind::Music:
            if (auto m = ParseMusic(*bytes, layout->MusicHz))
                samples = WithRelease(m->Ticks() * kAudioRenderHz / uint64_t(layout->MusicHz));
            break;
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
        if (const Status exported = ExportAudioChunk(archive, layout, chunk, dir, report); !exported)
            messages.push_back(exported.error());
    report.Add(WriteAudioManifest(archive, layout, dir));
    return messages;
}
