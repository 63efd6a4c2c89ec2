#include "maps/huffman.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "streams/byte_reader.h"

// The decoder is table-driven but gives exactly the bytes of the plain walk
// that starts at the root and follows one link per bit: a table indexed by the
// next kTableBits bits (least significant first) says, for a walk starting at
// the root, which leaf those bits reach and after how many bits, or which node
// the walk stands on after all kTableBits of them. Walks that do not start at
// the root (across block boundaries, after a long code) and the last few bits
// of the input go bit by bit, so the state between two steps is always the
// node the plain walk would stand on.
//
// A link whose node index (its low byte) is 255 points one past the 255 nodes
// of the dictionary; no valid dictionary holds one, and decoding stops at it.

namespace {

constexpr uint16_t kRoot = 254;
constexpr int kTableBits = 12;
constexpr uint32_t kTableSize = 1u << kTableBits;

enum : uint8_t { kLeaf, kInner, kStop };

struct Entry {
    uint16_t value;  // the byte for kLeaf, the node for kInner
    uint8_t bits;    // bits consumed
    uint8_t kind;
};

struct Table {
    std::array<THuffNode, 255> nodes;
    std::array<Entry, kTableSize> entries;
};

// Fills the entries whose low `depth` bits equal `code`, walking from `node`.
void Fill(Table& t, uint16_t node, uint32_t code, int depth) {
    for (int bit = 0; bit < 2; ++bit) {
        const THuffNode& n = t.nodes[node];
        uint16_t v = bit ? n.Bit1 : n.Bit0;
        uint32_t c = code | (static_cast<uint32_t>(bit) << depth);
        int d = depth + 1;
        Entry e{};
        if (v < 256) {
            e = {v, static_cast<uint8_t>(d), kLeaf};
        } else if ((v & 0xFF) == 255) {
            e = {0, static_cast<uint8_t>(d), kStop};
        } else if (d < kTableBits) {
            Fill(t, static_cast<uint16_t>(v & 0xFF), c, d);
            continue;
        } else {
            e = {static_cast<uint16_t>(v & 0xFF), static_cast<uint8_t>(d), kInner};
        }
        for (uint32_t hi = 0; hi < (kTableSize >> d); ++hi) t.entries[c | (hi << d)] = e;
    }
}

// One table per thread for the dictionary of the last call: graphics readers
// decode thousands of small chunks with the same dictionary.
const Table& TableFor(const THuffTree& tree) {
    thread_local std::unique_ptr<Table> cached;
    if (cached && std::memcmp(cached->nodes.data(), tree.Nodes.data(), sizeof tree.Nodes) == 0) return *cached;
    if (!cached) cached = std::make_unique<Table>();
    cached->nodes = tree.Nodes;
    Fill(*cached, kRoot, 0, 0);
    return *cached;
}

// The walk's state between blocks of input: the node it stands on.
struct Walk {
    uint16_t node = kRoot;
    bool stopped = false;
};

struct Step {
    size_t produced = 0;
    size_t consumed = 0;  // bytes of input whose bits were used, the last one partly perhaps
};

// Decodes from `in` until `want` bytes are produced, the input runs out or a
// stop link is met. `out` may be null (counting only).
Step Run(Walk& w, const Table& t, std::span<const uint8_t> in, uint8_t* out, size_t want) {
    Step s;
    uint64_t buf = 0;
    int nb = 0;
    size_t ip = 0;
    while (s.produced < want) {
        if (nb < kTableBits) {
            while (nb <= 56 && ip < in.size()) {
                buf |= static_cast<uint64_t>(in[ip++]) << nb;
                nb += 8;
            }
        }
        if (w.node == kRoot && nb >= kTableBits) {
            const Entry& e = t.entries[buf & (kTableSize - 1)];
            buf >>= e.bits;
            nb -= e.bits;
            if (e.kind == kLeaf) {
                if (out) out[s.produced] = static_cast<uint8_t>(e.value);
                ++s.produced;
            } else if (e.kind == kInner) {
                w.node = e.value;
            } else {
                w.stopped = true;
                break;
            }
            continue;
        }
        if (nb == 0) break;
        const THuffNode& n = t.nodes[w.node];
        uint16_t v = (buf & 1) ? n.Bit1 : n.Bit0;
        buf >>= 1;
        --nb;
        if (v < 256) {
            if (out) out[s.produced] = static_cast<uint8_t>(v);
            ++s.produced;
            w.node = kRoot;
        } else if ((v & 0xFF) == 255) {
            w.stopped = true;
            break;
        } else {
            w.node = static_cast<uint16_t>(v & 0xFF);
        }
    }
    s.consumed = ip - static_cast<size_t>(nb / 8);
    return s;
}

// Feeds a stream to the walk block by block, never reading past Size() (a
// growable memory stream would deliver bytes beyond it), and leaves the
// stream just after the last byte whose bits were used. `limit` bounds the
// bytes taken from the stream. `sink` receives each block of decoded bytes.
template <typename Sink>
int64_t RunStream(Stream& in, const THuffTree& tree, int64_t want, int64_t limit, Sink&& sink) {
    const Table& t = TableFor(tree);
    Walk w;
    int64_t produced = 0;
    std::vector<uint8_t> block;
    std::vector<uint8_t> out;
    size_t blockSize = static_cast<size_t>(std::clamp<int64_t>(want + 16, 64, 4096));
    while (produced < want && limit > 0 && !w.stopped) {
        int64_t avail = std::min(in.Size() - in.Pos(), limit);
        if (avail <= 0) break;
        size_t n = static_cast<size_t>(std::min<int64_t>(avail, static_cast<int64_t>(blockSize)));
        block.resize(n);
        int64_t got = in.Read(block.data(), static_cast<int64_t>(n));
        if (got <= 0) break;
        // A byte holds at most 8 codes.
        size_t chunkWant = static_cast<size_t>(std::min<int64_t>(want - produced, got * 8));
        out.resize(chunkWant);
        Step s = Run(w, t, std::span<const uint8_t>(block.data(), static_cast<size_t>(got)), out.data(), chunkWant);
        if (s.produced > 0) sink(out.data(), s.produced);
        produced += static_cast<int64_t>(s.produced);
        limit -= static_cast<int64_t>(s.consumed);
        if (s.consumed < static_cast<size_t>(got)) in.Seek(in.Pos() - (got - static_cast<int64_t>(s.consumed)));
        blockSize = 4096;
    }
    return produced;
}

// The signed 32-bit length that starts a chunk; false when fewer than 4 bytes remain.
bool ReadLength(Stream& in, int32_t& length) {
    uint8_t b[4];
    if (in.Size() - in.Pos() < 4 || in.Read(b, 4) != 4) return false;
    length = static_cast<int32_t>(LoadU32LE(b));
    return true;
}

}  // namespace

