// HuffDecompress, HuffCheckSize and HuffExpand over an arbitrary dictionary
// (the first 1020 bytes) and data (the rest, after a 2-byte length). The
// fast decoder must give the bytes of the plain one-link-per-bit walk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "huff_walk_reference.h"
#include "maps/huffman.h"
#include "streams/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1022) return 0;
    TMemoryStream dictBytes;
    dictBytes.FBuffer.assign(data, data + 1020);
    dictBytes.FSize = 1020;
    const THuffTreePtr tree = *LoadHuffTree(TSource(dictBytes));  // 1020 bytes are always a tree
    size_t want = data[1020] | (data[1021] << 8);
    const uint8_t* code = data + 1022;
    size_t n = size - 1022;

    const std::vector<uint8_t> walk = HuffWalkReference({code, n}, *tree, want);

    std::vector<uint8_t> out(want);
    out.resize(HuffExpand({code, n}, out, *tree));
    if (out != walk) std::abort();

    TMemoryStream in;
    in.FBuffer.assign(code, code + n);
    in.FSize = static_cast<int32_t>(n);
    TMemoryStream dest;
    dest.FBuffer.assign(want / 2 + 1, 0);  // smaller than asked: the surplus is dropped
    HuffDecompress(TSource(in), TSource(dest), *tree, static_cast<int32_t>(want));
    in.Seek(0);
    HuffDecompress(TSource(in), TSource(dest), *tree, -1);
    in.Seek(0);
    HuffCheckSize(&in, static_cast<int32_t>(n), *tree, static_cast<int32_t>(want));
    in.Seek(0);
    HuffCheckSize(&in, static_cast<int32_t>(n), *tree, -1);
    return 0;
}
