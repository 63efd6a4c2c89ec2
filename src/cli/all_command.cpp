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
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "audio/audio_export.h"
#include "cli/batch_run.h"
#include "cli/commands.h"
#include "cli/game_search.h"
#include "game/game_audio.h"
#include "game/loaded_game.h"
#include "jobs/job_pool.h"
#include "leveljson/level_json_writer.h"
#include "platform/dialogs.h"
#include "platform/fs.h"
#include "tiled/tiled_map.h"
#include "tiled/tileset_description.h"
#include "tiled/tileset_files.h"

namespace {

// The items in flight hold at most about this many bytes (a level image
// job holds its five layers and their PNG encoding), so that with the game's
// own data a run stays under 64 MB whatever the number of workers. An item
// larger than this runs alone.
constexpr uint64_t kMaxBytesInFlight = uint64_t{40} << 20;

// What an item of each kind holds while it runs, by the level's cells.
uint64_t LevelImageBytes(const TGalaxyMap& m) { return uint64_t{m.Width} * m.Height * 256 * 7; }
uint64_t LevelTextBytes(const TGalaxyMap& m) { return uint64_t{m.Width} * m.Height * 24; }

// The progress line: items done of items known so far, and the game being
// opened or queued.
class TAllProgress {
public:
    TAllProgress(std::ostream& err, bool on) : err_(err), on_(on) {}
    void Added(size_t n) { total_ += n; }
    void Game(const std::string& name) {
        std::lock_guard lock(mutex_);
        game_ = name;
        ShowLocked();
    }
    void Done(size_t done) {
        std::lock_guard lock(mutex_);
        done_ = done;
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
        err_ << "\r" << done_ << "/" << total_.load() << " items, " << game_ << std::flush;
        shown_ = true;
    }
    std::ostream& err_;
    bool on_;
    std::mutex mutex_;
    std::atomic<size_t> total_{0};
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
        : Name(name), Lines(progress, name + ": "), Err(&Lines), Dialogs(std::make_shared<BatchDialogs>(Err)) {}
    std::string Name;  // the output folder's name
    TGameLines Lines;
    std::ostream Err;                      // the game's messages, each line after its name
    std::shared_ptr<BatchDialogs> Dialogs;  // on Err
    std::unique_ptr<TBatchRun> Run;
    TCommandLine Line;
    std::vector<TDecodedLevel> Levels;
    std::optional<TTiledTilesets> Tilesets;  // none when they could not be written
    WriteReport GraphicsReport;
    std::optional<TGameAudio> Audio;
    WriteReport AudioReport;
    std::vector<std::string> AudioMessages;  // per chunk, each written by the chunk's item
    // Per level: the outcome of its image, JSON and TMX files.
    std::vector<WriteReport> LevelFiles;
};

// A stream that takes everything and keeps nothing: a second pass over the
// levels (for info.json) must not repeat their messages.
class TNullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

// The JSON of the info command, as one file.
FileWriteResult WriteInfoJson(TBatchRun& game, const std::string& path) {
    TNullBuffer nothing;
    std::ostream quiet(&nothing);
    BatchDialogs silent(quiet);
    TCommandLine line;
    line.json = true;
    std::ostringstream json;
    TBatchRun info{line, json, quiet, game.Options, silent, {}, {}, ""};
    info.Game = game.Game;
    RunInfoCommand(info);
    return WriteText(path, json.str());
}

// Opens one game and queues its items; false when the game could not be
// opened or its folders not be made.
bool StartGame(TBatchRun& top, const std::string& mapFile, TGameWork& work, TJobPool& pool, TAllProgress& progress,
               const std::string& outDir, bool& failed) {
    const std::string dir = outDir + work.Name + "/";
    work.Line.command = top.Line.command;
    work.Line.jobs = top.Line.jobs;
    work.Line.noScan = top.Line.noScan;
    work.Run.reset(new TBatchRun{work.Line, top.Out, work.Err, top.Options, *work.Dialogs, {}, {}, dir + "levels/"});
    TBatchRun& run = *work.Run;
    if (!OpenGame(mapFile, run)) return false;
    if (!LoadSceneGraphics(run.Game, run.Graphics)) {
        run.Dialogs.Notify("", kNoTileGraphicsMessage, false);
        return false;
    }
    for (const char* sub : {"levels", "graphics", "json", "tmx"})
        if (!CreateDirectories(dir + sub)) {
            work.Err << "cannot create the directory '" << dir << sub << "'\n";
            return false;
        }
    // The level items as sets, so that they run largest first among
    // everything queued; each holds the game until it ends. The images and
    // the JSON first, so that the workers start while the tilesets, the
    // graphics and info.json are made here.
    work.Levels = DecodeLevels(run, failed);
    work.LevelFiles = std::vector<WriteReport>(work.Levels.size());
    const std::string jsonDir = dir + "json/", tmxDir = dir + "tmx/";
    std::vector<TJob> jobs;
    for (size_t i = 0; i < work.Levels.size(); ++i) {
        const TDecodedLevel& level = work.Levels[i];
        jobs.push_back({LevelImageBytes(*level.Map),
                        [&work, i] { WriteLevelImages(*work.Run, work.Levels[i], work.LevelFiles[i]); }});
        jobs.push_back({LevelTextBytes(*level.Map), [&work, i, jsonDir] {
                            const TDecodedLevel& l = work.Levels[i];
                            work.LevelFiles[i].Add(
                                WriteText(jsonDir + LevelFileName(l.Number, TLevelFileKind::Json), LevelJson(l.Number, *l.Map, work.Run->Game.Roles,
                                                                       work.Run->Game.Sprites.get(),
                                                                       work.Run->Game.TileInfo.get())));
                        }});
    }
    progress.Added(jobs.size());
    pool.SubmitAll(std::move(jobs));

    WriteReport tilesets;
    const TTilesetDescription description = DescribeTilesets(run.Game, run.Graphics);
    const Status written = WriteTilesets(description, run.Graphics, run.Game.TileInfo.get(), tmxDir, tilesets);
    work.Tilesets = description.Sets;
    PrintUnwritten(run, tilesets, "");
    if (!written) {
        work.Err << written.error() << "\n";
        work.Tilesets.reset();
        failed = true;
    } else {
        jobs.clear();
        for (size_t i = 0; i < work.Levels.size(); ++i)
            jobs.push_back({LevelTextBytes(*work.Levels[i].Map), [&work, i, tmxDir] {
                                const TDecodedLevel& l = work.Levels[i];
                                work.LevelFiles[i].Add(WriteText(tmxDir + LevelFileName(l.Number, TLevelFileKind::Tmx),
                                                                 LevelTmx(*l.Map, *work.Tilesets,
                                                                          LevelObjects(*l.Map, work.Run->Graphics,
                                                                                       work.Run->Game.Sprites.get()))));
                            }});
        progress.Added(jobs.size());
        pool.SubmitAll(std::move(jobs));
    }

    // The graphics: decoded here, in order (their messages keep it), while
    // the workers write the levels; their files go to the same pool.
    const size_t before = pool.Submitted();
    ExportGameGraphics(run.Game, run.Graphics, dir + "graphics/", pool, work.GraphicsReport);
    progress.Added(pool.Submitted() - before);

    // The audio, one item per chunk, as the audio command writes it.
    if (FindAudioFiles(run.Game.MapDir, run.Game.Suffix).HasArchive()) {
        auto audio = LoadGameAudio(run.Game);
        const std::string audioDir = dir + "audio/";
        if (!audio) {
            work.Err << "audio: " << audio.error() << "\n";
            failed = true;
        } else if (!CreateDirectories(audioDir)) {
            work.Err << "cannot create the directory '" << audioDir << "'\n";
            failed = true;
        } else {
            work.Audio = std::move(*audio);
            const TAudioArchive& archive = work.Audio->Archive;
            work.AudioMessages.assign(static_cast<size_t>(archive.ChunkCount()), "");
            jobs.clear();
            for (int32_t c = 0; c < archive.ChunkCount(); ++c)
                jobs.push_back({AudioChunkExportBytes(archive, work.Audio->Layout, c), [&work, c, audioDir] {
                                    work.AudioMessages[static_cast<size_t>(c)] = ExportAudioChunk(
                                        work.Audio->Archive, work.Audio->Layout, c, audioDir, work.AudioReport);
                                }});
            progress.Added(jobs.size());
            pool.SubmitAll(std::move(jobs));
        }
    }

    WriteReport info;
    info.Add(WriteInfoJson(run, dir + "info.json"));
    if (PrintUnwritten(run, info, "")) failed = true;
    return true;
}

// What could not be written, in level order, after every item has run.
bool ReportGame(TGameWork& work) {
    bool ok = true;
    for (size_t i = 0; i < work.Levels.size(); ++i)
        if (PrintUnwritten(*work.Run, work.LevelFiles[i], "Level " + std::to_string(work.Levels[i].Number) + ": "))
            ok = false;
    // As the graphics command reports them.
    const WriteReport& graphics = work.GraphicsReport;
    if (PrintUnwritten(*work.Run, graphics, "graphics: "))
        work.Err << "graphics: " << graphics.UnwrittenSummary() << ", " << graphics.Written() << " written\n";
    const std::string skipped = graphics.SkippedSummary("chunk");
    if (!skipped.empty()) work.Err << "graphics: " << skipped << ": damaged or outside the graphics layout\n";
    if (!graphics.Ok()) ok = false;
    // As the audio command reports them.
    for (const std::string& m : work.AudioMessages)
        if (!m.empty()) {
            work.Err << "audio: " << m << "\n";
            ok = false;
        }
    if (PrintUnwritten(*work.Run, work.AudioReport, "audio: ")) ok = false;
    work.Err.flush();
    work.Lines.Flush();
    return ok;
}

// The library's message boxes of one game go to its lines while it is
// opened and its items queued (on this thread).
// Afterwards they go to the run's error stream again.
class TGameDialogs {
public:
    TGameDialogs(const std::shared_ptr<BatchDialogs>& game, std::shared_ptr<BatchDialogs> after)
        : after_(std::move(after)) {
        SetDialogService(game);
    }
    ~TGameDialogs() { SetDialogService(after_); }

private:
    std::shared_ptr<BatchDialogs> after_;
};

}  // namespace

