/*
 * Combines the scan's separate finds into one game description, or none if the choice is not
 * unique. FindWorkingSet removes duplicate candidates, tests map headers alone and graphics
 * headers with each dictionary, then joins the survivors and asks layout detection for the tile
 * counts. The audio header and dictionary are sought last, once a single combination is left, and
 * their failure does not undo it. Each verdict becomes a line of the report, so the result
 * explains itself even when no game is chosen.
 */
#include "candidates/working_set.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "candidates/audio_check.h"
#include "candidates/dictionary_check.h"
#include "candidates/graph_head_check.h"
#include "candidates/maphead_check.h"
#include "config/log.h"
#include "graphics/layout_detection.h"
#include "streams/memory_stream.h"

namespace {
std::string Num(int64_t v) { return std::to_string(v); }

std::string HeadName(const TGraphHeadCandidate& h) {
    return Num(h.Width) + "-byte xGAHEAD at " + Num(h.Start) + " (" + Num(h.Size) + " bytes)";
}

// A graphics header and dictionary being tried together. Loaded is shared by the pairs of one
// header, while each pair holds its own Tree.
struct TGraphicsPair {
    TGraphHeadCandidate Head;
    int64_t Dict = 0;
    TEGAHEADPtr Loaded;
    THuffTree Tree;
};

// The tile layout that detection finds for the pair, with every start of a
// kind without tiles chained on from the kind before it (as a game section's
// defaults are), and the table chunks. Nothing is logged.
bool DetectPairLayout(const TScanInputs& in, const TGraphicsPair& pair, TFoundGame& game, std::string& why) {
    const TGraphArchive archive(pair.Loaded, std::make_shared<THuffTree>(pair.Tree),
                                std::make_shared<const std::vector<uint8_t>>(in.Archive.begin(), in.Archive.end()));
    // Declared outside the inner block because it outlives the silence: logging resumes at the
    // closing brace, once detection is done.
    TDetectedLayout detected;
    {
        TLogSilence quiet;
        detected =
            DetectLayout(archive, VideoKindOf(in.Layout), nullptr, {game.UnmaskInfo, game.MaskedInfo, game.SpriteInfo});
    }
    const TGraphicsInfo& g = *detected.Layout.Info;
    // Both 16x16 kinds are required, since their counts give the size of the TileInfo table that
    // follows the map header.
    if (!detected.Usable || g.Tile16Count == 0 || g.Tile16MCount == 0) {
        why = "its layout has no unmasked or no masked 16x16 tiles";
        return false;
    }
    // This order is the layout of game.Tiles: counts in 0 to 5, starts in 6 to 11. Tiles[2] and
    // Tiles[3] are therefore the unmasked and masked 16x16 counts used for TileInfo.
    const uint16_t counts[6] = {g.Tile8Count,   g.Tile8MCount, g.Tile16Count,
                                g.Tile16MCount, g.Tile32Count, g.Tile32MCount};
    const uint16_t starts[6] = {g.Tile8Start,   g.Tile8MStart, g.Tile16Start,
                                g.Tile16MStart, g.Tile32Start, g.Tile32MStart};
    // Starts are copied as detected first; the last loop then replaces those of empty kinds, going
    // upwards because each result feeds the next. If masked 16x16 tiles start at 500 and number
    // 200, and there are no 32x32 tiles, both 32x32 starts become 700.
    for (size_t k = 0; k < 6; ++k) {
        game.Tiles[k] = counts[k];
        game.Tiles[6 + k] = starts[k];
    }
    // The table chunks detection found (those it did not find keep the defaults).
    int32_t* tables[3] = {&game.UnmaskInfo, &game.MaskedInfo, &game.SpriteInfo};
    for (int t = 0; t < 3; ++t)
        if (detected.Layout.TableChunks[static_cast<size_t>(t)] >= 0)
            *tables[t] = detected.Layout.TableChunks[static_cast<size_t>(t)];
    // 16x16 and 32x32 kinds take one chunk a tile: an empty kind starts where
    // the kind before it ends.
    for (size_t k = 3; k < 6; ++k)
        if (counts[k] == 0) game.Tiles[6 + k] = static_cast<uint16_t>(game.Tiles[6 + k - 1] + game.Tiles[k - 1]);
    return true;
}
// The dictionary's range: the nodes and the 4 bytes after them where the
// executable holds them, as a dictionary file has them.
TExeRange DictionaryRange(std::span<const uint8_t> exe, int64_t pos) {
    // Expects a position where the 1020 node bytes are known to fit. If fewer than 4 bytes follow
    // them, the range ends with the nodes.
    return {pos, pos + kDictionaryFileBytes <= static_cast<int64_t>(exe.size()) ? kDictionaryFileBytes
                                                                                : kDictionaryNodeBytes};
}

// Every audio header with every dictionary (a header alone for stored
// chunks); the one pair that works, else none, with a line for each.
std::optional<std::pair<TExeRange, TExeRange>> FindAudioPair(const TScanInputs& in, std::vector<std::string>& lines) {
    std::vector<std::pair<TExeRange, TExeRange>> working;
    const auto archiveSize = static_cast<int64_t>(in.AudioArchive.size());
    for (const TExeRange& h : in.Candidates.AudioHeads) {
        TCandidateVerdict v = CheckAudioHeadCandidate(in.Exe, h, archiveSize);
        lines.push_back("  audio header at " + Num(h.Pos) + " (" + Num(h.Size) +
                        " bytes): " + (v.Valid ? "" : "refused, ") + v.Reason + ".");
        if (!v.Valid) continue;
        // Without Huffman coding there is no dictionary to try, and the empty range has Size 0, so
        // FoundGameKeys writes no audiodict keys.
        if (!in.AudioHuffman) {
            working.push_back({h, {}});
            continue;
        }
        // The slice is within the executable because the header check has just tested Pos and
        // Size.
        const auto bytes = in.Exe.subspan(static_cast<size_t>(h.Pos), static_cast<size_t>(h.Size));
        TOutcome<TAudioHeader> head = ParseAudioHeader(bytes, static_cast<uint64_t>(archiveSize));
        if (!head) continue;  // the check above parsed it
        for (int64_t d : in.Candidates.Dictionaries) {
            const TOutcome<THuffTree> tree = ReadHuffTree(in.Exe, d);
            TCandidateVerdict dv;
            if (!tree) dv.Reason = tree.error();
            else dv = CheckAudioDictionaryCandidate(*tree, *head, in.AudioArchive);
            lines.push_back("  DICT at " + Num(d) + " with the audio header at " + Num(h.Pos) + ": " +
                            (dv.Valid ? "" : "refused, ") + dv.Reason + ".");
            if (dv.Valid) working.push_back({h, DictionaryRange(in.Exe, d)});
        }
    }
    if (in.Candidates.AudioHeads.empty()) lines.push_back("  No audio header candidate was found.");
    // Relies on the duplicates being gone: one place listed twice would count as two working pairs
    // and none would be chosen.
    if (working.size() == 1) {
        lines.push_back(in.AudioHuffman ? "Exactly one audio header and dictionary work."
                                        : "Exactly one audio header works.");
        return working.front();
    }
    if (working.empty()) lines.push_back("No audio header works; the game is found without its sound.");
    else
        lines.push_back(Num(static_cast<int64_t>(working.size())) +
                        " audio headers and dictionaries work equally well; none is chosen.");
    return std::nullopt;
}
}  // namespace

