// info: the game found, where each of its files came from, the graphics
// layout, its audio files and chunks, and every level, as text or as one
// JSON document.
#include <iterator>

#include "cli/batch_run.h"
#include "cli/commands.h"
#include "audio/audio_summary.h"
#include "cli/text_escape.h"
#include "game/companion_files.h"
#include "game/executable_copies.h"
#include "game/game_audio.h"
#include "scene/level_scene.h"
#include "scene/output_level_name.h"
#include "streams/hex.h"

namespace {
// Pairs a printed name with a pointer to the member holding its value, so that the text and the
// JSON output share one table.
struct TLayoutField {
    const char* name;
    uint16_t TGraphicsInfo::*Field;
};
// The order here is the order of output in both forms, and the names serve as JSON keys, so
// renaming an entry changes what readers of the JSON see.
const TLayoutField kLayoutFields[] = {
    {"Tile8Count", &TGraphicsInfo::Tile8Count},   {"Tile8MCount", &TGraphicsInfo::Tile8MCount},
    {"Tile16Count", &TGraphicsInfo::Tile16Count}, {"Tile16MCount", &TGraphicsInfo::Tile16MCount},
    {"Tile32Count", &TGraphicsInfo::Tile32Count}, {"Tile32MCount", &TGraphicsInfo::Tile32MCount},
    {"Tile8Start", &TGraphicsInfo::Tile8Start},   {"Tile8MStart", &TGraphicsInfo::Tile8MStart},
    {"Tile16Start", &TGraphicsInfo::Tile16Start}, {"Tile16MStart", &TGraphicsInfo::Tile16MStart},
    {"Tile32Start", &TGraphicsInfo::Tile32Start}, {"Tile32MStart", &TGraphicsInfo::Tile32MStart},
    {"PicCount", &TGraphicsInfo::PicCount},       {"PicMCount", &TGraphicsInfo::PicMCount},
    {"SpriteCount", &TGraphicsInfo::SpriteCount}, {"PicStart", &TGraphicsInfo::PicStart},
    {"PicMStart", &TGraphicsInfo::PicMStart},     {"SpriteStart", &TGraphicsInfo::SpriteStart},
    {"PicInfo", &TGraphicsInfo::PicInfo},         {"PicMInfo", &TGraphicsInfo::PicMInfo},
    {"SpriteInfo", &TGraphicsInfo::SpriteInfo},   {"ExternCount", &TGraphicsInfo::ExternCount},
    {"ExternStart", &TGraphicsInfo::ExternStart},
};

// One used level slot. A damaged level keeps its row, so that its number and offset are still
// listed.
struct TLevelRow {
    int32_t Number = 0, Offset = 0;
    TLevelPtr Map;  // null: damaged
};

// Where a file came from when it was not beside the map file nor in an executable.
std::string OriginNote(const TLoadedGame& game, const TFileOrigin& f) {
    // Gives "" for a directory or an executable, whose places OriginText and the JSON output write
    // themselves from the other fields.
    switch (f.From) {
        case TOrigin::Configuration: return "read from the configuration, section \"" + f.Section + "\"";
        case TOrigin::MapheadTail: return "the tail of " + CompanionName(TCompanion::MapHead, game.Kind, game.Suffix);
        case TOrigin::Missing:
            // The graphics layout file is told apart by its name, because its absence is made up
            // for: the layout then comes from the archive.
            return f.Name == CompanionName(TCompanion::GfxInfo, game.Kind, game.Suffix)
                       ? "not found: the layout was worked out from the archive"
                       : "not found";
        case TOrigin::Directory:
        case TOrigin::Executable: break;
    }
    return "";
}

// The position is written in hexadecimal here, whereas the JSON output gives the same number in
// decimal.
std::string OriginText(const TLoadedGame& game, const TFileOrigin& f) {
    if (f.From == TOrigin::Directory) return f.Path;
    if (f.From == TOrigin::Executable)
        return "from " + f.Executable + " at position $" + HexString(f.Position, 8) + " (" + std::to_string(f.Size) +
               " bytes)";
    return OriginNote(game, f);
}

// The game's audio files with where each came from, and its chunks per
// kind (in brackets those holding something to play, those holding bytes
// but nothing to play, and those that cannot be read).
void PrintAudioText(const TLoadedGame& game, std::ostream& out) {
    // Audio that cannot be loaded does not fail the command: the reason takes the place of the
    // section and the rest of the summary follows.
    auto audio = LoadGameAudio(game);
    if (!audio) {
        out << "Audio: " << audio.error() << "\n";
        return;
    }
    out << "Audio:\n";
    for (const TFileOrigin* f : {&audio->ArchiveOrigin, &audio->HeadOrigin, &audio->DictOrigin})
        if (f->From != TOrigin::Missing) out << "  " << f->Name << ": " << OriginText(game, *f) << "\n";
    out << "  chunks: " << audio->Archive.ChunkCount() << " ("
        << (audio->Layout ? audio->Layout->Game : "a layout no known game has") << ")\n";
    // The counts are indexed by the value of TAudioKind, which the cast below relies on. Kinds
    // without a chunk are left out.
    const auto counts = CountAudioKinds(audio->Archive, audio->Layout);
    for (size_t k = 0; k < counts.size(); ++k) {
        const TAudioKindCount& c = counts[k];
        if (c.Chunks == 0) continue;
        const auto kind = static_cast<TAudioKind>(k);
        // Empty and damaged chunks are mentioned only when there are some: 10 chunks with 6
        // playable, none empty and 1 damaged end in "10 (6 with data, 1 damaged)".
        out << "  " << AudioKindName(kind) << ": " << c.Chunks << " (" << c.WithData << " with data";
        if (c.Empty > 0) out << ", " << c.Empty << " " << EmptyAudioChunkText(kind);
        if (c.Damaged > 0) out << ", " << c.Damaged << " damaged";
        out << ")\n";
    }
}

// Writes one complete JSON value without a newline, as the caller has already written the key it
// belongs to. On failure the value is an object holding just "error", so a reader should look for
// that key first.
void PrintAudioJson(const TLoadedGame& game, std::ostream& out) {
    auto audio = LoadGameAudio(game);
    if (!audio) {
        out << "{\"error\":" << JsonString(audio.error()) << "}";
        return;
    }
    out << "{\"files\":[";
    // A flag decides on the comma rather than an index, since missing files are skipped and the
    // first one written need not be the first in the list.
    bool first = true;
    for (const TFileOrigin* f : {&audio->ArchiveOrigin, &audio->HeadOrigin, &audio->DictOrigin}) {
        if (f->From == TOrigin::Missing) continue;
        out << (first ? "" : ",") << "{\"name\":" << JsonPathString(f->Name);
        if (f->From == TOrigin::Directory) out << ",\"from\":\"directory\",\"path\":" << JsonPathString(f->Path);
        else
            out << ",\"from\":\"executable\",\"executable\":" << JsonPathString(f->Executable)
                << ",\"position\":" << f->Position << ",\"size\":" << f->Size;
        out << "}";
        first = false;
    }
    // A layout that is not known gives an empty game name, so the key is present either way.
    out << "],\"game\":" << JsonString(audio->Layout ? audio->Layout->Game : "")
        << ",\"chunks\":" << audio->Archive.ChunkCount() << ",\"kinds\":{";
    const auto counts = CountAudioKinds(audio->Archive, audio->Layout);
    first = true;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (counts[k].Chunks == 0) continue;
        // All four counts are written even when zero, unlike in the text form, so that each kind
        // has the same keys.
        out << (first ? "" : ",") << JsonString(AudioKindName(static_cast<TAudioKind>(k)))
            << ":{\"chunks\":" << counts[k].Chunks << ",\"with_data\":" << counts[k].WithData
            << ",\"empty\":" << counts[k].Empty << ",\"damaged\":" << counts[k].Damaged << "}";
        first = false;
    }
    out << "}}";
}

