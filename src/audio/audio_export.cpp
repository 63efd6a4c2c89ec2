/*
 * Turns the chunks of an audio archive into files: raw bytes, songs with a title, and rendered WAV
 * files. RenderChunk picks the parser and renderer by the chunk's kind and feeds a sample sink,
 * which is memory for ChunkRendering and a file for the export, so both get the same samples.
 * ExportAudio first estimates the work of each chunk, then runs the exports on a job pool, and
 * writes the manifest once they are done.
 */
#include "audio/audio_export.h"

#include "audio/audio_manifest.h"
#include "audio/music.h"
#include "audio/opl_rendering.h"
#include "audio/sounds.h"
#include "jobs/job_pool.h"
#include "names/audio_names.h"
#include "wav/wav.h"

namespace {

// A rendering written to its WAV file as it is made; the file is created
// with the first samples (or by Commit, for a rendering of none).
class TWavSink final : public TSampleSink {
public:
    explicit TWavSink(std::string path) : path_(std::move(path)) {}
    void Append(std::span<const int16_t> samples) override { Out().Append(samples); }
    void Restart() override { Out().Restart(); }
    TStatus Commit() { return Out().Commit(); }

private:
    // The writer is made on first use, so a chunk that turns out to have nothing to play, or fails
    // to parse, leaves no WAV file behind.
    TWavStreamWriter& Out() {
        if (!out_) out_.emplace(path_, kAudioRenderHz);
        return *out_;
    }
    std::string path_;
    std::optional<TWavStreamWriter> out_;
};

}  // namespace

TStatus SaveRenderingWAV(const std::vector<int16_t>& samples, const std::string& path) {
    TWavStreamWriter out(path, kAudioRenderHz);
    out.Append(samples);
    return out.Commit();
}

// The parse and the test for an empty sound or song come before the first sample, so the sink is
// untouched when the result is false or a parse failure.
TOutcome<bool> RenderChunk(const std::optional<TAudioLayout>& layout, int32_t chunk, std::span<const uint8_t> bytes,
                           TSampleSink& sink) {
    using TR = TOutcome<bool>;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker: {
            auto sound = ParsePcSound(bytes);
            if (!sound) return TR::Fail(sound.error());
            // A sound of one step is stopped in the tick it starts: nothing to hear.
            if (sound->Steps.size() <= 1) break;
            RenderPcSound(*sound, sink);
            return true;
        }
        case TAudioKind::AdLib: {
            auto sound = ParseAdLibSound(bytes);
            if (!sound) return TR::Fail(sound.error());
            if (sound->Steps.empty()) break;
            RenderAdLibSound(*sound, sink);
            return true;
        }
        case TAudioKind::Music: {
            // The layout is used without a test, which relies on ChunkKind answering Music only
            // when there is a layout.
            auto music = ParseMusic(bytes, layout->MusicHz);
            if (!music) return TR::Fail(music.error());
            if (music->Events.empty()) break;  // the shareware's placeholders of the full game's songs
            RenderMusic(*music, layout->MusicHz, sink);
            return true;
        }
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    // Reached by the kinds that have no renderer and by the sounds and songs that left the switch
    // as empty.
    return false;
}

TOutcome<std::optional<std::vector<int16_t>>> ChunkRendering(const std::optional<TAudioLayout>& layout, int32_t chunk,
                                                             std::span<const uint8_t> bytes) {
    using TR = TOutcome<std::optional<std::vector<int16_t>>>;
    TSampleVector samples;
    const TOutcome<bool> rendered = RenderChunk(layout, chunk, bytes, samples);
    if (!rendered) return TR::Fail(rendered.error());
    // No vector at all means the chunk has no rendering, which a caller can tell from a rendering
    // of zero samples.
    if (!*rendered) return std::optional<std::vector<int16_t>>{};
    return std::optional<std::vector<int16_t>>(std::move(samples.Samples));
}