TExeRange TileInfoAfterMaphead(int64_t exeSize, int64_t mapheadPos, uint16_t unmasked, uint16_t masked) {
    const int64_t pos = mapheadPos + kMapheadBytes;
    // Each unmasked tile takes 2 bytes; each masked one takes 6, or 4 if the larger table does not
    // fit. With 1000 tiles of each kind that is 8000 or 6000 bytes, so 7000 bytes left after the
    // map header give the range of 6000. If neither fits, the result has Size 0.
    for (int64_t planes : {6, 4}) {
        const int64_t size = 2 * int64_t{unmasked} + planes * masked;
        if (pos + size <= exeSize) return {pos, size};
    }
    return {};
}

TWorkingSetResult FindWorkingSet(const TScanInputs& input) {
    // A place reported twice (by two matching size values, say) is one candidate.
    TScanInputs in = input;
    // std::unique drops equal neighbours only, so the sort must come first, and both comparisons
    // must look at the same fields. Sorting also puts the report's lines in order of position.
    auto unique = [](auto& v, auto less, auto same) {
        std::sort(v.begin(), v.end(), less);
        v.erase(std::unique(v.begin(), v.end(), same), v.end());
    };
    unique(in.Candidates.Mapheads, std::less<>(), std::equal_to<>());
    unique(in.Candidates.Dictionaries, std::less<>(), std::equal_to<>());
    // Width and Size belong to the identity: two tables at one start but with different widths are
    // rival candidates and both get tried.
    unique(
        in.Candidates.GraphHeads,
        [](const TGraphHeadCandidate& a, const TGraphHeadCandidate& b) {
            return std::tie(a.Start, a.Width, a.Size) < std::tie(b.Start, b.Width, b.Size);
        },
        [](const TGraphHeadCandidate& a, const TGraphHeadCandidate& b) {
            return a.Start == b.Start && a.Width == b.Width && a.Size == b.Size;
        });
    unique(
        in.Candidates.AudioHeads,
        [](const TExeRange& a, const TExeRange& b) { return std::tie(a.Pos, a.Size) < std::tie(b.Pos, b.Size); },
        [](const TExeRange& a, const TExeRange& b) { return a.Pos == b.Pos && a.Size == b.Size; });
    TWorkingSetResult out;
    auto& lines = out.Lines;
    lines.push_back("Trying the candidates the scan found:");

    // Map headers: the valid ones with the most clean levels.
    std::vector<int64_t> mapheads;
    int best = 0;
    for (int64_t pos : in.Candidates.Mapheads) {
        TCandidateVerdict v = CheckMapheadCandidate(in.Exe, pos, in.MapFile, in.Carmackized);
        lines.push_back("  MAPHEAD at " + Num(pos) + ": " + (v.Valid ? "" : "refused, ") + v.Reason + ".");
        // Keeps the ties for the best score so far. Scores of 10, 16, 16 and 12 leave the two
        // headers with 16: the first 16 clears the list, the second joins it, and 12 is passed
        // over.
        if (!v.Valid || v.Score < best) continue;
        if (v.Score > best) mapheads.clear();
        best = v.Score;
        mapheads.push_back(pos);
    }

    // Graphics headers, and each valid one with every dictionary.
    std::vector<TGraphicsPair> pairs;
    for (const TGraphHeadCandidate& h : in.Candidates.GraphHeads) {
        TCandidateVerdict v = CheckGraphHeadCandidate(in.Exe, h, static_cast<int64_t>(in.Archive.size()));
        lines.push_back("  " + HeadName(h) + ": " + (v.Valid ? "" : "refused, ") + v.Reason + ".");
        if (!v.Valid) continue;
        // Loaded once for each header and reused for all its dictionaries. The dictionary check
        // copes with a null header by refusing it.
        TEGAHEADPtr loaded = LoadGraphHeadCandidate(in.Exe, h);
        for (int64_t d : in.Candidates.Dictionaries) {
            // The tree starts out empty and is filled in below if the dictionary can be read; a
            // pair joins the list only after its verdict is valid.
            TGraphicsPair pair{h, d, loaded, {}};
            TCandidateVerdict dv;
            if (TOutcome<THuffTree> tree = ReadHuffTree(in.Exe, d); !tree) {
                dv.Reason = tree.error();
            } else {
                pair.Tree = *tree;
                dv = CheckDictionaryCandidate(pair.Tree, loaded, in.Archive);
            }
            lines.push_back("  DICT at " + Num(d) + " with the xGAHEAD at " + Num(h.Start) + ": " +
                            (dv.Valid ? "" : "refused, ") + dv.Reason + ".");
            if (dv.Valid) pairs.push_back(pair);
        }
    }
    if (in.Candidates.Mapheads.empty()) lines.push_back("  No MAPHEAD candidate was found.");
    if (in.Candidates.GraphHeads.empty()) lines.push_back("  No xGAHEAD candidate was found.");
    if (in.Candidates.Dictionaries.empty()) lines.push_back("  No DICT candidate was found.");

    // The combinations of the candidates that hold on their own.
    std::vector<TFoundGame> working;
    for (const TGraphicsPair& pair : pairs) {
        TFoundGame game;
        std::string why;
        // The layout does not depend on the map header, so detection runs once for each pair. Its
        // failure is still reported for every map header, to give each combination its own line.
        const bool layout = DetectPairLayout(in, pair, game, why);
        for (int64_t m : mapheads) {
            std::string name =
                "  xGAHEAD " + Num(pair.Head.Start) + ", DICT " + Num(pair.Dict) + ", MAPHEAD " + Num(m) + ": ";
            if (!layout) {
                lines.push_back(name + "fails, " + why + ".");
                continue;
            }
            // game is reused from one map header to the next, so Maphead and TileInfo must be set
            // anew in each round; the tile values stay as detected.
            game.Head = {pair.Head.Start, pair.Head.Size};
            game.FourByteHead = pair.Head.Width == 4;
            game.Dict = DictionaryRange(in.Exe, pair.Dict);
            game.Maphead = {m, kMapheadBytes};
            // A lack of room for this table does not refuse the combination: the range stays empty
            // and the report says so.
            game.TileInfo = TileInfoAfterMaphead(static_cast<int64_t>(in.Exe.size()), m, game.Tiles[2], game.Tiles[3]);
            std::string tileInfo = game.TileInfo.Size > 0 ? "TileInfo at " + Num(game.TileInfo.Pos) + " (" +
                                                                Num(game.TileInfo.Size) + " bytes)"
                                                          : "no room for TileInfo after the MAPHEAD";
            lines.push_back(name + "works: " + Num(game.Tiles[2]) + " unmasked and " + Num(game.Tiles[3]) +
                            " masked 16x16 tiles, " + tileInfo + ".");
            // Stores a copy, so the next round's changes to game leave this entry as it is.
            working.push_back(game);
        }
    }
    // Two working combinations are as bad as none here: nothing ranks them, so Game stays unset
    // and the report gives their number.
    if (working.size() == 1) {
        lines.push_back("Exactly one combination works.");
        out.Game = working.front();
        // Audio is tried only when there is an archive to test against. Without a unique pair both
        // audio ranges keep their initial values, and the game is still returned.
        if (!in.AudioArchive.empty())
            if (auto audio = FindAudioPair(in, lines)) std::tie(out.Game->AudioHead, out.Game->AudioDict) = *audio;
    } else if (working.empty()) {
        lines.push_back("No combination works.");
    } else {
        lines.push_back(Num(static_cast<int64_t>(working.size())) + " combinations work equally well; none is chosen.");
    }
    return out;
}
