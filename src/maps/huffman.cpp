#include "maps/huffman.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "streams/byte_reader.h"

// The decoder is table-driven but gives exactly the bytes of the plain walk
// that starts at the root and follows one link per bit: a table indexed by the
// next kTableBits bits (least significant first) says, for a walk starting at
// the root, which leaves (up to 4) those bits reach and after how many bits
// each, or which node the walk stands on after all kTableBits of them. Walks
// that do not start at the root (after a long code, across blocks of input)
// and the last few bits of the input go bit by bit, so the state between two
// steps is always the node the plain walk would stand on.
//
// A link whose node index (its low byte) is 255 points one past the 255 nodes
// of the dictionary; no valid dictionary holds one, and decoding stops at it.

namespace {

constexpr uint16_t kRoot = 254;
constexpr int kTableBits = 12;
constexpr uint32_t kTableSize = 1u << kTableBits;

enum : uint8_t { kLeaves, kInner, kStop };

struct TEntry {
    uint8_t sym[4];  // kLeaves: the bytes decoded
    uint8_t count;   // kLeaves: how many
    uint8_t Bits;    // bits consumed
    uint8_t kind;
    uint8_t Node;  // kInner: the node reached
};
static_assert(sizeof(TEntry) == 8);

struct TTable {
    std::array<THuffNode, 255> Nodes;
    std::array<TEntry, kTableSize> Entries;
};

void Fill(TTable& t) {
    for (uint32_t idx = 0; idx < kTableSize; ++idx) {
        TEntry e{};
        uint16_t node = kRoot;
        int bits = 0, done = 0;  // bits walked; bits of the leaves completed
        bool stop = false;
        while (bits < kTableBits && e.count < 4) {
            const THuffNode& n = t.Nodes[node];
            uint16_t v = (idx >> bits) & 1 ? n.Bit1 : n.Bit0;
            ++bits;
            if (v < 256) {
                e.sym[e.count++] = static_cast<uint8_t>(v);
                done = bits;
                node = kRoot;
            } else if ((v & 0xFF) == 255) {
                stop = true;
                break;
            } else {
                node = static_cast<uint16_t>(v & 0xFF);
            }
        }
        if (e.count > 0) {
            // A stop or a code that runs past the window is met by the next lookup.
            e.kind = kLeaves;
            e.Bits = static_cast<uint8_t>(done);
        } else if (stop) {
            e.kind = kStop;
            e.Bits = static_cast<uint8_t>(bits);
        } else {
            e.kind = kInner;
            e.Bits = kTableBits;
            e.Node = static_cast<uint8_t>(node);
        }
        t.Entries[idx] = e;
    }
}

// Tables for the dictionaries of the last calls, per thread: graphics
// readers decode thousands of small chunks with one dictionary, and the
// viewer alternates between the map's and the archive's.
const TTable& TableFor(const THuffTree& tree) {
    thread_local std::array<std::unique_ptr<TTable>, 2> cache;
    for (size_t k = 0; k < cache.size(); ++k) {
        if (cache[k] && std::memcmp(cache[k]->Nodes.data(), tree.Nodes.data(), sizeof tree.Nodes) == 0) {
            if (k > 0) std::swap(cache[0], cache[k]);
            return *cache[0];
        }
    }
    std::rotate(cache.rbegin(), cache.rbegin() + 1, cache.rend());  // the oldest goes to the front
    if (!cache[0]) cache[0] = std::make_unique<TTable>();
    cache[0]->Nodes = tree.Nodes;
    Fill(*cache[0]);
    return *cache[0];
}

// Bytes loaded as one 64-bit value are taken least significant first.
inline uint64_t le64(uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap64(v);
    return v;
}

// The walk's state between blocks of input: the node it stands on.
struct TWalk {
    uint16_t Node = kRoot;
    bool Stopped = false;
};

struct TStep {
    size_t Produced = 0;
    size_t Consumed = 0;  // bytes of input whose bits were used, the last one partly perhaps
};

// Decodes from `in` until `want` bytes are produced, the input runs out or a
// stop link is met. With Write, `out` has room for want + 3 bytes: a table
// step stores 4 bytes whatever number it decoded.
template <bool Write>
TStep Run(TWalk& w, const TTable& t, std::span<const uint8_t> in, uint8_t* out, size_t want) {
    TStep s;
    uint64_t buf = 0;
    int nb = 0;
    size_t ip = 0;
    while (s.Produced < want) {
        if (nb < kTableBits) {
            if (in.size() - ip >= 8) {
                // Whole bytes up to 56..63 bits; the bits above them are the
                // next byte's first bits, loaded again by the next refill.
                uint64_t v;
                std::memcpy(&v, in.data() + ip, 8);
                buf |= le64(v) << nb;
                ip += static_cast<size_t>((63 - nb) >> 3);
                nb |= 56;
            } else {
                while (nb <= 56 && ip < in.size()) {
                    buf |= static_cast<uint64_t>(in[ip++]) << nb;
                    nb += 8;
                }
            }
        }
        if (w.Node == kRoot && nb >= kTableBits) {
            const TEntry& e = t.Entries[buf & (kTableSize - 1)];
            if (e.kind == kLeaves && e.count <= want - s.Produced) {
                if constexpr (Write) std::memcpy(out + s.Produced, e.sym, 4);
                s.Produced += e.count;
                buf >>= e.Bits;
                nb -= e.Bits;
                continue;
            }
            if (e.kind == kInner) {
                buf >>= e.Bits;
                nb -= e.Bits;
                w.Node = e.Node;
                continue;
            }
            if (e.kind == kStop) {
                nb -= e.Bits;  // the stop link's bit is read
                w.Stopped = true;
                break;
            }
            // More leaves than bytes wanted: the last ones go bit by bit.
        }
        if (nb == 0) break;
        const THuffNode& n = t.Nodes[w.Node];
        uint16_t v = (buf & 1) ? n.Bit1 : n.Bit0;
        buf >>= 1;
        --nb;
        if (v < 256) {
            if constexpr (Write) out[s.Produced] = static_cast<uint8_t>(v);
            ++s.Produced;
            w.Node = kRoot;
        } else if ((v & 0xFF) == 255) {
            w.Stopped = true;
            break;
        } else {
            w.Node = static_cast<uint16_t>(v & 0xFF);
        }
    }
    s.Consumed = ip - static_cast<size_t>(nb / 8);
    return s;
}

// Feeds a stream to the walk block by block, never reading past Size() (a
// growable memory stream would deliver bytes beyond it), and leaves the
// stream just after the last byte whose bits were used. `limit` bounds the
// bytes taken from the stream. `sink` receives each block of decoded bytes.
template <bool Write, typename Sink>
int64_t RunStream(TStream& in, const THuffTree& tree, int64_t want, int64_t limit, Sink&& sink) {
    const TTable& t = TableFor(tree);
    TWalk w;
    int64_t produced = 0;
    std::vector<uint8_t> block;
    std::vector<uint8_t> out;
    size_t blockSize = static_cast<size_t>(std::clamp<int64_t>(want + 16, 64, 4096));
    while (produced < want && limit > 0 && !w.Stopped) {
        int64_t avail = std::min(in.Size() - in.Pos(), limit);
        if (avail <= 0) break;
        size_t n = static_cast<size_t>(std::min<int64_t>(avail, static_cast<int64_t>(blockSize)));
        block.resize(n);
        int64_t got = in.Read(block.data(), static_cast<int64_t>(n));
        if (got <= 0) break;
        // A byte holds at most 8 codes.
        size_t chunkWant = static_cast<size_t>(std::min<int64_t>(want - produced, got * 8));
        if constexpr (Write) out.resize(chunkWant + 3);
        std::span<const uint8_t> gotBytes(block.data(), static_cast<size_t>(got));
        TStep s = Run<Write>(w, t, gotBytes, out.data(), chunkWant);
        if (s.Produced > 0) sink(out.data(), s.Produced);
        produced += static_cast<int64_t>(s.Produced);
        limit -= static_cast<int64_t>(s.Consumed);
        if (s.Consumed < static_cast<size_t>(got)) in.Seek(in.Pos() - (got - static_cast<int64_t>(s.Consumed)));
        blockSize = 4096;
    }
    return produced;
}

// The signed 32-bit length that starts a chunk; false when fewer than 4 bytes remain.
bool ReadLength(TStream& in, int32_t& length) {
    uint8_t b[4];
    if (in.Size() - in.Pos() < 4 || in.Read(b, 4) != 4) return false;
    length = TByteReader(b).s32le();
    return true;
}

// The counting walk goes a whole input byte at a time: per start node and
// byte, the leaves its 8 bits complete and the node the walk stands on after
// them. Built from the walk of 4 bits from every node, then every byte as its
// low nibble followed by its high one.
struct TByteStep {
    uint8_t Leaves = 0;
    uint8_t Node = 0;
    bool Stop = false;  // a link past the 255 nodes ends the walk
};

std::shared_ptr<const std::vector<TByteStep>> BuildByteSteps(const THuffTree& tree) {
    std::array<TByteStep, 255 * 16> nibble{};
    for (int node = 0; node < 255; ++node) {
        for (int bits = 0; bits < 16; ++bits) {
            TByteStep s;
            uint16_t at = static_cast<uint16_t>(node);
            for (int bit = 0; bit < 4; ++bit) {
                const THuffNode& n = tree.Nodes[at];
                uint16_t v = (bits >> bit) & 1 ? n.Bit1 : n.Bit0;
                if (v < 256) {
                    ++s.Leaves;
                    at = kRoot;
                } else if ((v & 0xFF) == 255) {
                    s.Stop = true;
                    break;
                } else {
                    at = static_cast<uint16_t>(v & 0xFF);
                }
            }
            s.Node = static_cast<uint8_t>(at);
            nibble[static_cast<size_t>(node) * 16 + static_cast<size_t>(bits)] = s;
        }
    }
    auto steps = std::make_shared<std::vector<TByteStep>>(255 * 256);
    for (size_t node = 0; node < 255; ++node) {
        for (size_t byte = 0; byte < 256; ++byte) {
            TByteStep s = nibble[node * 16 + (byte & 15)];
            if (!s.Stop) {
                const TByteStep& high = nibble[size_t{s.Node} * 16 + (byte >> 4)];
                s = {static_cast<uint8_t>(s.Leaves + high.Leaves), high.Node, high.Stop};
            }
            (*steps)[node * 256 + byte] = s;
        }
    }
    return steps;
}

// The steps of the last dictionary counted with: layout detection reads one
// archive.
std::shared_ptr<const std::vector<TByteStep>> ByteStepsFor(const THuffTree& tree) {
    thread_local THuffTree cachedTree;
    thread_local std::shared_ptr<const std::vector<TByteStep>> cached;
    if (!cached || std::memcmp(&cachedTree.Nodes, &tree.Nodes, sizeof tree.Nodes) != 0) {
        cached = BuildByteSteps(tree);
        cachedTree = tree;
    }
    return cached;
}

}  // namespace

