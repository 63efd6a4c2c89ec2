/*
 * Checks that a map source has what its encoding needs, passes it to ReadLevel, and turns the
 * outcome into a level with messages, where only the checks made here yield serious ones.
 */
#include "maps/level_decoding.h"

#include "maps/map_reader.h"

namespace {

TLevelLoad Error(const std::string& text) { return {nullptr, {{text, true}}}; }

TLevelLoad UnreadableMapFile(const std::string& location) {
    return Error("ERROR: Gamemaps not readable.\n" + location);
}

}  // namespace

TLevelLoad DecodeLevel(const TMapSource& maps, int32_t level) {
    // This comes before the narrowing to uint8_t below, which would turn 256 into level 0.
    if (level < 0 || level >= kLevelSlots) return {};
    if (!maps.Gamemaps) return UnreadableMapFile(maps.Location);
    if (!maps.Maphead) return Error("ERROR: MapHead not loaded!");
    if (maps.Encoding == TMapEncoding::Huffman && !maps.Dictionary) return Error("ERROR: MapDict not loaded!");
    // The reader logs why a level header gives no level; its user is told nothing more.
    TOutcome<TLevelRead> read = ReadLevel(*maps.Gamemaps, *maps.Maphead, maps.Encoding, maps.Dictionary,
                                          static_cast<uint8_t>(level), maps.Location);
    if (!read) return {};
    TLevelLoad load;
    load.Map = std::make_shared<TLevel>(std::move(read->Level));
    // A level exists by now, so its warnings are marked as not serious.
    for (std::string& warning : read->Warnings) load.Messages.push_back({std::move(warning), false});
    return load;
}
