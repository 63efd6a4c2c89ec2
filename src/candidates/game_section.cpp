/*
 * Turns a found game into configuration text in three steps: a section name made from the
 * executable, the list of keys, and the INI text that joins them. The section name is used twice
 * in that text, as the value the executable's size points to and as the heading of the keys, so
 * both come from one argument.
 */
#include "candidates/game_section.h"

#include "graphics/graphics_info.h"
#include "platform/fs.h"

std::string FoundGameSectionName(const std::string& exeName, int64_t exeSize) {
    // "MY GAME.EXE" of 263488 bytes becomes SCANNED_MY_GAME_263488. The cast to unsigned char
    // keeps bytes from 128 up out of the "below 33" test where char is signed.
    std::string stem = UpperCase(SplitPath(exeName).name);
    // Section names end at a closing bracket and lose outer blanks.
    for (char& c : stem)
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 33) c = '_';
    return "SCANNED_" + stem + "_" + std::to_string(exeSize);
}

TIniKeys FoundGameKeys(const TFoundGame& game, const std::string& exeName) {
    auto n = [](int64_t v) { return std::to_string(v); };
    TIniKeys keys = {
        {"name", FileNameOf(exeName) + " (found by the scan)"},
        {"xgadict_pos", n(game.Dict.Pos)},
        {"xgadict_siz", n(game.Dict.Size)},
        {"xgahead_pos", n(game.Head.Pos)},
        {"xgahead_siz", n(game.Head.Size)},
        {"4_byte_xgahead", game.FourByteHead ? "1" : "0"},
        {"maphead_pos", n(game.Maphead.Pos)},
        {"maphead_siz", n(game.Maphead.Size)},
    };
    // Size 0 means no such range was found; its keys are then left out instead of being written
    // with a meaningless position.
    if (game.TileInfo.Size > 0) {
        keys.emplace_back("tileinfo_pos", n(game.TileInfo.Pos));
        keys.emplace_back("tileinfo_siz", n(game.TileInfo.Size));
    }
    if (game.AudioHead.Size > 0) {
        keys.emplace_back("audiohead_pos", n(game.AudioHead.Pos));
        keys.emplace_back("audiohead_siz", n(game.AudioHead.Size));
    }
    if (game.AudioDict.Size > 0) {
        keys.emplace_back("audiodict_pos", n(game.AudioDict.Pos));
        keys.emplace_back("audiodict_siz", n(game.AudioDict.Size));
    }
    keys.emplace_back("unmask_info", n(game.UnmaskInfo));
    keys.emplace_back("masked_info", n(game.MaskedInfo));
    keys.emplace_back("sprite_info", n(game.SpriteInfo));
    // The names pair with Tiles by index, six counts followed by six starts, so both arrays must
    // keep the same order.
    for (size_t k = 0; k < 12; ++k) keys.emplace_back(kTileValueNames[k], n(game.Tiles[k]));
    return keys;
}

std::string FoundGameIniText(const std::string& kindSection, int64_t exeSize, const std::string& section,
                             const TIniKeys& keys) {
    std::string text = "[" + kindSection + "]\r\n" + std::to_string(exeSize) + " = " + section + "\r\n\r\n";
    text += "[" + section + "]\r\n";
    for (const auto& [key, value] : keys) text += key + " = " + value + "\r\n";
    return text;
}
