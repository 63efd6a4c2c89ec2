// After the executable scan: the candidates of every executable tried
// together, and a game found that way taken into the configuration as an
// ordinary game section (and saved to the user's configuration file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "candidates/game_section.h"
#include "candidates/working_set.h"
#include "game/loaded_game.h"

struct TFoundGameOffer {
    std::string ExeName;      // without directory
    int64_t ExeSize = 0;      // as read (unpacked)
    std::string KindSection;  // e.g. "E.CK4"
    std::string Section;      // the game section's name
    TIniKeys Keys;            // the game section's keys
    TFoundGame Game;
};

// Runs the executable scan (its log as before), then tries the candidates of
// each executable, logging every candidate and combination. The offer when
// exactly one working set was found (the same set in several copies of one
// executable counts once). report, when given, receives the same lines
// about the candidates, each executable's headed by its name and size.
std::optional<TFoundGameOffer> ScanForWorkingSet(const TLoadedGame& game, std::vector<std::string>* report = nullptr);

// When the configuration already names a game section for the offer's
// executable (its kind key for the executable's size), the keys of that
// section that say what the game is rather than where its headers lie (its
// name, object table, plane roles and audio layout) replace the offer's name and join its
// keys: a game whose configured positions proved wrong keeps all it is
// known by when the scan finds its headers.
void KeepGameIdentity(TFoundGameOffer& offer, TIniParser& config);

// The question that offers to open the found game.
std::string FoundGameQuestion(const TFoundGameOffer& offer);

// The offer's kind key and game section as INI text, ready to paste.
std::string FoundGameText(const TFoundGameOffer& offer);

// Puts the offer's kind key and section into the game's configuration, so
// that the kinds can be tried again as if it had been configured; with
// `save`, appends them to the user's configuration file and logs where. A
// save that failed gives its reason (logged too); the game opens all the
// same.
TStatus AdoptFoundGame(TLoadedGame& game, const TFoundGameOffer& offer, bool save);
