// graphics-import: an export of all graphics, edited in any image editor,
// written back as the game's graphics archive, header and dictionary (and
// its layout file when it has one) under the game's names. Everything is
// read, compared and coded before anything is written; a refusal writes
// nothing, not even OUTDIR.
#include <filesystem>
#include <optional>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "game/companion_files.h"
#include "game/executables.h"
#include "graphics/archive_writer.h"
#include "graphics/graphics_import.h"
#include "platform/atomic_file.h"
#include "platform/fs.h"

namespace {

// A file of the game larger than this is no graphics file.
constexpr int64_t kMaxGameFileBytes = int64_t{64} << 20;

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// Whether two paths name the same directory (or would, once created).
bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    auto norm = [](const std::string& p) {
        std::error_code e;
        std::filesystem::path w = std::filesystem::weakly_canonical(p, e);
        std::string s = (e ? std::filesystem::path(p).lexically_normal() : w).string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

std::optional<std::vector<uint8_t>> ReadRange(Stream& in, int64_t pos, int64_t size) {
    if (pos < 0 || size < 0 || size > kMaxGameFileBytes || pos + size > in.Size()) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.Seek(pos);
    if (in.ReadAvailable(bytes.data(), size) != size) return std::nullopt;
    return bytes;
}

// The bytes of one of the game's files, wherever it came from.
std::optional<std::vector<uint8_t>> OriginBytes(const TLoadedGame& game, const TFileOrigin& f) {
    if (f.From == TOrigin::Directory) {
        auto in = FileStream::Open(f.Path, OpenMode::Read);
        if (!in) return std::nullopt;
        auto bytes = ReadRange(*in, 0, in->Size());
        in->Close();
        return bytes;
    }
    if (f.From == TOrigin::Executable) {
        StreamPtr exe = OpenGameExecutable(game.MapDir + f.Executable);
        if (!exe) return std::nullopt;
        auto bytes = ReadRange(*exe, f.Position, f.Size);
        exe->Close();
        return bytes;
    }
    return std::nullopt;
}

const TFileOrigin* FindOrigin(const TLoadedGame& game, TCompanion file) {
    const std::string usual = CompanionName(file, game.Kind, game.Suffix);
    const std::string own = KeenDreamsName(file, game.Kind);
    for (const TFileOrigin& f : game.Files)
        if (UpperCase(f.Name) == UpperCase(usual) || (!own.empty() && UpperCase(f.Name) == UpperCase(own))) return &f;
    return nullptr;
}

// The name a rebuilt file takes in OUTDIR: the file's own name on disk, or
// the usual name of one the game keeps in its executable.
std::string OutputName(const TFileOrigin& f) { return f.From == TOrigin::Directory ? FileNameOf(f.Path) : f.Name; }

struct TOutputFile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

// Writes every file under a temporary name first and renames them only when
// all of them were written whole.
std::optional<std::string> WriteAll(const std::string& dir, const std::vector<TOutputFile>& files) {
    if (!CreateDirectories(dir)) return "cannot create the directory '" + dir + "'";
    std::vector<std::unique_ptr<AtomicFileWriter>> writers;
    for (const TOutputFile& f : files) {
        writers.push_back(std::make_unique<AtomicFileWriter>(dir + "/" + f.Name));
        writers.back()->Write(f.Bytes.data(), static_cast<int64_t>(f.Bytes.size()));
        if (!writers.back()->Ok()) return writers.back()->Commit()->Message();
    }
    for (auto& w : writers)
        if (FileWriteResult error = w->Commit()) return error->Message();
    return std::nullopt;
}

}  // namespace

int RunGraphicsImportCommand(TBatchRun& run) {
    const std::string name = std::string(kProgram) + " graphics-import";
    auto refuse = [&](const std::string& why) {
        run.Err << name << ": " << why << "\n";
        return 1;
    };
    const std::string exportDir = Absolute(run.Line.positional[1]);
    const std::string outDir = Absolute(run.Line.positional[2]);
    if (GetPathType(exportDir) != PathType::Directory)
        return refuse("the export directory '" + exportDir + "' does not exist");
    if (SameDirectory(outDir, run.Game.MapDir))
        return refuse("OUTDIR '" + outDir +
                      "' is the game's own directory; the game's files are never replaced, choose another");
    TLoadedGame& game = run.Game;
    TEGAGraphReaderPtr reader = game.Reader;
    if (!reader || !reader->head || !reader->dict || !reader->in) return refuse("the game has no graphics archive");

    const TFileOrigin* graph = FindOrigin(game, TCompanion::Graph);
    const TFileOrigin* dict = FindOrigin(game, TCompanion::Dict);
    const TFileOrigin* head = FindOrigin(game, TCompanion::Head);
    const TFileOrigin* layout = FindOrigin(game, TCompanion::GfxInfo);
    std::optional<std::vector<uint8_t>> graphBytes, dictBytes, headBytes, layoutBytes;
    if (graph) graphBytes = OriginBytes(game, *graph);
    if (dict) dictBytes = OriginBytes(game, *dict);
    if (head) headBytes = OriginBytes(game, *head);
    if (!graphBytes || !dictBytes || !headBytes)
        return refuse("the game's graphics archive, header or dictionary cannot be read again");
    if (layout && layout->From == TOrigin::Directory) {
        layoutBytes = OriginBytes(game, *layout);
        if (!layoutBytes) return refuse("the game's layout file '" + layout->Path + "' cannot be read again");
    }

    TGraphicsImportOptions options;
    options.Nearest = run.Line.nearest;
    const TGraphicsImport import = CollectGraphicsImport(*reader, exportDir, options);
    if (!import.Error.empty()) return refuse(import.Error);

    TArchiveSource source;
    source.Graph = *graphBytes;
    source.Head = reader->head.get();
    source.EntryWidth = HeadEntryWidth(static_cast<int64_t>(headBytes->size()), reader->head->EntryCount);
    const size_t whole = static_cast<size_t>(reader->head->EntryCount) * static_cast<size_t>(source.EntryWidth);
    source.HeadTrailer = std::span<const uint8_t>(*headBytes).subspan(std::min(whole, headBytes->size()));
    source.Dict = reader->dict.get();
    EncodeResult<TRebuiltArchive> rebuilt = RebuildArchive(source, import.Chunks);
    if (!rebuilt) return refuse(rebuilt.error());

    std::vector<TOutputFile> files{{OutputName(*graph), std::move(rebuilt->Graph)},
                                   {OutputName(*head), std::move(rebuilt->Head)},
                                   {OutputName(*dict), std::move(*dictBytes)}};
    if (layoutBytes) files.push_back({OutputName(*layout), std::move(*layoutBytes)});
    if (auto error = WriteAll(outDir, files)) return refuse(*error);

    for (const std::string& file : import.ChangedFiles) run.Out << "Changed: " << file << "\n";
    if (import.ChangedFiles.empty()) run.Out << "No graphic changed: the archive is written as it was.\n";
    if (options.Nearest)
        run.Out << "--nearest: " << import.NearestPixels << " pixel" << (import.NearestPixels == 1 ? "" : "s")
                << " moved to the nearest colour of the game's palette.\n";
    run.Out << "Wrote";
    for (size_t i = 0; i < files.size(); ++i) run.Out << (i ? ", " : " ") << files[i].Name;
    run.Out << " into " << outDir << "\n";
    return 0;
}
