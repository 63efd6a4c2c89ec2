// Writing TED5 map sets (map_set.h), the mirror of map_reader.h: a map file
// and its map header, either built from levels alone or as an update of an
// existing set in which chosen levels are re-encoded and every other level
// keeps its stored bytes and its place.
//
// A level is stored as its three planes, then its header, in the level's
// encoding: Carmack + RLEW, RLEW only, or Huffman + RLEW with the map
// dictionary (the header Huffman-coded too). With a known dictionary a
// plane's RLEW data is the one it codes shortest (RlewCompressCheapest). Every length the format keeps
// in 16 bits (expanded plane, stored plane) is checked; a level that does
// not fit is refused with a reason.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "maps/huffman.h"
#include "maps/level.h"
#include "maps/map_set.h"

// A fresh set: "TED5v1.0", then each level's planes followed by its header,
// levels by number (index 0..99; a level without value gets offset 0), and a
// 402-byte map header. For a Huffman set the dictionary is `tree`, or, when
// null, one built from the data. A level that cannot be stored
// (CheckStorable) is refused with its number.
TOutcome<TMapSetFiles> BuildMapSet(const std::vector<std::optional<TLevel>>& levels, uint16_t tag,
                                   TMapEncoding encoding, const THuffTree* tree = nullptr);

struct TMapSetUpdate {
    TMapSetFiles Files;
    // Huffman sets: the game's dictionary has no code for a byte the new
    // levels need, so a new one was built and every level re-coded with it.
    bool NewDictionary = false;
    // Levels re-encoded whose header could not stay at its offset, and that
    // now stand whole after the end of the original data.
    std::vector<uint8_t> Moved;
    // Levels re-encoded whose header stayed at its offset but some of whose
    // planes no longer fit the old space and now stand after the end of the
    // original data.
    std::vector<uint8_t> PlanesMoved;
};

// The original set with the levels of `levels` (by number) re-encoded. The
// map header keeps its size, its RLEW tag and every byte after the offsets
// (TileInfo), except that a Huffman set's one-byte header sizes (bytes 402
// to 501, when the header has them) follow the re-coded level headers. A
// level keeps its name bytes when its Name equals the stored name.
//
// Every other level keeps its bytes at its offset. A re-encoded level keeps
// the stored bytes of every plane whose values did not change, and its
// header stays at its offset (so a map header inside a game's executable
// still fits). In a Huffman set, when every plane's stored bytes fit the
// place the old header names, each plane goes there with its old stored size
// (zero bytes after its code), so the header names what it named before and
// codes to the same length. Otherwise its planes fill the space before the
// header in plane order, those that no longer fit there go after the end of
// the file, and the rest of the old space is zeroed. Only a level whose header no longer fits its
// old space (a Huffman-coded header that codes longer, even with up to 255
// zero bytes before the moved planes) moves whole to the end of the file; a
// level that ends the file may grow there instead. When every level is
// re-coded (a new dictionary) the file is laid out afresh in the original
// order.
// `original`: the set as read from the game.
TOutcome<TMapSetUpdate> UpdateMapSet(const TMapSetBytes& original, const std::map<uint8_t, TLevel>& levels);
