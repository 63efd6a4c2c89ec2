// An arbitrary audio archive: the first byte chooses stored or Huffman-coded
// chunks, the next two the header's size; the header comes next, then the
// archive. Every chunk is expanded and, as each kind, read; the layout is
// told from the chunks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/audio_archive.h"
#include "audio/layout_detection.h"
#include "audio/music.h"
#include "audio/sounds.h"
#include "maps/huffman_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> kDict = HuffTreeBytes(BuildHuffTree({}));
    if (size < 3) return 0;
    const bool huffman = data[0] & 1;
    const size_t headSize = std::min<size_t>(size - 3, size_t{data[1]} | size_t{data[2]} << 8);
    const std::span<const uint8_t> rest(data + 3, size - 3);
    auto archive =
        MakeAudioArchive(std::vector<uint8_t>(rest.begin() + long(headSize), rest.end()), rest.first(headSize),
                         huffman ? std::span<const uint8_t>(kDict) : std::span<const uint8_t>());
    if (!archive) return 0;
    for (int32_t chunk = 0; chunk < archive->ChunkCount(); ++chunk) {
        auto bytes = archive->Expand(chunk);
        if (!bytes) continue;
        (void)ParsePcSound(*bytes);
        (void)ParseAdLibSound(*bytes);
        (void)ParseMusic(*bytes, 700);
    }
    (void)DetectAudioLayout(*archive);
    (void)RebuildAudioArchive(*archive, {{0, std::vector<uint8_t>(rest.begin(), rest.begin() + long(headSize))}});
    return 0;
}