int RunAllCommand(TBatchRun& top) {
#if defined(M_MMAP_THRESHOLD)
    // The bound on the memory in flight holds only when the freed image
    // buffers go back to the system: glibc otherwise raises its mmap
    // threshold after the first large free and keeps later buffers of that
    // size in per-thread arenas, so the resident size grows with the number
    // of workers.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    const std::vector<std::string>& args = top.Line.positional;
    std::string outDir = AbsolutePath(args.back());
    if (!CreateDirectories(outDir)) {
        top.Err << kProgram << ": cannot create the directory '" << outDir << "'\n";
        return 1;
    }
    outDir += "/";
    bool failed = false;
    std::vector<std::string> maps;
    for (size_t a = 0; a + 1 < args.size(); ++a) {
        const std::string path = AbsolutePath(args[a]);
        if (GetPathType(path) == PathType::Directory) {
            const std::vector<std::string> found = FindMapFiles(path);
            if (found.empty()) {
                top.Err << kProgram << ": no map file in '" << path << "'\n";
                failed = true;
            }
            maps.insert(maps.end(), found.begin(), found.end());
        } else {
            maps.push_back(path);
        }
    }
    const std::vector<std::string> names = GameFolderNames(maps);

    const unsigned workers = top.Line.jobs ? top.Line.jobs : TJobPool::DefaultWorkers();
    TAllProgress progress(top.Err, top.Options.Progress);
    std::vector<std::unique_ptr<TGameWork>> games;
    const auto runDialogs = std::make_shared<BatchDialogs>(top.Err);
    {
        TJobPool pool(workers <= 1 ? 0 : workers, kMaxBytesInFlight);
        pool.OnDone([&](size_t done) { progress.Done(done); });
        for (size_t g = 0; g < maps.size(); ++g) {
            auto work = std::make_unique<TGameWork>(names[g], progress);
            progress.Game(work->Name);
            bool started;
            {
                TGameDialogs dialogs(work->Dialogs, runDialogs);
                started = StartGame(top, maps[g], *work, pool, progress, outDir, failed);
            }
            if (!started) {
                work->Err << "skipped '" << maps[g] << "'\n";
                work->Err.flush();
                work->Lines.Flush();
                failed = true;
                continue;
            }
            games.push_back(std::move(work));
        }
        pool.Wait();
    }
    progress.End();
    for (const auto& work : games)
        if (!ReportGame(*work)) failed = true;
    return failed ? 1 : 0;
}