TStatus ExportAudioChunk(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk,
                         const std::string& dir, TWriteReport& report) {
    const TAudioChunkPlan plan = PlanAudioChunk(archive, layout, chunk);
    if (!plan.Expanded) {
        report.Skipped(chunk);
        return TStatus::Fail(plan.Problem);
    }
    // A chunk that expands but cannot be played keeps its problem for the return value, while the
    // files still in its plan are written.
    const TStatus played = plan.Problem.empty() ? TStatus::Ok() : TStatus::Fail(plan.Problem);
    if (plan.Files.empty()) return played;
    // Used below without a test: the plan has already reported that this chunk expands, and the
    // archive does not change in between.
    const auto bytes = archive.Expand(chunk);
    for (TAudioFileKind file : plan.Files) {
        const std::string path = dir + plan.FileName(file);
        switch (file) {
            case TAudioFileKind::Bin: report.Add(WriteFileAtomic(path, *bytes)); break;
            case TAudioFileKind::Imf:
            case TAudioFileKind::Wlf: {
                const std::string title = plan.Name.empty() ? AudioChunkFileName(chunk, "") : plan.Name;
                // The parsed song is used without a test, so the plan must list an IMF or WLF file
                // only for music that parses at the layout's rate.
                report.Add(WriteFileAtomic(
                    path, ImfFileBytes(*ParseMusic(*bytes, layout->MusicHz), title,
                                       std::string(layout->Game) + ", " + std::to_string(layout->MusicHz) + " Hz")));
                break;
            }
            case TAudioFileKind::Wav: {
                TWavSink wav(path);
                // Commit creates the file even for a rendering without samples, so it is called
                // only after RenderChunk has returned true.
                if (auto rendered = RenderChunk(layout, chunk, *bytes, wav); rendered && *rendered)
                    report.Add(wav.Commit());
                break;
            }
        }
    }
    return played;
}

uint64_t AudioChunkExportBytes(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    // Its bytes (the expanded chunk and its parse) and one rendering's
    // blocks: the samples go to the WAV file as they are made.
    auto bytes = archive.Expand(chunk);
    if (!bytes) return archive.Stored(chunk).size();
    const TAudioKind kind = ChunkKind(layout, chunk);
    const bool renders = kind == TAudioKind::PcSpeaker || kind == TAudioKind::AdLib || kind == TAudioKind::Music;
    // For example, 10000 bytes of content count as 30000, plus the rendering's blocks if the kind
    // is one that is rendered.
    return 3 * bytes->size() + (renders ? kOplRenderingBytes : 0);
}

// A chunk's work by what it renders (songs the longest), so that a pool
// starts the longest first and the run ends with the short ones.
uint64_t AudioChunkWork(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout, int32_t chunk) {
    // This expands the chunk, and parses it if it is a sound or song, just to size the job. A
    // chunk that cannot be expanded weighs nothing, since its export ends at once.
    auto bytes = archive.Expand(chunk);
    if (!bytes) return 0;
    switch (ChunkKind(layout, chunk)) {
        case TAudioKind::PcSpeaker:
            if (auto s = ParsePcSound(*bytes)) return uint64_t(SoundTickSample(int64_t(s->Steps.size())));
            break;
        case TAudioKind::AdLib:
            // An AdLib or music sample weighs eight times a PC speaker sample: 1000 samples count
            // as 8000 here and as 1000 above.
            if (auto s = ParseAdLibSound(*bytes)) return MaxAdLibSoundSamples(s->Steps.size()) * 8;
            break;
        case TAudioKind::Music:
            // Ticks become samples by multiplying before dividing, which keeps the precision: 1400
            // ticks at 700 Hz are 88200 samples at 44100 Hz, before WithRelease.
            if (auto m = ParseMusic(*bytes, layout->MusicHz))
                return WithRelease(m->Ticks() * kAudioRenderHz / uint64_t(layout->MusicHz)) * 8;
            break;
        case TAudioKind::Digitised:
        case TAudioKind::Unknown: break;
    }
    // Chunks without a renderer, and those that fail to parse, only have their bytes written, so
    // the byte count is their weight.
    return bytes->size();
}

std::vector<std::string> ExportAudio(const TAudioArchive& archive, const std::optional<TAudioLayout>& layout,
                                     const std::string& dir, TWriteReport& report, unsigned jobs) {
    const auto count = static_cast<size_t>(archive.ChunkCount());
    // Sized before the jobs start: each job writes only its own element, so the statuses need no
    // lock and stay in chunk order whichever thread ends first. The report, in contrast, is shared
    // by the jobs.
    std::vector<TStatus> perChunk(count);
    std::vector<uint64_t> work(count);
    for (size_t c = 0; c < count; ++c) work[c] = AudioChunkWork(archive, layout, static_cast<int32_t>(c));
    RunJobs(
        count, jobs,
        [&](size_t c) { perChunk[c] = ExportAudioChunk(archive, layout, static_cast<int32_t>(c), dir, report); }, {},
        work);
    std::vector<std::string> messages;
    for (const TStatus& exported : perChunk)
        if (!exported) messages.push_back(exported.error());
    report.Add(WriteAudioManifest(archive, layout, dir));
    return messages;
}
