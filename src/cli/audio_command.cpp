// audio: every chunk of the game's audio archive as its bytes, with WAV
// renderings of its sounds and songs and the songs as IMF files; the sounds
// and songs without anything to play named, then a summary line.
#include <chrono>
#include <vector>

#include "audio/audio_export.h"
#include "audio/audio_summary.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/summary_line.h"
#include "game/game_audio.h"
#include "jobs/job_pool.h"

namespace {

// The sounds or songs of a kind that hold bytes but nothing to play, in one
// line, so that a missing WAV file is explained: "Chunk 7: a PC speaker
// sound of no length, its BIN file alone", "Chunks 26 and 27: PC speaker
// sounds of no length, their BIN files alone", "Chunks 262, 265 and 287: ...".
void PrintEmptyChunks(const TGameAudio& audio, std::ostream& out) {
    struct TKindText {
        TAudioKind kind;
        const char *One, *Many;
    };
    const TKindText kinds[] = {
        {TAudioKind::PcSpeaker, "a PC speaker sound of no length", "PC speaker sounds of no length"},
        {TAudioKind::AdLib, "an AdLib sound of no length", "AdLib sounds of no length"},
        {TAudioKind::Music, "a stand-in of a song, without events", "stand-ins of songs, without events"},
    };
    for (const TKindText& k : kinds) {
        std::vector<int32_t> chunks;
        for (int32_t chunk = 0; chunk < audio.Archive.ChunkCount(); ++chunk)
            if (ChunkKind(audio.Layout, chunk) == k.kind && audio.Archive.Head.HasData(chunk) &&
                AudioChunkContent(audio.Archive, audio.Layout, chunk) == TAudioContent::Empty)
                chunks.push_back(chunk);
        if (chunks.empty()) continue;
        out << (chunks.size() == 1 ? "Chunk " : "Chunks ");
        for (size_t i = 0; i < chunks.size(); ++i)
            out << (i == 0 ? "" : i + 1 == chunks.size() ? " and " : ", ") << chunks[i];
        out << ": " << (chunks.size() == 1 ? k.One : k.Many)
            << (chunks.size() == 1 ? ", its BIN file alone\n" : ", their BIN files alone\n");
    }
}

}  // namespace

// A chunk that cannot be expanded or a sound that cannot be played is named
// (its BIN file is still written when it could be expanded); either, or a
// file not written, makes the run a failure.
int RunAudioCommand(TBatchRun& run) {
    const auto start = std::chrono::steady_clock::now();
    auto audio = LoadGameAudio(run.Game);
    if (!audio) {
        run.Err << kProgram << " audio: " << audio.error() << "\n";
        return 1;
    }
    if (!audio->Layout)
        run.Err << kProgram << " audio: no game known to quillmap has " << audio->Archive.ChunkCount()
                << " audio chunks, nor do the chunks show which kind each is; every chunk is written as it is, none "
                   "rendered\n";
    if (run.Options.Progress) run.Err << "Exporting audio into " << run.Dir << " ..." << std::flush;
    TWriteReport report;
    const unsigned jobs = run.Line.Jobs ? run.Line.Jobs : TJobPool::DefaultWorkers();
    const auto messages = ExportAudio(audio->Archive, audio->Layout, run.Dir, report, jobs);
    if (run.Options.Progress) run.Err << " done.\n" << std::flush;
    for (const std::string& m : messages) run.Err << kProgram << " audio: " << m << "\n";
    PrintUnwritten(run, report, std::string(kProgram) + ": ");
    if (!report.Unwritten().empty())
        run.Err << kProgram << ": " << report.UnwrittenSummary() << ", " << report.Written() << " written\n";
    PrintEmptyChunks(*audio, run.Out);
    const auto counts = CountAudioKinds(audio->Archive, audio->Layout);
    const auto with = [&](TAudioKind k) { return size_t(counts[static_cast<size_t>(k)].WithData); };
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    // Each chunk that could not be expanded or played, and each file not written.
    run.Out << "Exported " << Counted(with(TAudioKind::PcSpeaker) + with(TAudioKind::AdLib), "sound", "sounds")
            << " and " << Counted(with(TAudioKind::Music), "song", "songs")
            << WrittenFailuresSeconds(report.Written(), messages.size() + report.Unwritten().size(), taken.count())
            << std::flush;
    return report.Ok() && messages.empty() ? 0 : 1;
}
