// all: every game of the map files and folders given, converted at once into
// OUTDIR/<game folder>/: levels/ (the levels command's images), graphics/
// (the graphics command's export), audio/ (the audio command's, for a game
// with an audio archive), json/, tmx/ and info.json. Each game is
// opened once; the work of all games goes to one pool of workers, the
// largest items first, with the memory of the items in flight bounded.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "audio/audio_export.h"
#include "audio/audio_manifest.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "game/game_search.h"
#include "cli/summary_line.h"
#include "game/game_audio.h"
#include "game/loaded_game.h"
#include "jobs/job_pool.h"
#include "names/edit_folder_names.h"
#include "platform/dialogs.h"
#include "roundtrip/level_formats.h"
#include "platform/fs.h"
#include "scene/level_layers.h"
#include "tiled/tiled_map.h"
#include "tiled/tileset_description.h"
#include "tiled/tileset_files.h"

namespace {

// The items in flight hold at most about this many bytes (a level image
// job holds one band of its picture and its zlib stream, an audio chunk its
// bytes and one rendering's blocks), so that with the
// game's own data a run stays under 64 MB whatever the number of workers. An
// item larger than this runs alone.
constexpr uint64_t kMaxBytesInFlight = uint64_t{40} << 20;

// What an item of each kind holds while it runs: a level image by its band
// (scene/level_layers.h), its text files by the level's cells.
uint64_t LevelTextBytes(const TLevel& m) { return uint64_t{m.Width} * m.Height * 24; }

// The progress line: items done of the items known so far (the pool's
// submitted jobs, which grow as games are opened and their graphics decoded,
// and which the finished count never passes), and the game being worked on:
// the one being opened, then the game of each item as it ends (the pool's
// tag of an item is its game's number).
class TAllProgress {
public:
    TAllProgress(std::ostream& err, bool on, std::vector<std::string> games)
        : err_(err), on_(on), games_(std::move(games)) {}
    void Game(size_t game, size_t total) {
        std::lock_guard lock(mutex_);
        game_ = games_.at(game);
        total_ = std::max(total_, total);
        ShowLocked();
    }
    void Done(size_t done, size_t total, size_t game) {
        std::lock_guard lock(mutex_);
        done_ = done;
        total_ = std::max(total_, total);
        if (game < games_.size()) game_ = games_[game];
        ShowLocked();
    }
    void End() {
        std::lock_guard lock(mutex_);
        EndLocked();
    }
    // A whole line of text, below the progress line (which comes back with
    // the next count).
    void Message(const std::string& line) {
        std::lock_guard lock(mutex_);
        EndLocked();
        err_ << line << std::flush;
    }

private:
    void EndLocked() {
        if (on_ && shown_) err_ << "\n" << std::flush;
        shown_ = false;
    }
    void ShowLocked() {
        if (!on_) return;
        // Back to the line's start, and the rest of the line cleared, so that
        // a shorter name leaves nothing of a longer one behind.
        err_ << "\r" << done_ << "/" << total_ << " items, " << game_ << "\x1b[K" << std::flush;
        shown_ = true;
    }
    std::ostream& err_;
    bool on_;
    const std::vector<std::string> games_;  // the output folder names, by game number
    std::mutex mutex_;
    size_t total_ = 0;
    size_t done_ = 0;
    std::string game_;
    bool shown_ = false;
};

// The messages of one game: every line goes out whole, after the game's
// name, below the progress line.
class TGameLines : public std::streambuf {
public:
    TGameLines(TAllProgress& progress, std::string prefix) : progress_(progress), prefix_(std::move(prefix)) {}
    ~TGameLines() override { Flush(); }
    void Flush() {
        if (!line_.empty()) progress_.Message(prefix_ + line_ + "\n");
        line_.clear();
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c == '\n') {
            progress_.Message(prefix_ + line_ + "\n");
            line_.clear();
        } else {
            line_ += static_cast<char>(c);
        }
        return c;
    }

private:
    TAllProgress& progress_;
    std::string prefix_;
    std::string line_;
};

