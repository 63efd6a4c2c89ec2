/*
 * Compresses level planes and assembles them into map sets, with slow reference expanders beside
 * the encoders. In BuildMapSet each plane goes through RLEW first, then is stored as it is or
 * coded again with Carmack or Huffman. That takes two passes, because a Huffman tree built from
 * the data needs the RLEW bytes of the planes before the first one can be stored. The second pass
 * appends planes and headers to the map file and notes their offsets as it goes.
 */
#include "map_encoders.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace {
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}
// Overwrites four existing bytes, low byte first; the vector must already reach at + 4.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<uint16_t> RlewCompress(std::span<const uint16_t> words, uint16_t tag) {
    std::vector<uint16_t> out;
    // The length is kept to 16 bits, so it wraps from 32768 words on.
    out.push_back(static_cast<uint16_t>(2 * words.size()));
    for (size_t i = 0; i < words.size();) {
        size_t run = 1;
        while (i + run < words.size() && words[i + run] == words[i] && run < 0xFFFF) ++run;
        // A code takes three words, so a pair is cheaper left alone, while a tag must be coded
        // even when single to be told from a code. With tag 0xABCD, the words 5 5 5 7 become 8,
        // 0xABCD, 3, 5, 7.
        if (run >= 3 || words[i] == tag) {
            out.insert(out.end(), {tag, static_cast<uint16_t>(run), words[i]});
        } else {
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                       words.begin() + static_cast<std::ptrdiff_t>(i + run));
        }
        i += run;
    }
    return out;
}

std::vector<uint8_t> CarmackCompress(std::span<const uint16_t> words, const CarmackOptions& options) {
    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(2 * words.size()));
    // Candidate sources by the pair of words they start with, most recent last.
    std::unordered_map<uint32_t, std::vector<uint32_t>> starts;
    // Reads word i + 1, so callers must make sure that i is not the last word.
    auto key = [&](size_t i) { return (uint32_t{words[i]} << 16) | words[i + 1]; };
    const size_t n = words.size();
    for (size_t i = 0; i < n;) {
        size_t bestLen = 0, bestFrom = 0;
        if (i + 1 < n) {
            auto it = starts.find(key(i));
            if (it != starts.end()) {
                int tried = 0;
                // Newest first, and at most 64 candidates, which bounds the work on repetitive
                // planes. Skipped candidates count too.
                for (auto c = it->second.rbegin(); c != it->second.rend() && tried < 64; ++c, ++tried) {
                    size_t from = *c;
                    bool nearOk = options.nearCopies && i - from <= 255;
                    bool farOk = options.farCopies && from <= 0xFFFF;
                    if (!nearOk && !farOk) continue;
                    size_t len = 0;
                    while (i + len < n && len < 255 && words[from + len] == words[i + len]) ++len;
                    // The strict comparison keeps the more recent source on a tie. A match may run
                    // past i into the words it is producing: 1 2 1 2 1 2 becomes two literals and
                    // one copy of 4 words from distance 2, stored as 04 A7 02.
                    if (len > bestLen) bestLen = len, bestFrom = from;
                }
            }
        }
        bool useNear = bestLen >= 2 && options.nearCopies && i - bestFrom <= 255;
        // A far copy takes four bytes, as much as two plain words, so it needs a length of 3; a
        // near copy takes three bytes and already gains at 2.
        bool useFar = !useNear && bestLen >= 3 && options.farCopies && bestFrom <= 0xFFFF;
        size_t step = 1;
        if (useNear) {
            PutU16(out, static_cast<uint16_t>(0xA700 | bestLen));
            out.push_back(static_cast<uint8_t>(i - bestFrom));
            step = bestLen;
        } else if (useFar) {
            PutU16(out, static_cast<uint16_t>(0xA800 | bestLen));
            PutU16(out, static_cast<uint16_t>(bestFrom));
            step = bestLen;
        } else {
            uint16_t w = words[i];
            uint8_t hi = static_cast<uint8_t>(w >> 8);
            // The word 0xA712 is stored as 00 A7 12. Real copies have a count of at least 2, so
            // count 0 is free to mark the escape.
            if (hi == 0xA7 || hi == 0xA8) {
                PutU16(out, static_cast<uint16_t>(hi << 8));
                out.push_back(static_cast<uint8_t>(w));
            } else {
                PutU16(out, w);
            }
        }
        // Words covered by a copy are entered too, so later matches can start inside it. The last
        // word has no pair and is left out.
        for (size_t k = i; k < i + step; ++k)
            if (k + 1 < n) starts[key(k)].push_back(static_cast<uint32_t>(k));
        i += step;
    }
    return out;
}

// The code starts after the length word, so output of CarmackCompress must be passed without its
// first two bytes. On any stop the rest of the buffer stays 0.
std::vector<uint16_t> CarmackExpandReference(std::span<const uint8_t> code, size_t n) {
    std::vector<uint16_t> out(n, 0);
    size_t p = 0, i = 0;
    // Returns false at the end of the input and leaves v as it was.
    auto byte = [&](int& v) { return p < code.size() ? (v = code[p++], true) : false; };
    while (i < n) {
        int lo, hi, a, b = 0;
        if (!byte(lo) || !byte(hi)) break;
        uint16_t w = static_cast<uint16_t>(lo | (hi << 8));
        size_t count = static_cast<size_t>(lo);
        if (hi != 0xA7 && hi != 0xA8) {
            out[i++] = w;
            continue;
        }
        if (!byte(a)) break;
        if (count == 0) {
            out[i++] = static_cast<uint16_t>((hi << 8) | a);
            continue;
        }
        if (hi == 0xA8 && !byte(b)) break;
        // A copy that is too long is dropped whole rather than cut short. The subtraction cannot
        // wrap, as i is below n here.
        if (count > n - i) break;
        size_t arg = static_cast<size_t>(a | (b << 8));
        // A near distance may reach back to word 0 at most. A far source is checked against n, not
        // i, so it may read words not yet written, which are still 0.
        if (hi == 0xA7 ? arg > i : arg + count > n) break;
        size_t from = hi == 0xA7 ? i - arg : arg;
        // Going forward one word at a time lets a copy feed on its own output: after a 5, distance
        // 1 and count 3 give three more 5s.
        for (size_t k = 0; k < count; ++k) out[i++] = out[from++];
    }
    return out;
}

