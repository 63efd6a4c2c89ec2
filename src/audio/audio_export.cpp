#include "audio/audio_export.h"

#include "audio/music.h"
#include "audio/opl_rendering.h"
#include "audio/sounds.h"
#include "jobs/job_pool.h"
#include "names/audio_names.h"
#include "wav/wav.h"

namespace {

// A rendering written to its WAV file as it is made.
class TWavSink final : public TSampleSink {
public:
    explicit TWavSink(const std::string& path) : out_(path, kAudioRenderHz) {}
    void Append(std::span<const int16_t> samples) override { out_.Append(samples); }
    void Restart() override { out_.Restart(); }
    Status Commit() { return out_.Commit(); }

private:
    TWavStreamWriter out_;
};

template <class Render>
Status StreamToWav(const std::string& path, Render render) {
    TWavSink sink(path);
    render(sink);
    return sink.Commit();
}

}  // namespace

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
            // A sound of one step is stopped in the tick it starts: nothing to hear.
            if (sound->Steps.size() > 1) report.Add(StreamToWav(wav, [&](TSampleSink& sink) { RenderPcSound(*sound, sink); }));
            break;
        }
        case TAudioKind::AdLib: {
            auto sound = ParseAdLibSound(*bytes);
            if (!sound) return prefix + sound.error();
            if (!sound->Steps.empty()) report.Add(StreamToWav(wav, [&](TSampleSink& sink) { RenderAdLibSound(*sound, sink); }));
            break;
        }
        case TAudioKind::Music: {
            auto music = ParseMusic(*bytes, layout->MusicHz);
            if (!music) return prefix + music.error();
            if (music->Events.empty()) break;  // the shareware's placeholders of the full game's songs
            report.Add(WriteFileAtomic(dir + AudioChunkFileName(chunk, ImfExtension(layout->MusicHz)), ImfFileBytes(*music, AudioChunkFileName(chunk, ""),
                                                   std::string(layout->Game) + ", " + std::to_string(layout->MusicHz) + " Hz")));
            report.Add(StreamToWav(wav, [&](TSampleSink& sink) { RenderMusic(*music, layout->MusicHz, sink); }));
            break;
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return "";
}

uint64_t AudioChunkExportBytes(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    // Its bytes (the expanded chunk and its parse) and one rendering's
    // blocks: the samples go to the WAV file as they are made.
    auto bytes = archive.Expand(chunk);
    if (!bytes) return archive.Stored(chunk).size();
    const TAudioKind kind = ChunkKind(layout, chunk);
    const bool renders = kind == TAudioKind::PcSpeaker || kind == TAudioKind::AdLib || kind == TAudioKind::Music;
    return 3 * bytes->size() + (renders ? kOplRenderingBytes : 0);
}

// A chunk's work by what it renders (songs the longest), so that a pool
// starts the longest first and the run ends with the short ones.
uint64_t AudioChunkWork(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    auto bytes = archive.Expand(chunk);
    if (!bytes) return 0;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker:
            if (auto s = ParsePcSound(*bytes)) return uint64_t(SoundTickSample(int64_t(s->Steps.size())));
            break;
        case TAudioKind::AdLib:
            if (auto s = ParseAdLibSound(*bytes)) return MaxAdLibSoundSamples(s->Steps.size()) * 8;
            break;
        case TAudioKind::Music:
            if (auto m = ParseMusic(*bytes, layout->MusicHz))
                return WithRelease(m->Ticks() * kAudioRenderHz / uint64_t(layout->MusicHz)) * 8;
            break;
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    return bytes->size();
}

std::vector<std::string> ExportAudio(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir, WriteReport& report, unsigned jobs) {
    const auto count = static_cast<size_t>(archive.ChunkCount());
    std::vector<std::string> perChunk(count);
    std::vector<uint64_t> work(count);
    for (size_t c = 0; c < count; ++c) work[c] = AudioChunkWork(archive, layout, static_cast<int32_t>(c));
    RunJobs(
        count, jobs,
        [&](size_t c) { perChunk[c] = ExportAudioChunk(archive, layout, static_cast<int32_t>(c), dir, report); },
        {}, work);
    std::vector<std::string> messages;
    for (std::string& m : perChunk)
        if (!m.empty()) messages.push_back(std::move(m));
    return messages;
}
