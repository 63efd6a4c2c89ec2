// The map reader over arbitrary map files, in every encoding: level by level
// with a fixed map header (tag 0xABCD, level 0 at offset 8, level 1 at
// offset 0) and the whole set with the same header as bytes, Huffman-coded
// with Keen Dreams' map dictionary (a balanced tree where the data set is
// not at hand) and with the input's first 1020 bytes as the dictionary.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "config/log.h"
#include "maps/map_reader.h"

static THuffTreePtr Dictionary() {
    if (auto t = LoadHuffTree(QUILLMAP_DATA_DIR "/kdreams/MAPDICT.KDR")) return *t;
    auto t = std::make_shared<THuffTree>();
    // Leaves 0..255 under nodes 0..127, inner nodes pairwise above them, root 254.
    for (int i = 0; i < 128; ++i) t->Nodes[static_cast<size_t>(i)] = {uint16_t(2 * i), uint16_t(2 * i + 1)};
    for (int i = 128; i < 255; ++i) {
        int child = 2 * (i - 128);
        t->Nodes[static_cast<size_t>(i)] = {uint16_t(256 + child), uint16_t(256 + child + 1)};
    }
    return t;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (LogRestartForTests("/dev/null"), true);
    static const THuffTreePtr dict = Dictionary();
    (void)quiet;
    TMaphead head;
    head.RLEW_Flag = 0xABCD;
    head.LevelOffsets[0] = 8;
    const std::span<const uint8_t> file(data, size);
    for (uint8_t level : {0, 1})
        for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly})
            (void)ReadLevel(file, head, enc, nullptr, level, "GAMEMAPS");
    (void)ReadLevel(file, head, TMapEncoding::Huffman, dict.get(), 0, "KDREAMS.MAP");
    // The input as a dictionary too, decoding itself.
    if (auto own = ParseHuffTree(file)) (void)ReadLevel(file, head, TMapEncoding::Huffman, &*own, 0, "KDREAMS.MAP");

    std::vector<uint8_t> headBytes(402, 0);
    headBytes[0] = 0xCD, headBytes[1] = 0xAB, headBytes[2] = 8;
    for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman})
        (void)ReadMapSet({file, headBytes, enc, dict.get()});
    return 0;
}