// One game in the run: its loaded data stays alive while any of its items
// still runs (each item holds it).
struct TGameWork {
    TGameWork(const std::string& name, TAllProgress& progress)
        : Name(name), Lines(progress, name + ": "), Err(&Lines), Dialogs(std::make_shared<TBatchDialogs>(Err)) {}
    std::string Name;  // the output folder's name
    TGameLines Lines;
    std::ostream Err;                        // the game's messages, each line after its name
    std::shared_ptr<TBatchDialogs> Dialogs;  // on Err
    std::unique_ptr<TBatchRun> Run;
    TCommandLine Line;
    // Each level decoded once (in run.Decoded); its items and info.json share it.
    std::vector<TDecodedLevel> Levels;
    size_t LevelsLeftOut = 0;                // damaged, reported and skipped
    std::optional<TTiledTilesets> Tilesets;  // none when they could not be written
    TWriteReport GraphicsReport, TilesetFiles, InfoFile;
    std::optional<TGameAudio> Audio;
    TWriteReport AudioReport;
    std::vector<TStatus> AudioMessages;  // per chunk, each written by the chunk's item
    // Per level: the outcome of its image, JSON and TMX files.
    std::vector<TWriteReport> LevelFiles;
};

// The JSON of the info command, as one file, from the levels the game's
// items use (decoded once, their messages already printed).
TStatus WriteInfoJson(TBatchRun& game, const std::string& path) {
    TCommandLine line;
    line.Json = true;
    std::ostringstream json;
    TBatchRun info{line, json, game.Err, game.Options, game.Dialogs, game.Game, {}, ""};
    info.Decoded = game.Decoded;
    RunInfoCommand(info);
    return WriteText(path, json.str());
}

