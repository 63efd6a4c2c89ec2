// Trying scan candidates on arbitrary executables, archives and map files.
// The input starts with the lengths of the archive and the map file and the
// candidates (map header, graphics header with its size and width,
// dictionary); then come the archive, the map file and the executable.
#include <cstddef>
#include <cstdint>

#include "candidates/working_set.h"
#include "config/log.h"
#include "streams/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (LogRestartForTests("/dev/null"), true);
    (void)once;
    TByteReader r({data, size});
    const uint32_t archiveLen = r.u32le(), mapLen = r.u32le();
    TScanInputs in;
    in.Candidates.Mapheads = {r.u32le()};
    TGraphHeadCandidate head;
    head.Start = r.u32le();
    head.Size = r.u32le();
    head.Width = 3 + (r.u8() & 1);
    in.Candidates.GraphHeads = {head};
    in.Candidates.Dictionaries = {r.u32le(), r.u32le()};
    in.Carmackized = (r.u8() & 1) == 0;
    if (!r.ok()) return 0;
    in.Archive = r.bytes(std::min<size_t>(archiveLen, r.remaining()));
    in.MapFile = r.bytes(std::min<size_t>(mapLen, r.remaining()));
    in.Exe = r.bytes(r.remaining());
    in.Layout = TVideoLayout::EGA;
    FindWorkingSet(in);
    return 0;
}
