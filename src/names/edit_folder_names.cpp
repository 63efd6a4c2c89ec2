#include "names/edit_folder_names.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "names/audio_names.h"
#include "names/graphics_names.h"
#include "names/level_names.h"
#include "names/tiled_names.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as the exports write it: decimal digits, no sign, no leading
// zero, at most nine digits (past every count a game has).
std::optional<int64_t> CanonicalNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Text an editor or a hand may put where the number goes: digits with
// blanks, separators or a sign about them, and bytes past ASCII (a
// full-width digit).
bool LooksLikeNumber(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsDigit(c) || byte >= 0x80) digit = true;
        else if (c != ' ' && c != '_' && c != '-' && c != '+' && c != '.') return false;
    }
    return digit;
}

// One numbered name of a graphics or audio folder: word + separator +
// number + one of the extensions, compared in upper case.
struct TNumberedName {
    std::string_view Word;                       // "UNMASKED"
    std::string_view Separator;                  // " " or ""
    std::array<std::string_view, 4> Extensions;  // ".PNG", ... ("" ends the list)
    TEditKind Kind;
    std::string_view Spelled;  // how the name is spelled, for the rule
};

constexpr TNumberedName kGraphicsNames[] = {
    {"UNMASKED", " ", {".PNG"}, TEditKind::Graphics, "'UNMASKED n.PNG'"},
    {"MASKED", " ", {".PNG"}, TEditKind::Graphics, "'MASKED n.PNG'"},
    {"SPRITE", " ", {".PNG"}, TEditKind::Graphics, "'SPRITE n.PNG'"},
    {"FONT", " ", {".BIN", ".PNG"}, TEditKind::Graphics, "'FONT n.BIN' (and its picture 'FONT n.PNG')"},
    {"CHUNK", " ", {".BIN", ".TXT"}, TEditKind::Graphics, "'CHUNK n.BIN' or 'CHUNK n.TXT'"},
    {"WALL", "", {".PNG"}, TEditKind::PageFile, "'walln.png'"},
    {"SPRITE", "", {".PNG"}, TEditKind::PageFile, "'spriten.png'"},
    {"SOUND", "", {".WAV"}, TEditKind::PageFile, "'soundn.wav'"},
};
constexpr TNumberedName kAudioNames[] = {
    {"CHUNK",
     " ",
     {".BIN", ".WAV", ".IMF", ".WLF"},
     TEditKind::Audio,
     "'CHUNK n NAME.BIN', '.WAV', '.IMF' or '.WLF' (NAME the chunk's, in upper case, or none: 'CHUNK n.BIN')"},
};

struct TSplit {
    std::string Stem, Ext;  // the extension with its dot, upper-cased
};
TSplit SplitUpper(const std::string& name) {
    const std::string upper = Upper(name);
    const size_t dot = upper.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {upper, ""};
    return {upper.substr(0, dot), upper.substr(dot)};
}

TEditName Numbered(std::span<const TNumberedName> table, const std::string& name) {
    const TSplit split = SplitUpper(name);
    TEditName near;
    for (const TNumberedName& n : table) {
        bool extension = false;
        for (std::string_view e : n.Extensions) extension = extension || (!e.empty() && e == split.Ext);
        if (!extension || !split.Stem.starts_with(n.Word)) continue;
        const std::string_view rest = std::string_view(split.Stem).substr(n.Word.size());
        if (rest.starts_with(n.Separator))
            if (auto number = CanonicalNumber(rest.substr(n.Separator.size()))) {
                const bool rendering =
                    (n.Word == "FONT" && split.Ext == ".PNG") || (n.Kind == TEditKind::Audio && split.Ext == ".WAV");
                return {n.Kind, true, split.Stem + split.Ext, *number, rendering, ""};
            }
        if (near.Kind != TEditKind::None || !LooksLikeNumber(rest)) continue;
        // Plain digits too many for any count of a game: the number is what is wrong.
        const std::string_view digits = rest.starts_with(n.Separator) ? rest.substr(n.Separator.size()) : rest;
        const bool tooLong =
            digits.size() > 9 && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string_view::npos;
        near = {n.Kind,
                false,
                split.Stem + split.Ext,
                -1,
                false,
                tooLong ? "not read: no game has a file numbered " + std::string(digits) + " (these files are named " +
                              std::string(n.Spelled) + ")"
                        : "not read: these files are named " + std::string(n.Spelled) +
                              ", n without leading zeros, signs or blanks"};
    }
    return near;
}

// The tile sheets "TILE8.PNG" ... "TILE32M.PNG", in any case.
bool IsTileSheet(const std::string& upper) {
    for (int kind = 0; kind < 6; ++kind)
        if (upper == Upper(TileSheetFileName(kind))) return true;
    return false;
}

