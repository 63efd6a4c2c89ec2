// One part of a planned way back (the maps, the graphics, the audio): the
// files it rebuilt, the headers and ranges the game also reads from its
// executable, and what the command says about it. way_back.cpp joins the
// parts into one set with one copy of the executable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "game/companion_files.h"
#include "game/loaded_game.h"
#include "platform/file_set.h"
#include "roundtrip/edit_folder.h"
#include "roundtrip/way_back_request.h"

struct TPlannedHeader {
    TCompanion File;
    std::vector<uint8_t> Bytes;
};

// Bytes for a range of an executable that is no header file (the TileInfo
// copied out of the program).
struct TPlannedRange {
    std::string Executable;
    std::string Label;
    int64_t Position = -1;
    std::vector<uint8_t> Bytes;
};

struct TPlannedPart {
    std::vector<TOutputFile> Files;
    std::vector<TPlannedHeader> Headers;
    std::vector<TPlannedRange> Ranges;
    std::vector<std::string> Lines;  // "Changed: ..." and the part's notes
    std::vector<std::string> Warnings;
    bool NoteAfterWrote = false;  // the graphics import has always told of the executable after "Wrote"
};

// A part read and checked, not yet encoded: Encode adds the rebuilt files,
// headers and their lines to Part. The planner reads every part of a folder
// before it encodes any, so a refusal of one part's files comes before any
// coding work.
struct TReadPart {
    TPlannedPart Part;
    std::function<TStatus(TPlannedPart&)> Encode;
};

// The level files and tilesets of a level folder; none when it holds
// neither, or holds level files of no chosen level and changes no TileInfo
// while other parts are there (`othersClaimed`).
TOutcome<std::optional<TReadPart>> ReadLevelPart(const TWayBackRequest& request, bool othersClaimed);

// A graphics export folder: the archive's files and the page file's.
// `prefix` comes before the files' names in the lines ("graphics/").
TOutcome<TReadPart> ReadGraphicsPart(const TLoadedGame& game, const TEditFolder& folder, bool nearest,
                                     bool everyFileNeeded, const std::string& prefix);

// An audio export folder.
TOutcome<TReadPart> ReadAudioPart(const TLoadedGame& game, const TEditFolder& folder, const std::string& prefix);