// Opens one game and queues its items; the reason, for the game's lines,
// when the game could not be opened or its folders not be made.
TStatus StartGame(TBatchRun& top, const std::string& mapFile, TGameWork& work, TJobPool& pool,
                  const std::string& outDir, bool& failed) {
    const std::string dir = outDir + work.Name + "/";
    work.Line.Command = top.Line.Command;
    work.Line.Jobs = top.Line.Jobs;
    work.Line.NoScan = top.Line.NoScan;
    work.Run.reset(new TBatchRun{work.Line, top.Out, work.Err, top.Options, *work.Dialogs, {}, {}, dir + "levels/"});
    TBatchRun& run = *work.Run;
    if (const TStatus opened = OpenGame(mapFile, run); !opened)
        return TStatus::Fail(std::string(kProgram) + ": " + opened.error());
    QUILL_TRY(LoadSceneGraphics(run.Game, run.Graphics));
    std::vector<std::string> folders{"levels", kGraphicsEditFolder};
    for (const TLevelFormat& format : LevelFormats()) folders.push_back(format.Folder);
    for (const std::string& sub : folders) QUILL_TRY(CreateDirectories(dir + sub));
    // The audio, one item per chunk, as the audio command writes it, queued
    // first: its songs are the longest items of a game, and the workers
    // start them while the rest is decoded here.
    std::vector<TJob> jobs;
    if (FindGameAudioFiles(run.Game).HasArchive()) {
        auto audio = LoadGameAudio(run.Game);
        const std::string audioDir = dir + kAudioEditFolder + "/";
        if (!audio) {
            work.Err << "audio: " << audio.error() << "\n";
            failed = true;
        } else if (const TStatus made = CreateDirectories(audioDir); !made) {
            work.Err << made.error() << "\n";
            failed = true;
        } else {
            work.Audio = std::move(*audio);
            const TAudioArchive& archive = work.Audio->Archive;
            work.AudioMessages.assign(static_cast<size_t>(archive.ChunkCount()), TStatus::Ok());
            for (int32_t c = 0; c < archive.ChunkCount(); ++c)
                jobs.push_back({AudioChunkExportBytes(archive, work.Audio->Layout, c), [&work, c, audioDir] {
                                    work.AudioMessages[static_cast<size_t>(c)] = ExportAudioChunk(
                                        work.Audio->Archive, work.Audio->Layout, c, audioDir, work.AudioReport);
                                }});
            jobs.push_back({0, [&work, audioDir] {
                                work.AudioReport.Add(
                                    WriteAudioManifest(work.Audio->Archive, work.Audio->Layout, audioDir));
                            }});
            pool.SubmitAll(std::move(jobs));
        }
    }

    // The level items as sets, so that they run largest first among
    // everything queued; each holds the game until it ends. The images and
    // the JSON first, so that the workers start while the tilesets, the
    // graphics and info.json are made here.
    TDecodedLevels decoded = DecodeLevels(run);
    if (!decoded.LeftOut.empty()) failed = true;
    work.Levels = std::move(decoded.Levels);
    size_t usable = 0;
    for (int n = 0; n < 100; ++n) usable += UsableLevel(*run.Game.Maphead, n) ? 1 : 0;
    work.LevelsLeftOut = usable - work.Levels.size();
    work.LevelFiles = std::vector<TWriteReport>(work.Levels.size());
    const std::string tmxDir = dir + LevelFormatOf(TLevelFileKind::Tmx).Folder + "/";
    // One level's file of a format, written by a worker.
    auto levelFileJob = [&work, dir](size_t i, const TLevelFormat* format) {
        return TJob{
            LevelTextBytes(*work.Levels[i].Map), [&work, i, format, dir] {
                const TDecodedLevel& l = work.Levels[i];
                const TLevelWriteContext context{work.Run->Game, work.Run->Graphics,
                                                 work.Tilesets ? &*work.Tilesets : nullptr};
                work.LevelFiles[i].Add(WriteText(dir + format->Folder + "/" + LevelFileName(l.Number, format->Kind),
                                                 format->Write(context, l.Number, *l.Map)));
            }};
    };
    jobs.clear();
    for (size_t i = 0; i < work.Levels.size(); ++i) {
        const TDecodedLevel& level = work.Levels[i];
        jobs.push_back({LevelBandBytes(*level.Map, true),
                        [&work, i] { WriteLevelImages(*work.Run, work.Levels[i], work.LevelFiles[i]); }});
        for (const TLevelFormat& format : LevelFormats())
            if (!format.NeedsTilesets) jobs.push_back(levelFileJob(i, &format));
    }
    pool.SubmitAll(std::move(jobs));

    // The Tiled tilesets' pictures are compressed by a worker while the
    // graphics are decoded here; the maps that use them are queued once
    // they are written (none when they could not be).
    const TTilesetDescription description = DescribeTilesets(run.Game, run.Graphics);
    work.Tilesets = description.Sets;
    auto tilesets = std::make_shared<std::promise<TStatus>>();
    std::future<TStatus> tilesetsWritten = tilesets->get_future();
    const uint64_t tilesetBytes =
        static_cast<uint64_t>(std::max(0, description.Sets.UnmaskedCount) + std::max(0, description.Sets.MaskedCount)) *
            256 * 2 +
        (uint64_t{1} << 20);
    jobs.clear();
    jobs.push_back(
        {tilesetBytes, [&work, description, tmxDir, tilesets] {
             try {
                 tilesets->set_value(WriteTilesets(description, work.Run->Graphics, work.Run->Game.TileInfo.get(),
                                                   tmxDir, work.TilesetFiles));
             } catch (const std::exception& e) {
                 tilesets->set_value(TStatus::Fail(std::string("the tilesets could not be written: ") + e.what()));
             }
         }});
    pool.SubmitAll(std::move(jobs));

    // The graphics: decoded here, in order (their messages keep it), while
    // the workers write the levels; their files go to the same pool.
    ExportGameGraphics(run.Game, run.Graphics, dir + kGraphicsEditFolder + "/", pool, work.GraphicsReport);

    const TStatus written = tilesetsWritten.get();
    PrintUnwritten(run, work.TilesetFiles, "");
    if (!written) {
        work.Err << written.error() << "\n";
        work.Tilesets.reset();
        failed = true;
    } else {
        jobs.clear();
        for (size_t i = 0; i < work.Levels.size(); ++i)
            for (const TLevelFormat& format : LevelFormats())
                if (format.NeedsTilesets) jobs.push_back(levelFileJob(i, &format));
        pool.SubmitAll(std::move(jobs));
    }

    work.InfoFile.Add(WriteInfoJson(run, dir + "info.json"));
    if (PrintUnwritten(run, work.InfoFile, "")) failed = true;
    return TStatus::Ok();
}

