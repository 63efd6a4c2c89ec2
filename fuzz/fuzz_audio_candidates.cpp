// Trying the scan's audio candidates on arbitrary executables and audio
// archives: the input starts with the archive's length, whether its chunks
// are Huffman-coded, an audio header candidate (start, size) and two
// dictionary positions; then come the archive and the executable. The
// archive with the header as a layout is told from its chunks too.
#include <cstddef>
#include <cstdint>

#include "audio/audio_archive.h"
#include "audio/layout_detection.h"
#include "candidates/audio_check.h"
#include "candidates/dictionary_check.h"
#include "streams/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TByteReader r({data, size});
    const uint32_t archiveLen = r.u32le();
    const bool huffman = (r.u8() & 1) != 0;
    TExeRange head;
    head.Pos = r.u32le();
    head.Size = r.u32le();
    const int64_t dicts[2] = {r.u32le(), r.u32le()};
    if (!r.ok()) return 0;
    const std::span<const uint8_t> archive = r.bytes(std::min<size_t>(archiveLen, r.remaining()));
    const std::span<const uint8_t> exe = r.bytes(r.remaining());
    const TCandidateVerdict v = CheckAudioHeadCandidate(exe, head, static_cast<int64_t>(archive.size()));
    if (!v.Valid) return 0;
    const auto headBytes = exe.subspan(static_cast<size_t>(head.Pos), static_cast<size_t>(head.Size));
    auto parsed = ParseAudioHeader(headBytes, archive.size());
    if (!parsed) return 0;
    for (int64_t d : dicts) {
        if (!huffman) continue;
        const TOutcome<THuffTree> tree = ReadHuffTree(exe, d);
        if (!tree || !CheckAudioDictionaryCandidate(*tree, *parsed, archive).Valid) continue;
        const auto dict = exe.subspan(static_cast<size_t>(d), static_cast<size_t>(kDictionaryNodeBytes));
        if (auto coded = MakeAudioArchive({archive.begin(), archive.end()}, headBytes, dict))
            (void)DetectAudioLayout(*coded);
    }
    if (auto stored = MakeAudioArchive({archive.begin(), archive.end()}, headBytes, {}))
        (void)DetectAudioLayout(*stored);
    return 0;
}
