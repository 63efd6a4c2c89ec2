// An arbitrary header over arbitrary archive bytes, rebuilt with and without
// a replaced chunk: the writer refuses what does not fit (offsets out of
// order or past the end) and never reads outside the archive.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_graph_init_fixture.h"
#include "graphics/archive_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const THuffTreePtr kTree = fuzzfixture::CompleteTree();
    if (size < 2) return 0;
    // The first byte splits the rest into the header and the archive.
    const size_t headSize = std::min<size_t>(size - 1, size_t{data[0]} * 4);
    auto headStream = fuzzfixture::StreamOf(data + 1, headSize);
    TEGAHEADPtr head = LoadEGAHead(TSource(headStream), data[0] % 2 ? kEgaHeadThreeBytes : kEgaHeadFourBytes);
    if (!head) return 0;
    TArchiveSource source;
    source.Graph = std::span<const uint8_t>(data + 1 + headSize, size - 1 - headSize);
    source.Head = head.get();
    source.EntryWidth = data[0] % 2 ? 3 : 4;
    source.Dict = kTree.get();
    auto same = RebuildArchive(source, {});
    if (same && same->Graph.size() < source.Graph.size()) __builtin_trap();  // every byte is kept
    TChunkReplacements replaced;
    replaced[0] = {std::vector<uint8_t>(data, data + std::min<size_t>(size, 64)), data[size - 1] % 2 == 0};
    (void)RebuildArchive(source, replaced);
    return 0;
}
