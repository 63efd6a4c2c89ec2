#include "game/game_maps.h"

TMapEncoding MapEncodingOf(const TLoadedGame& game) {
    if (game.MapDict) return TMapEncoding::Huffman;
    return game.IsMapTemp ? TMapEncoding::RlewOnly : TMapEncoding::Carmack;
}

TMapSource GameMaps(const TLoadedGame& game) {
    // The levels come from the map file's bytes as the loader read them; the
    // file is not opened again.
    return {game.MapFile, game.Map.Bytes.get(), game.Maphead.get(), MapEncodingOf(game), game.MapDict.get()};
}
