// What a run knows of the games: the sections of its configuration, then the
// sections of the shipped configuration (config/shipped_config.h) that the
// run's configuration does not have. A section of the same name in the run's
// configuration replaces the shipped one whole, so a user's file can change
// a game's file names or audio layout, and add a game with its own.
#pragma once

#include <functional>
#include <string>

#include "config/ini.h"

// Calls visit with each known section and the configuration it is in, the
// run's sections first (in the order of their names). config may be null
// (the shipped sections alone).
void ForEachKnownSection(const TIniParser* config,
                         const std::function<void(const TIniParser& ini, const std::string& section)>& visit);

// The configuration that holds the known section of that name (the run's
// first, then the shipped one); null when neither has it.
const TIniParser* KnownSectionIni(const TIniParser* config, const std::string& section);