TOutcome<THuffTreePtr> LoadHuffTree(const TSource& source) {
    using TR = TOutcome<THuffTreePtr>;
    const std::string where = source.Location().empty() ? "the Huffman dictionary" : source.Location();
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return TR::Fail(where + ": cannot be opened");
    std::array<uint8_t, sizeof(THuffTree::Nodes) / sizeof(THuffNode) * 4> bytes;
    const auto want = static_cast<int64_t>(bytes.size());
    if (const int64_t got = in->ReadAvailable(bytes.data(), want); got != want)
        return TR::Fail(where + ": ends after " + std::to_string(got) + " of its " + std::to_string(want) + " bytes");
    return std::make_shared<THuffTree>(QUILL_TRY(ParseHuffTree(bytes)));
}

TOutcome<THuffTree> ParseHuffTree(std::span<const uint8_t> bytes) {
    constexpr size_t kBytes = sizeof(THuffTree::Nodes) / sizeof(THuffNode) * 4;
    if (bytes.size() < kBytes)
        return TOutcome<THuffTree>::Fail("the dictionary holds " + std::to_string(bytes.size()) + " bytes, not the " +
                                         std::to_string(kBytes) + " of its 255 nodes");
    THuffTree tree;
    TByteReader r(bytes);
    for (THuffNode& n : tree.Nodes) {
        n.Bit0 = r.u16le();
        n.Bit1 = r.u16le();
    }
    return tree;
}