// "sprite 5.png", "picture 79.png", "sprite 408 north.png", "marker 3.png":
// the pictures of the Tiled sprite and marker tilesets.
bool IsTiledPicture(const std::string& name) {
    if (!name.ends_with(".png")) return false;
    std::string_view stem(name);
    stem.remove_suffix(4);
    for (std::string_view facing : {" north", " east", " south", " west"})
        if (stem.ends_with(facing)) {
            stem.remove_suffix(facing.size());
            break;
        }
    for (std::string_view word : {"sprite ", "picture ", "marker "})
        if (stem.starts_with(word)) return CanonicalNumber(stem.substr(word.size())).has_value();
    return false;
}

// A name an editor or a hand may well give a level file that is none of the
// names the import reads: another case ("level 1.tmx", "Level 1.TMX"),
// leading zeros ("Level 01.tmx"), another separator ("Level_1.json"), a
// blank after the number ("Level 1 .tmx"), a number past any level
// ("Level 4294967297.tmx"), a digit past ASCII (a full-width one) or
// Tiled's JSON map (".tmj").
bool LooksLikeLevelFile(const std::string& name) {
    const TSplit split = SplitUpper(name);
    if (split.Ext != ".TMX" && split.Ext != ".TMJ" && split.Ext != ".JSON") return false;
    return split.Stem.starts_with("LEVEL") && LooksLikeNumber(std::string_view(split.Stem).substr(5));
}

TEditName LevelScope(const std::string& name) {
    if (const std::optional<TLevelFileName> level = ParseLevelFileName(name);
        level && name == LevelFileName(level->Level, level->Kind))
        return {TEditKind::Level, true, name, level->Level, false, ""};
    if (ParseLevelFileName(name) || LooksLikeLevelFile(name)) {
        std::string rule =
            "not read: level files are named 'Level n.tmx' or 'Level n.json', in this case, with n "
            "a level number in plain digits without leading zeros, signs or blanks";
        if (SplitUpper(name).Ext == ".TMJ") rule += " (a Tiled map is read in Tiled's XML form: save it as .tmx)";
        return {TEditKind::Level, false, name, -1, false, rule};
    }
    if (name == kUnmaskedTileset || name == kMaskedTileset) return {TEditKind::Tileset, true, name, -1, false, ""};
    for (const std::string& tiled :
         {TilesetImageName(kUnmaskedTileset), TilesetImageName(kMaskedTileset), std::string(kSpriteTileset),
          std::string(kMarkerTileset), std::string(kObjectTypesFile), std::string(kTiledProjectFile)})
        if (name == tiled) return {TEditKind::TiledFile, true, name, -1, false, ""};
    if (IsTiledPicture(name)) return {TEditKind::TiledFile, true, name, -1, false, ""};
    if (name == kGraphicsEditFolder) return {TEditKind::GraphicsFolder, true, name, -1, false, ""};
    if (name == kAudioEditFolder) return {TEditKind::AudioFolder, true, name, -1, false, ""};
    return {};
}

}  // namespace

const char* const kGraphicsEditFolder = "graphics";
const char* const kAudioEditFolder = "audio";

TEditName ClaimEditName(TEditScope scope, const std::string& name) {
    switch (scope) {
        case TEditScope::Levels: return LevelScope(name);
        case TEditScope::Graphics: {
            const TSplit split = SplitUpper(name);
            if (IsTileSheet(split.Stem + split.Ext))
                return {TEditKind::Graphics, true, split.Stem + split.Ext, -1, false, ""};
            return Numbered(kGraphicsNames, name);
        }
        case TEditScope::Audio: {
            // The audio export's names have their one parse in audio_names.h;
            // both spellings of a chunk's file, with and without its name,
            // are one file of the export.
            // The list of chunks is written for the reader, not read back.
            if (name == AudioManifestFileName()) return {TEditKind::Audio, true, name, -1, true, ""};
            if (const auto parsed = ParseAudioFileName(name))
                return {TEditKind::Audio, true,  AudioChunkFileName(parsed->Chunk, AudioFileExtension(parsed->Kind)),
                        parsed->Chunk,    false, ""};
            TEditName near = Numbered(kAudioNames, name);
            // "CHUNK 2 jumpsnd.wav", "CHUNK 2 JUMP SND.WAV": a chunk's number
            // and a name not as the export writes it.
            const TSplit split = SplitUpper(name);
            const size_t space = split.Stem.find(' ', 6);
            if (near.Kind == TEditKind::None && split.Stem.starts_with("CHUNK ") && space != std::string::npos &&
                CanonicalNumber(std::string_view(split.Stem).substr(6, space - 6)) &&
                ParseAudioFileName("CHUNK 0" + split.Ext))
                near = {TEditKind::Audio,
                        false,
                        split.Stem + split.Ext,
                        -1,
                        false,
                        "not read: these files are named " + std::string(kAudioNames[0].Spelled)};
            return near;
        }
    }
    return {};
}

std::string EditScopeHolds(TEditScope scope) {
    switch (scope) {
        case TEditScope::Levels:
            return "a level file, a Tiled tileset or one of its files, or the folder '" +
                   std::string(kGraphicsEditFolder) + "' or '" + kAudioEditFolder + "'";
        case TEditScope::Graphics: return "a picture, tile sheet, font or chunk of the graphics export";
        case TEditScope::Audio: return "a chunk of the audio export";
    }
    return "";
}
