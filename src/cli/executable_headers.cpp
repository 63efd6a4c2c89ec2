/*
 * Puts rebuilt headers into the game's executable, in memory only. The executable's copies of the
 * headers are matched with the rebuilt ones by file name, the program is read again from the map's
 * directory, and the patched image goes back to the caller with a note for the user. An output
 * without a file is a success too: it means the executable can stay as it is.
 */
#include "cli/executable_headers.h"

#include "exe/exe_writer.h"
#include "game/executable_copies.h"
#include "platform/fs.h"
#include "platform/stream.h"

namespace {

// A DOS program is at most a few MiB.
constexpr int64_t kMaxProgramBytes = int64_t{16} << 20;

Outcome<std::vector<uint8_t>> ReadProgram(const std::string& path) {
    using Result = Outcome<std::vector<uint8_t>>;
    auto in = FileStream::Open(path, OpenMode::Read);
    if (!in) return Result::Fail("the game's executable '" + path + "' cannot be read again");
    const int64_t size = in->Size();
    // The size is clamped before it sizes the buffer: a negative one gives an empty buffer, and a
    // file over the limit allocates no more than 16 MiB before it is refused below.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, std::min(size, kMaxProgramBytes))));
    // Empty, oversized and short reads all count as failures, because the replacements are placed
    // by position and need the whole program.
    const bool whole = size > 0 && size <= kMaxProgramBytes &&
                       in->ReadAvailable(bytes.data(), static_cast<int64_t>(bytes.size())) == size;
    in->Close();
    if (!whole) return Result::Fail("the game's executable '" + path + "' cannot be read again");
    return bytes;
}

}  // namespace

Outcome<TExecutableOutput> ExecutableWithHeaders(const TLoadedGame& game, const std::vector<TRebuiltHeader>& headers) {
    using Result = Outcome<TExecutableOutput>;
    TExecutableOutput output;
    std::vector<TExeReplacement> replacements;
    std::string exeName, names;
    for (const TExecutableCopy& copy : ExecutableCopies(game)) {
        for (const TRebuiltHeader& h : headers) {
            if (h.File != copy.File) continue;
            exeName = copy.Executable;
            replacements.push_back({copy.Name, copy.Position, copy.Size, h.Bytes});
            names += (names.empty() ? "" : ", ") + copy.Name + " at " + std::to_string(copy.Position);
        }
    }
    // No rebuilt header has a copy in an executable, so the program is not even opened.
    if (replacements.empty()) return output;
    auto program = ReadProgram(game.MapDir + exeName);
    if (!program) return Result::Fail(program.error());
    auto written = WriteExecutable(*program, replacements);
    if (!written)
        return Result::Fail("the game reads its headers from " + exeName + ", which cannot be written: " +
                            written.error() + "; nothing is written");
    // Headers that are already the executable's own bytes change nothing the
    // game reads: the executable is not written (an untouched import gives
    // the game's files back as they are).
    auto image = UnpackExecutableBytes(*program);
    // A packed program is compared in its unpacked form, since its packed bytes would differ from
    // the rewritten image even when no header changed.
    if (written->Bytes == (image ? *image : *program)) return output;
    output.Note = exeName + " is written with the new " + names +
                  (written->Unpacked ? ", unpacked (it was packed with LZEXE; DOS runs it unpacked as it is, "
                                       "and quillmap knows it by the same size)"
                                     : "") +
                  ": the game reads these headers from it, not from the files beside it.";
    output.File = TOutputFile{exeName, std::move(written->Bytes)};
    return output;
}