// What could not be written, in level order, after every item has run.
bool ReportGame(TGameWork& work) {
    bool ok = true;
    for (size_t i = 0; i < work.Levels.size(); ++i)
        if (PrintUnwritten(*work.Run, work.LevelFiles[i], "Level " + std::to_string(work.Levels[i].Number) + ": "))
            ok = false;
    // As the graphics command reports them.
    const TWriteReport& graphics = work.GraphicsReport;
    for (const std::string& warning : graphics.Warnings()) work.Err << warning << "\n";
    if (PrintUnwritten(*work.Run, graphics, "graphics: "))
        work.Err << "graphics: " << graphics.UnwrittenSummary() << ", " << graphics.Written() << " written\n";
    const std::string skipped = graphics.SkippedSummary("chunk");
    if (!skipped.empty()) work.Err << "graphics: " << skipped << ": damaged or outside the graphics layout\n";
    if (!graphics.Ok()) ok = false;
    // As the audio command reports them.
    for (const TStatus& m : work.AudioMessages)
        if (!m) {
            work.Err << "audio: " << m.error() << "\n";
            ok = false;
        }
    if (PrintUnwritten(*work.Run, work.AudioReport, "audio: ")) ok = false;
    work.Err.flush();
    work.Lines.Flush();
    return ok;
}

// The counts of the summary line, over every game of the run.
struct TAllCounts {
    size_t Games = 0, Converted = 0, Written = 0, Failures = 0;
    void Add(const TGameWork& work) {
        ++Converted;
        Failures += work.LevelsLeftOut;
        for (const TWriteReport* r : {&work.GraphicsReport, &work.TilesetFiles, &work.InfoFile, &work.AudioReport})
            Count(*r);
        for (const TWriteReport& r : work.LevelFiles) Count(r);
        Failures += work.GraphicsReport.SkippedItems().size();
        // Each chunk that could not be expanded or played (the skipped ones among them).
        for (const TStatus& m : work.AudioMessages) Failures += m ? 0 : 1;
    }
    void Count(const TWriteReport& report) {
        Written += report.Written();
        Failures += report.Unwritten().size();
    }
};

// "Converted 4 games: 2454 files written, 0 failures, 1.3 s", or "Converted
// 3 of 4 games: ..." when games were skipped.
std::string SummaryLine(const TAllCounts& c, double seconds) {
    return "Converted " + (c.Converted == c.Games ? "" : std::to_string(c.Converted) + " of ") +
           Counted(c.Games, "game", "games") + WrittenFailuresSeconds(c.Written, c.Failures, seconds);
}

// The library's message boxes of one game go to its lines while it is
// opened and its items queued (on this thread).
// Afterwards they go to the run's error stream again.
class TGameDialogs {
public:
    TGameDialogs(const std::shared_ptr<TBatchDialogs>& game, std::shared_ptr<TBatchDialogs> after)
        : after_(std::move(after)) {
        SetDialogService(game);
    }
    ~TGameDialogs() { SetDialogService(after_); }

private:
    std::shared_ptr<TBatchDialogs> after_;
};

}  // namespace

