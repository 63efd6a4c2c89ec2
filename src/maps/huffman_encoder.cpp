#include "maps/huffman_encoder.h"

#include <deque>
#include <limits>
#include <queue>
#include <string>
#include <tuple>

#include "streams/byte_writer.h"

namespace {

constexpr uint16_t kRoot = 254;

// Packs bits least significant first into whole bytes.
class TBitWriter {
public:
    explicit TBitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Up to 64 bits of `v`, lowest first.
    void Put(uint64_t v, unsigned count) {
        while (count > 0) {
            unsigned take = std::min(count, 32u);
            uint64_t part = take == 64 ? v : v & ((uint64_t{1} << take) - 1);
            acc_ |= part << n_;
            n_ += take;
            while (n_ >= 8) {
                out_.push_back(static_cast<uint8_t>(acc_));
                acc_ >>= 8;
                n_ -= 8;
            }
            v >>= take;
            count -= take;
        }
    }
    void Finish() {
        if (n_ > 0) out_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    unsigned n_ = 0;
};

}  // namespace

THuffTree BuildHuffTree(std::span<const uint8_t> sample) {
    std::array<uint64_t, 256> freq{};
    for (uint8_t b : sample) ++freq[b];
    // (weight, order, link); the order of creation breaks ties, so the tree
    // depends on the sample alone. Every weight is one more than the count,
    // so bytes absent from the sample still get a code.
    using TItem = std::tuple<uint64_t, uint32_t, uint16_t>;
    std::priority_queue<TItem, std::vector<TItem>, std::greater<TItem>> q;
    uint32_t order = 0;
    for (uint16_t s = 0; s < 256; ++s) q.emplace(freq[s] + 1, order++, s);
    THuffTree tree;
    for (uint16_t node = 0; node < 255; ++node) {
        auto [w0, o0, l0] = q.top();
        q.pop();
        auto [w1, o1, l1] = q.top();
        q.pop();
        (void)o0, (void)o1;
        tree.Nodes[node] = {l0, l1};
        // Weights are sums of at most 2^64 / 2 sample bytes plus 256.
        uint64_t w = w0 > std::numeric_limits<uint64_t>::max() - w1 ? std::numeric_limits<uint64_t>::max() : w0 + w1;
        q.emplace(w, order++, static_cast<uint16_t>(256 + node));
    }
    return tree;
}

std::vector<uint8_t> HuffTreeBytes(const THuffTree& tree) {
    TByteWriter out;
    out.reserve(4 * tree.Nodes.size());
    for (const THuffNode& n : tree.Nodes) out.u16le(n.Bit0).u16le(n.Bit1);
    return out.take();
}

THuffEncoder::THuffEncoder(const THuffTree& tree) {
    // Breadth first from the root: the first walk to reach a leaf is the
    // shortest, and each node is entered once, so a walk passes at most 255
    // links. The decoder follows the low byte of a link to a node.
    std::array<TCode, 255> at{};  // the walk that reaches each node
    std::array<bool, 255> seen{};
    std::deque<uint16_t> queue{kRoot};
    seen[kRoot] = true;
    while (!queue.empty()) {
        uint16_t node = queue.front();
        queue.pop_front();
        const TCode& walk = at[node];
        for (unsigned bit = 0; bit < 2; ++bit) {
            uint16_t link = bit ? tree.Nodes[node].Bit1 : tree.Nodes[node].Bit0;
            TCode next = walk;
            if (bit) next.Bits[walk.length / 64] |= uint64_t{1} << (walk.length % 64);
            next.length = static_cast<uint16_t>(walk.length + 1);
            if (link < 256) {
                if (codes_[link].length == 0) codes_[link] = next;
                continue;
            }
            uint16_t target = link & 0xFF;
            if (target == 255 || seen[target]) continue;
            seen[target] = true;
            at[target] = next;
            queue.push_back(target);
        }
    }
}

int THuffEncoder::FirstUncoded(std::span<const uint8_t> data) const {
    for (uint8_t b : data)
        if (!HasCode(b)) return b;
    return -1;
}

TOutcome<std::vector<uint8_t>> THuffEncoder::Compress(std::span<const uint8_t> data) const {
    if (int b = FirstUncoded(data); b >= 0)
        return TOutcome<std::vector<uint8_t>>::Fail("the byte value " + std::to_string(b) +
                                                    " has no code in the Huffman dictionary");
    std::vector<uint8_t> out;
    out.reserve(data.size() / 2 + 8);
    TBitWriter w(out);
    for (uint8_t b : data) {
        const TCode& c = codes_[b];
        unsigned left = c.length;
        for (size_t k = 0; left > 0; ++k) {
            unsigned take = std::min(left, 64u);
            w.Put(c.Bits[k], take);
            left -= take;
        }
    }
    w.Finish();
    return out;
}

TOutcome<std::vector<uint8_t>> HuffCompress(std::span<const uint8_t> data, const THuffTree& tree) {
    return THuffEncoder(tree).Compress(data);
}

TOutcome<std::vector<uint8_t>> HuffCompressChunk(std::span<const uint8_t> data, const THuffTree& tree) {
    // The length is signed 32-bit in the chunk.
    if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return TOutcome<std::vector<uint8_t>>::Fail("a chunk of " + std::to_string(data.size()) +
                                                    " bytes is too large for its 32-bit length");
    auto code = HuffCompress(data, tree);
    if (!code) return code;
    TByteWriter out;
    out.reserve(4 + code->size());
    out.u32le(static_cast<uint32_t>(data.size())).bytes(*code);
    return out.take();
}