THuffTreePtr LoadHuffTree(const Source& source) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return nullptr;
    auto tree = std::make_shared<THuffTree>();
    for (THuffNode& n : tree->Nodes) {
        n.Bit0 = in->ReadU16();
        n.Bit1 = in->ReadU16();
    }
    return tree;
}

void HuffDecompress(const Source& source, const Source& destination, const THuffTree& tree, int32_t length) {
    OpenedSource in(source, OpenMode::Read);
    if (!in) return;
    OpenedSource out(destination, OpenMode::Write);
    if (!out) return;
    // A chunk too short to hold its length has nothing to expand.
    if (length == -1 && !ReadLength(*in, length)) length = 0;
    if (length > 0) {
        RunStream(*in, tree, length, INT64_MAX, [&](const uint8_t* p, size_t n) {
            out->Write(p, static_cast<int64_t>(n));  // a full destination drops the surplus
        });
    }
    out->Flush();
}

int32_t HuffCheckSize(Stream* source, int32_t stored, const THuffTree& tree, int32_t expected) {
    if (!source || source->Eof()) return 0;
    if (expected == -1) {
        if (!ReadLength(*source, expected)) return -1;
        stored -= 4;
    }
    if (expected <= 0 || stored <= 0) return expected == 0 ? stored : -1;
    int64_t used = source->Pos();
    int64_t produced = RunStream(*source, tree, expected, stored, [](const uint8_t*, size_t) {});
    used = source->Pos() - used;
    if (produced != expected) return -1;
    return static_cast<int32_t>(stored - used);
}

size_t HuffExpand(std::span<const uint8_t> in, std::span<uint8_t> out, const THuffTree& tree) {
    Walk w;
    return Run(w, TableFor(tree), in, out.data(), out.size()).produced;
}
