// The level encoders against the product decoders: planes made from the
// input go through RLEW, Carmack + RLEW and Huffman + RLEW encoding and must
// decode back to themselves, word for word; then through whole map sets
// (built, and updated with a changed level) and the map reader.
//
// Input: width - 1, height - 1 (one byte each), the RLEW tag (two bytes),
// a byte of options, then the planes' values as little-endian words (the
// input repeats when it runs short).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "config/log.h"
#include "maps/huffman_encoder.h"
#include "maps/level.h"
#include "maps/map_reader.h"
#include "maps/level_codecs.h"
#include "maps/level_encoders.h"
#include "maps/map_writer.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckCodecs(const std::vector<uint16_t>& plane, uint16_t tag, uint8_t options) {
    auto rlew = RlewCompress(plane, tag);
    Check(rlew.ok() && !rlew->empty() && (*rlew)[0] == 2 * plane.size());
    std::vector<uint16_t> back(plane.size(), 0);
    Check(RlewExpand(std::span(*rlew).subspan(1), tag, back) == plane.size());
    Check(back == plane);

    TCarmackOptions opt{(options & 1) == 0, (options & 2) == 0};
    auto carmack = CarmackCompress(*rlew, opt);
    Check(carmack.ok() && carmack->size() >= 2);
    std::vector<uint16_t> expanded(rlew->size(), 0);
    TCarmackResult r = CarmackExpand(std::span(*carmack).subspan(2), expanded);
    Check(r.Status == TCarmackStatus::Complete && r.BytesRead == carmack->size() - 2);
    Check(expanded == *rlew);

    auto bytes = WordsToBytes(*rlew);
    THuffTree tree = BuildHuffTree(options & 4 ? std::span<const uint8_t>() : std::span<const uint8_t>(bytes));
    auto code = HuffCompress(bytes, tree);
    Check(code.ok());
    std::vector<uint8_t> decoded(bytes.size());
    size_t used = 0;
    Check(HuffExpand(*code, decoded, tree, &used) == bytes.size() && used == code->size());
    Check(decoded == bytes);

    // The RLEW data the dictionary codes shortest: the same plane, no longer.
    THuffEncoder encoder(tree);
    TByteCosts costs{};
    for (size_t b = 0; b < costs.size(); ++b) costs[b] = encoder.CodeLength(static_cast<uint8_t>(b));
    auto cheapest = RlewCompressCheapest(plane, tag, costs);
    Check(cheapest.ok() && !cheapest->empty() && (*cheapest)[0] == 2 * plane.size());
    std::fill(back.begin(), back.end(), uint16_t{0});
    Check(RlewExpand(std::span(*cheapest).subspan(1), tag, back) == plane.size() && back == plane);
    auto cheapCode = HuffCompress(WordsToBytes(*cheapest), tree);
    Check(cheapCode.ok() && cheapCode->size() <= code->size());
}

// The set's first two levels read back by the map reader.
std::array<TLevelPtr, 2> Load(const TMapSetFiles& files, TMapEncoding enc) {
    std::optional<THuffTree> dict;
    if (enc == TMapEncoding::Huffman) {
        auto tree = ParseHuffTree(files.Mapdict);
        Check(tree.ok());
        dict = *tree;
    }
    auto read = ReadMapSet({files.Gamemaps, files.Maphead, enc, dict ? &*dict : nullptr});
    Check(read.ok());
    std::array<TLevelPtr, 2> out;
    for (size_t l = 0; l < out.size(); ++l)
        if (read->Levels[l]) out[l] = std::make_shared<TLevel>(*read->Levels[l]);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (LogRestartForTests("/dev/null"), true);
    (void)quiet;
    if (size < 6) return 0;
    TLevel level;
    level.Width = static_cast<uint16_t>(data[0] + 1);
    level.Height = static_cast<uint16_t>(data[1] + 1);
    const uint16_t tag = static_cast<uint16_t>(data[2] | (data[3] << 8));
    const uint8_t options = data[4];
    const uint8_t* values = data + 5;
    const size_t count = size - 5;
    const size_t cells = size_t{level.Width} * level.Height;
    if (cells > kMaxLevelCells) level.Height = static_cast<uint16_t>(kMaxLevelCells / level.Width);
    size_t k = 0;
    for (auto& plane : level.Planes) {
        plane.resize(size_t{level.Width} * level.Height);
        for (auto& v : plane) {
            v = static_cast<uint16_t>(values[k % count] | (values[(k + 1) % count] << 8));
            k += 2;
        }
        CheckCodecs(plane, tag, options);
    }

    // Two levels in a set, then the first one changed in an update.
    TLevel other{3, 2, "Other", {std::vector<uint16_t>(6, tag), std::vector<uint16_t>(6, 0xA7A8), {}}};
    TLevel changed = level;
    changed.Planes[0][0] = static_cast<uint16_t>(changed.Planes[0][0] ^ (options | 1));
    changed.Name = options & 8 ? "Renamed" : "";
    for (TMapEncoding enc : {TMapEncoding::Carmack, TMapEncoding::RlewOnly, TMapEncoding::Huffman}) {
        auto set = BuildMapSet({level, other}, tag, enc);
        // Stored planes may outgrow their 16-bit sizes; that is a refusal.
        if (!set) continue;
        auto maps = Load(*set, enc);
        Check(maps[0] && maps[0]->Planes == level.Planes);
        Check(maps[1] && maps[1]->Planes[0] == other.Planes[0] && maps[1]->Name == "Other");

        TMapSetBytes original;
        original.Gamemaps = set->Gamemaps;
        original.Maphead = set->Maphead;
        original.Encoding = enc;
        std::optional<THuffTree> dict;
        if (enc == TMapEncoding::Huffman) dict = *ParseHuffTree(set->Mapdict);
        original.Dictionary = dict ? &*dict : nullptr;
        auto update = UpdateMapSet(original, {{0, changed}});
        if (!update) continue;
        auto now = Load(update->Files, enc);
        Check(now[0] && now[0]->Planes == changed.Planes && now[0]->Name == changed.Name);
        Check(now[1] && now[1]->Planes == maps[1]->Planes);
    }
    return 0;
}