void PrintInfoText(const TLoadedGame& game, const std::vector<TLevelRow>& levels, std::ostream& out) {
    const std::string& name = game.GameName;
    out << "Game: " << (name.empty() ? "not identified by its executable or its files" : name)
        << "\nKind: " << KindInfo(game.Kind).name << "\nSuffix: " << game.Suffix << "\nFiles:\n";
    for (const auto& f : game.Files) out << "  " << f.Name << ": " << OriginText(game, f) << "\n";
    PrintAudioText(game, out);
    out << "Graphics layout:\n";
    // Without graphics or a layout the heading stands alone. Both pointers are tested, as the
    // layout is reached through the graphics.
    if (game.Graphics && game.Graphics->Info())
        for (const auto& l : kLayoutFields) out << "  " << l.name << " = " << (*game.Graphics->Info()).*l.Field << "\n";
    out << "Levels:\n";
    for (const auto& l : levels) {
        out << "  " << l.Number << ": ";
        // The name and size need a decoded map; the offset comes from the map header and is
        // printed for a damaged level too.
        if (l.Map) out << "\"" << OutputLevelName(l.Map->Name) << "\" " << l.Map->Width << " x " << l.Map->Height;
        else out << "damaged";
        out << " at $" << HexString(l.Offset, 8) << "\n";
    }
}

