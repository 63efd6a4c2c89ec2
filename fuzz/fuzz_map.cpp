// LoadMap (Carmack + RLEW and RLEW only) and LoadMapHuffman over arbitrary
// map files, with a fixed map header (tag 0xABCD, level 0 at offset 8, level
// 1 at offset 0) and Keen Dreams' map dictionary (a balanced tree where the
// data set is not at hand).
#include <cstddef>
#include <cstdint>

#include "config/log.h"
#include "maps/level.h"
#include "streams/memory_stream.h"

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
    auto head = std::make_shared<TMaphead>();
    head->RLEW_Flag = 0xABCD;
    head->LevelOffsets[0] = 8;
    TMemoryStream in;
    in.FBuffer.assign(data, data + size);
    in.FSize = static_cast<int32_t>(size);
    for (uint8_t level : {0, 1})
        for (bool carmackized : {true, false}) LoadMap(Source(in), head, level, carmackized);
    LoadMapHuffman(Source(in), head, dict, 0);
    return 0;
}