void HuffDecompress(const TSource& source, const TSource& destination, const THuffTree& tree, int32_t length) {
    TOpenedSource in(source, TOpenMode::Read);
    if (!in) return;
    TOpenedSource out(destination, TOpenMode::Write);
    if (!out) return;
    // A chunk too short to hold its length has nothing to expand.
    if (length == -1 && !ReadLength(*in, length)) length = 0;
    if (length > 0) {
        RunStream<true>(*in, tree, length, INT64_MAX, [&](const uint8_t* p, size_t n) {
            out->Write(p, static_cast<int64_t>(n));  // a full destination drops the surplus
        });
    }
    out->Flush();
}

int32_t HuffCheckSize(TStream* source, int32_t stored, const THuffTree& tree, int32_t expected) {
    if (!source || source->Eof()) return 0;
    if (expected == -1) {
        if (!ReadLength(*source, expected)) return -1;
        stored -= 4;
    }
    if (expected <= 0 || stored <= 0) return expected == 0 ? stored : -1;
    int64_t used = source->Pos();
    int64_t produced = RunStream<false>(*source, tree, expected, stored, [](const uint8_t*, size_t) {});
    used = source->Pos() - used;
    if (produced != expected) return -1;
    return static_cast<int32_t>(stored - used);
}

size_t HuffExpand(std::span<const uint8_t> in, std::span<uint8_t> out, const THuffTree& tree, size_t* consumed) {
    // Decoded into scratch space with the decoder's 3 bytes of slack, so the
    // bytes of `out` past the count returned stay as they were.
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < out.size() + 3) scratch.resize(out.size() + 3);
    TWalk w;
    TStep step = Run<true>(w, TableFor(tree), in, scratch.data(), out.size());
    size_t n = step.Produced;
    if (consumed) *consumed = step.Consumed;
    if (n) std::memcpy(out.data(), scratch.data(), n);
    if (scratch.size() > (1u << 20)) std::vector<uint8_t>().swap(scratch);  // keep no large buffer
    return n;
}

int64_t HuffCodedSize(std::span<const uint8_t> in, const THuffTree& tree, int64_t want) {
    if (want <= 0) return 0;
    const auto steps = ByteStepsFor(tree);
    int64_t leaves = 0;
    uint16_t node = kRoot;
    for (size_t p = 0; p < in.size(); ++p) {
        const TByteStep& s = (*steps)[size_t{node} * 256 + in[p]];
        leaves += s.Leaves;
        if (leaves >= want) return static_cast<int64_t>(p + 1);
        if (s.Stop) return -1;
        node = s.Node;
    }
    return -1;
}

std::vector<int32_t> HuffCountsPerByte(std::span<const uint8_t> in, const THuffTree& tree) {
    const auto steps = ByteStepsFor(tree);
    std::vector<int32_t> counts;
    counts.reserve(in.size() + 1);
    counts.push_back(0);
    int32_t leaves = 0;
    uint16_t node = kRoot;
    bool stopped = false;
    for (uint8_t byte : in) {
        if (!stopped) {
            const TByteStep& s = (*steps)[size_t{node} * 256 + byte];
            leaves += s.Leaves;
            node = s.Node;
            stopped = s.Stop;
        }
        counts.push_back(leaves);
    }
    return counts;
}