int RunAllCommand(TBatchRun& top) {
    const auto start = std::chrono::steady_clock::now();
#if defined(M_ARENA_MAX)
    // glibc gives each thread an arena of its own, and each keeps the memory
    // its jobs freed, so the resident size would grow with the number of
    // workers; eight arenas shared by the workers keep it near the bound on
    // the work in flight whatever --jobs. (Handing every large buffer back
    // to the system instead costs a page fault per page of every image.)
    mallopt(M_ARENA_MAX, 8);
#endif
#if defined(M_MMAP_THRESHOLD)
    // The buffers of an item's size (an image band, a zlib stream, a sound's
    // samples) come from the system and go back to it when freed. glibc
    // would otherwise raise its mmap threshold after the first such buffer
    // is freed and serve the next ones from the arenas, where what the
    // finished items freed is scattered among what the running ones hold and
    // stays resident: at 64 workers over the four shipped games the resident
    // size was twice the live heap (95 MB against 44 MB); with the threshold
    // fixed it stays near the bound on the work in flight.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const std::vector<std::string>& args = top.Line.Positional;
    std::string outDir = AbsolutePath(args.back());
    if (const TStatus made = CreateDirectories(outDir); !made) {
        top.Err << kProgram << ": " << made.error() << "\n";
        return 1;
    }
    outDir += "/";
    TAllCounts counts;
    std::vector<std::string> maps;
    for (size_t a = 0; a + 1 < args.size(); ++a) {
        const std::string path = AbsolutePath(args[a]);
        if (GetPathType(path) == TPathType::Directory) {
            std::vector<std::string> unreadable;
            const TOutcome<std::vector<std::string>> search = FindMapFiles(path, {}, &unreadable);
            if (!search) {
                top.Err << kProgram << ": " << search.error() << "\n";
                ++counts.Failures;
                continue;
            }
            const std::vector<std::string>& found = *search;
            for (const std::string& what : unreadable) {
                const bool folder = what.starts_with("the folder ");
                top.Err << kProgram << ": cannot read " << what
                        << (top.Line.SkipUnreadable ? "; skipped (--skip-unreadable)"
                            : folder                ? "; the games in it are left out"
                                                    : "; the game is left out")
                        << "\n";
                if (!top.Line.SkipUnreadable) ++counts.Failures;
            }
            if (found.empty() && unreadable.empty()) {  // else named above
                top.Err << kProgram << ": no map file in '" << path << "'\n";
                ++counts.Failures;
            }
            maps.insert(maps.end(), found.begin(), found.end());
        } else {
            maps.push_back(path);
        }
    }
    const std::vector<std::string> names = GameFolderNames(maps);
    counts.Games = maps.size();

    bool failed = counts.Failures != 0;
    const unsigned workers = top.Line.Jobs ? top.Line.Jobs : TJobPool::DefaultWorkers();
    TAllProgress progress(top.Err, top.Options.Progress, names);
    std::vector<std::unique_ptr<TGameWork>> games;
    const auto runDialogs = std::make_shared<TBatchDialogs>(top.Err);
    {
        TJobPool pool(workers <= 1 ? 0 : workers, kMaxBytesInFlight);
        pool.OnDone([&](size_t done, size_t game) { progress.Done(done, pool.Submitted(), game); });
        for (size_t g = 0; g < maps.size(); ++g) {
            auto work = std::make_unique<TGameWork>(names[g], progress);
            pool.SetTag(g);
            progress.Game(g, pool.Submitted());
            TStatus started;
            {
                TGameDialogs dialogs(work->Dialogs, runDialogs);
                started = StartGame(top, maps[g], *work, pool, outDir, failed);
            }
            if (!started) {
                work->Err << started.error() << "\n";
                work->Err << "skipped '" << maps[g] << "'\n";
                work->Err.flush();
                work->Lines.Flush();
                ++counts.Failures;
                failed = true;
                continue;
            }
            games.push_back(std::move(work));
        }
        pool.Wait();
        if (top.Options.Tally) *top.Options.Tally = {pool.MaxInFlight(), pool.PeakInFlight()};
    }
    progress.End();
    for (const auto& work : games) {
        if (!ReportGame(*work)) failed = true;
        counts.Add(*work);
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    top.Out << SummaryLine(counts, taken.count()) << std::flush;
    return failed ? 1 : 0;
}
