/*
 * Tests whether a place in the executable holds the Huffman dictionary of a graphics archive.
 * ReadHuffTree turns the bytes at a position into a tree, CheckHuffTreeShape walks its links
 * without touching any archive, and CheckDictionaryCandidate then expands real chunks with it. The
 * shape test comes first because it costs little and rules out trees with loops before anything is
 * decoded. The audio check uses the same shape test.
 */
#include "candidates/dictionary_check.h"

#include <string>
#include <vector>

#include "graphics/chunk_survey.h"
#include "graphics/graph_archive.h"
#include "streams/byte_reader.h"
#include "streams/memory_stream.h"

namespace {
// Also the upper bound for child links: a link back to the root would close a loop, so children
// must lie below it.
constexpr uint16_t kRoot = 254;
// A picture wider or taller than this is no picture of these games (EGA
// widths are bytes of a plane row, VGA widths pixels; screens are 320 x 200).
constexpr uint16_t kMaxPictureSide = 1024;

std::string Num(int64_t v) { return std::to_string(v); }

// Whether the table chunk's expanded bytes are picture entries (width,
// height) that are neither empty nor larger than any screen.
bool PlausiblePictureTable(std::span<const uint8_t> table, std::string& why) {
    if (table.size() < 4 || table.size() % 4 != 0) {
        why = "chunk 0 is no picture table (" + Num(static_cast<int64_t>(table.size())) + " bytes)";
        return false;
    }
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        TByteReader r(table, at);
        const uint16_t w = r.u16le(), h = r.u16le();
        if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
            why = "picture " + Num(static_cast<int64_t>(at / 4)) + " of chunk 0 has the implausible size " + Num(w) +
                  " x " + Num(h);
            return false;
        }
    }
    return true;
}
}  // namespace

TCandidateVerdict CheckHuffTreeShape(const THuffTree& tree) {
    TCandidateVerdict v;
    // Nodes are marked when pushed, not when popped, so a node whose two links name the same child
    // is caught too. Each node enters the stack at most once, which ends the walk even on random
    // bytes. Nodes the root does not reach are not looked at.
    std::vector<bool> seen(255, false);
    std::vector<uint16_t> todo = {kRoot};
    seen[kRoot] = true;
    int nodes = 0;
    while (!todo.empty()) {
        const uint16_t n = todo.back();
        todo.pop_back();
        ++nodes;
        for (uint16_t link : {tree.Nodes[n].Bit0, tree.Nodes[n].Bit1}) {
            // Values below 256 are leaves; 256 + n means node n. So 300 leads to node 44, 509 to
            // node 253, and 510 would be the root and is refused. The range test must come before
            // the child is used as an index into seen or Nodes.
            if (link < 256) continue;
            const uint16_t child = static_cast<uint16_t>(link - 256);
            if (child >= kRoot) {
                v.Reason = "node " + Num(n) + " links to " + Num(link) + ", which is neither a leaf nor a node";
                return v;
            }
            if (seen[child]) {
                v.Reason = "node " + Num(child) + " is reached twice";
                return v;
            }
            seen[child] = true;
            todo.push_back(child);
        }
    }
    v.Valid = true;
    v.Score = nodes;
    return v;
}

TOutcome<THuffTree> ReadHuffTree(std::span<const uint8_t> exe, int64_t pos) {
    if (pos < 0 || pos + kDictionaryNodeBytes > static_cast<int64_t>(exe.size()))
        return TOutcome<THuffTree>::Fail("it runs past the end of the executable");
    return ParseHuffTree(exe.subspan(static_cast<size_t>(pos)));
}

TCandidateVerdict CheckDictionaryCandidate(const THuffTree& tree, const TEGAHEADPtr& head,
                                           std::span<const uint8_t> archive) {
    TCandidateVerdict v = CheckHuffTreeShape(tree);
    if (!v.Valid) return v;
    // Drops the node count and the Valid flag of the shape test, since the refusals below return v
    // as it stands.
    v = {};
    // The last entry marks the archive's end and is no chunk of its own, hence two entries at
    // least and the loop bound of EntryCount - 1.
    if (!head || head->EntryCount < 2) {
        v.Reason = "there is no graphics header to test it with";
        return v;
    }
    const TGraphArchive graphics(head, std::make_shared<THuffTree>(tree),
                                 std::make_shared<const std::vector<uint8_t>>(archive.begin(), archive.end()));
    TChunkSurvey survey(graphics);
    int tested = 0;
    for (int32_t c = 0; c < head->EntryCount - 1 && tested < kDictionaryTestChunks; ++c) {
        // A negative offset marks a sparse chunk, which does not count towards the chunks tested.
        if (head->Offsets[static_cast<size_t>(c)] < 0) continue;
        ++tested;
        if (!survey.Regular(c)) {
            v.Reason = "chunk " + Num(c) + " does not expand to the length it states";
            return v;
        }
    }
    if (tested == 0) {
        v.Reason = "the archive has no chunk to test it with";
        return v;
    }
    // Chunk 0 has been expanded to its stated length above (or is sparse),
    // so that length bounds the table.
    int32_t length = 0;
    if (head->Offsets[0] < 0 || !survey.StoredLength(0, length) || length <= 0) {
        v.Reason = "chunk 0 is no picture table";
        return v;
    }
    // Bytes past the stated length would be read as further picture entries, so they are cut off.
    // A length of 400 leaves 100 pairs of width and height.
    std::vector<uint8_t> table = graphics.ChunkPrefix(0);
    if (table.size() > static_cast<size_t>(length)) table.resize(static_cast<size_t>(length));
    if (!PlausiblePictureTable(table, v.Reason)) return v;
    v.Valid = true;
    v.Score = tested;
    v.Reason = Num(tested) + " chunks expand to their stated lengths; chunk 0 holds " +
               Num(static_cast<int64_t>(table.size() / 4)) + " picture sizes";
    return v;
}
