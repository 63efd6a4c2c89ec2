#include "roundtrip/executable_headers.h"

#include "exe/exe_writer.h"
#include "game/executable_copies.h"
#include "game/file_origins.h"

TOutcome<TExecutableOutput> ExecutableWithHeaders(const TLoadedGame& game, const std::vector<TRebuiltHeader>& headers,
                                                  const std::vector<TExecutableRange>& ranges) {
    using TResult = TOutcome<TExecutableOutput>;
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
    for (const TExecutableRange& r : ranges) {
        if (exeName.empty()) exeName = r.Executable;
        if (r.Executable != exeName)
            return TResult::Fail(r.Replacement.Label + " lies in " + r.Executable + ", the other headers in " +
                                 exeName + "; nothing is written");
        replacements.push_back(r.Replacement);
        names += (names.empty() ? "" : ", ") + r.Replacement.Label + " at " + std::to_string(r.Replacement.Position);
    }
    if (replacements.empty()) return output;
    // The loaded game keeps only the ranges it copied out of the program;
    // the whole file is read here, once, to be written again.
    TOutcome<TFileBytes> program = ReadGameFile(game.MapDir + exeName);
    if (!program) return TResult::Fail("the game's executable cannot be read again: " + program.error());
    auto written = WriteExecutable(**program, replacements);
    if (!written)
        return TResult::Fail("the game reads its headers from " + exeName +
                             ", which cannot be written: " + written.error() + "; nothing is written");
    // Headers that are already the executable's own bytes change nothing the
    // game reads: the executable is not written (an untouched import gives
    // the game's files back as they are).
    auto image = UnpackExecutableBytes(**program);
    if (written->Bytes == (image ? *image : **program)) return output;
    output.Note = exeName + " is written with the new " + names +
                  (written->Unpacked ? ", unpacked (it was packed with LZEXE; DOS runs it unpacked as it is, "
                                       "and quillmap knows it by the same size)"
                                     : "") +
                  ": the game reads these headers from it, not from the files beside it.";
    output.File = TOutputFile{exeName, std::move(written->Bytes)};
    return output;
}
