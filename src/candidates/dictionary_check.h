// Trying a dictionary candidate: a well-formed 255-node Huffman tree that
// expands the archive's leading chunks to the lengths they state, the first
// of them (the picture table) to a table of plausible picture sizes.
#pragma once

#include <cstdint>
#include <span>

#include "candidates/candidate_types.h"
#include "graphics/egahead.h"
#include "maps/huffman.h"

constexpr int64_t kDictionaryNodeBytes = 1020;
// The size of a dictionary file: the nodes and the 4 bytes that follow them.
constexpr int64_t kDictionaryFileBytes = 1024;
// The leading chunks a dictionary must expand exactly.
constexpr int kDictionaryTestChunks = 8;

// The tree's shape alone: every link a leaf or one of the nodes 0 to 253,
// and no node reached twice on the walk from the root (node 254).
TCandidateVerdict CheckHuffTreeShape(const THuffTree& tree);

// The 255 nodes at `pos` of exe, or "it runs past the end of the
// executable" when they do not fit.
TOutcome<THuffTree> ReadHuffTree(std::span<const uint8_t> exe, int64_t pos);

// The tree's shape, then the first present chunks of the archive (up to
// kDictionaryTestChunks) must each expand to exactly the length its first
// four bytes state, and chunk 0 to a picture table of plausible sizes.
TCandidateVerdict CheckDictionaryCandidate(const THuffTree& tree, const TEGAHEADPtr& head,
                                           std::span<const uint8_t> archive);