// Writes the whole summary as one JSON object. The keys "audio", "layout" and "levels" appear even
// when there is nothing to put in them: without a graphics layout, for example, "layout" is {}.
void PrintInfoJson(const TLoadedGame& game, const std::vector<TLevelRow>& levels, std::ostream& out) {
    out << "{\"game\":" << JsonString(game.GameName) << ",\"kind\":" << JsonString(KindInfo(game.Kind).name)
        << ",\"suffix\":" << JsonPathString(game.Suffix) << ",\n\"files\":[";
    for (size_t i = 0; i < game.Files.size(); ++i) {
        const TFileOrigin& f = game.Files[i];
        // Names and paths are bytes of the file system, written as UTF-8.
        out << (i ? ",\n " : "\n ") << "{\"name\":" << JsonPathString(f.Name);
        // The value of "from" tells a reader which keys follow: a path for "directory", the
        // executable with position and size for "executable", and for "other" a note in words,
        // which covers files from the configuration, from the tail of another file, and missing
        // ones.
        if (f.From == TOrigin::Directory) out << ",\"from\":\"directory\",\"path\":" << JsonPathString(f.Path);
        else if (f.From == TOrigin::Executable)
            out << ",\"from\":\"executable\",\"executable\":" << JsonPathString(f.Executable)
                << ",\"position\":" << f.Position << ",\"size\":" << f.Size;
        else out << ",\"from\":\"other\",\"note\":" << JsonPathString(OriginNote(game, f));
        out << "}";
    }
    out << "],\n\"audio\":";
    PrintAudioJson(game, out);
    out << ",\n\"layout\":{";
    if (game.Graphics && game.Graphics->Info())
        for (size_t i = 0; i < std::size(kLayoutFields); ++i)
            out << (i ? "," : "") << JsonString(kLayoutFields[i].name) << ":"
                << (*game.Graphics->Info()).*kLayoutFields[i].Field;
    out << "},\n\"levels\":[";
    for (size_t i = 0; i < levels.size(); ++i) {
        const TLevelRow& l = levels[i];
        out << (i ? ",\n " : "\n ") << "{\"number\":" << l.Number << ",\"offset\":" << l.Offset;
        // LevelRawNameJson is put in with no comma before it, so whatever it returns must bring
        // its own or be empty. A damaged level has "damaged" in place of name and size.
        if (l.Map)
            out << ",\"name\":" << JsonString(OutputLevelName(l.Map->Name)) << LevelRawNameJson(l.Map->Name)
                << ",\"width\":" << l.Map->Width << ",\"height\":" << l.Map->Height;
        else out << ",\"damaged\":true";
        out << "}";
    }
    out << "]}\n";
}
}  // namespace

// Collects a row for each used level, then prints the summary in the form asked for. A damaged
// level makes the exit status 1, but the output is still written in full.
int RunInfoCommand(TBatchRun& run) {
    bool failed = false;
    std::vector<TLevelRow> rows;
    for (int n = 0; n < kLevelSlots; ++n) {
        // Unused slots give no row, so level numbers can have gaps: with slots 0, 1 and 3 in use,
        // the rows are numbered 0, 1 and 3.
        if (!UsableLevel(*run.Game.Maphead, n)) continue;
        TLevelRow row;
        row.Number = n;
        row.Offset = run.Game.Maphead->LevelOffsets[n];
        const TLevelLoad& load = LevelDecoding(run, n);
        // A level that decoded with any message counts as damaged, even if the decoder delivered a
        // map.
        if (load.Messages.empty()) row.Map = load.Map;
        failed = failed || !row.Map;
        rows.push_back(row);
    }
    // Warnings go to the error stream, so that the standard output holds nothing but the summary
    // and can be parsed as JSON. They do not change the exit status.
    for (const std::string& w : HeaderDisagreements(run.Game)) run.Err << kProgram << " info: warning: " << w << "\n";
    if (run.Line.Json) PrintInfoJson(run.Game, rows, run.Out);
    else PrintInfoText(run.Game, rows, run.Out);
    run.Out.flush();
    return failed ? 1 : 0;
}