std::vector<uint16_t> RlewExpandReference(std::span<const uint16_t> code, uint16_t tag, size_t size) {
    std::vector<uint16_t> plane(size, 0);
    size_t o = 0;
    for (size_t k = 0; k < code.size(); ++k) {
        if (code[k] != tag) {
            // Words beyond the plane are dropped, but o still counts them and the code is read to
            // its end.
            if (o < size) plane[o] = code[k];
            ++o;
            continue;
        }
        // A tag without both its count and its value ends the expansion.
        if (k + 2 >= code.size()) break;
        for (size_t r = 0; r < code[k + 1]; ++r, ++o)
            if (o < size) plane[o] = code[k + 2];
        // Skips the count and the value; the loop's own step passes the tag.
        k += 2;
    }
    return plane;
}

std::vector<uint8_t> WordsToBytes(std::span<const uint16_t> words) {
    std::vector<uint8_t> out;
    out.reserve(words.size() * 2);
    for (uint16_t w : words) PutU16(out, w);
    return out;
}

std::vector<uint16_t> BytesToWords(std::span<const uint8_t> bytes) {
    std::vector<uint16_t> out;
    // An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}

MapSetFiles BuildMapSet(const std::vector<std::optional<MapLevel>>& levels, uint16_t tag, MapEncoding encoding,
                        const THuffTree* tree) {
    MapSetFiles files;
    std::vector<std::array<std::vector<uint16_t>, 3>> rlew(levels.size());
    std::vector<uint8_t> sample;
    for (size_t l = 0; l < levels.size(); ++l) {
        if (!levels[l]) continue;
        for (int p = 0; p < 3; ++p) {
            const auto& plane = levels[l]->Planes[static_cast<size_t>(p)];
            if (plane.empty()) continue;
            rlew[l][static_cast<size_t>(p)] = RlewCompress(plane, tag);
            auto bytes = WordsToBytes(rlew[l][static_cast<size_t>(p)]);
            sample.insert(sample.end(), bytes.begin(), bytes.end());
        }
    }
    THuffTree built;
    if (encoding == MapEncoding::Huffman) {
        if (!tree) {
            // The level headers are coded with this tree as well, although the sample holds plane
            // bytes alone. The tree lives in built, declared outside the block so that the pointer
            // stays good for the second pass.
            built = BuildHuffTree(sample);
            tree = &built;
        }
        files.Mapdict = HuffTreeBytes(*tree);
    }

    std::vector<uint8_t>& map = files.Gamemaps;
    // These 8 bytes also keep any plane or header from starting at offset 0, which stands for
    // absent.
    const std::string sig = "TED5v1.0";
    map.assign(sig.begin(), sig.end());
    files.Maphead.clear();
    PutU16(files.Maphead, tag);
    // Two tag bytes and 100 offsets of four bytes. The zeros stay in place for levels without a
    // value.
    files.Maphead.resize(402, 0);
    for (size_t l = 0; l < levels.size() && l < 100; ++l) {
        if (!levels[l]) continue;
        const MapLevel& level = *levels[l];
        std::array<int32_t, 3> offsets{};
        std::array<uint16_t, 3> sizes{};
        for (size_t p = 0; p < 3; ++p) {
            if (level.Planes[p].empty()) continue;
            std::vector<uint8_t> stored;
            if (encoding == MapEncoding::Carmack) {
                stored = CarmackCompress(rlew[l][p]);
            } else if (encoding == MapEncoding::RlewOnly) {
                stored = WordsToBytes(rlew[l][p]);
            } else {
                auto bytes = WordsToBytes(rlew[l][p]);
                // The expanded length goes in front uncoded. It counts the RLEW bytes, which begin
                // with their own length word.
                PutU16(stored, static_cast<uint16_t>(bytes.size()));
                auto code = HuffCompress(bytes, *tree).value();
                stored.insert(stored.end(), code.begin(), code.end());
            }
            offsets[p] = static_cast<int32_t>(map.size());
            // The stored size includes any length word in front and is kept to 16 bits.
            sizes[p] = static_cast<uint16_t>(stored.size());
            map.insert(map.end(), stored.begin(), stored.end());
        }
        std::vector<uint8_t> header;
        for (int32_t o : offsets) PutU32(header, static_cast<uint32_t>(o));
        for (uint16_t s : sizes) PutU16(header, s);
        PutU16(header, level.Width);
        PutU16(header, level.Height);
        std::string name = level.Name.substr(0, 16);
        header.insert(header.end(), name.begin(), name.end());
        // Offsets 12, sizes 6, width and height 4 and the name 16 make 38 bytes. A shorter name is
        // filled up with zeros; one of 16 bytes has no zero after it.
        header.resize(38, 0);
        // Unlike a plane, the coded header gets no length word.
        if (encoding == MapEncoding::Huffman) header = HuffCompress(header, *tree).value();
        // Taken after the planes are in and before the header is added, so it points at the
        // header. Level 3 has its entry at byte 2 + 12 = 14.
        SetU32(files.Maphead, 2 + 4 * l, static_cast<uint32_t>(map.size()));
        map.insert(map.end(), header.begin(), header.end());
    }
    return files;
}
