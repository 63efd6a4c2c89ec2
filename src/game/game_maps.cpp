#include "game/game_maps.h"

MapEncoding MapEncodingOf(const TLoadedGame& game) {
    if (game.MapDict) return MapEncoding::Huffman;
    return game.IsMapTemp ? MapEncoding::RlewOnly : MapEncoding::Carmack;
}

TMapSource GameMaps(const TLoadedGame& game) {
    // The levels come from the map file's bytes as the loader read them; the
    // file is not opened again.
    return {game.MapFile, game.Map.Bytes.get(), game.Maphead.get(), MapEncodingOf(game), game.MapDict.get()};
}
