// The demo game in CGA form: the demo's map file and map header beside a CGA
// archive (CGAGRAPH, CGAHEAD, CGADICT, GFXINFOC) holding the demo's
// graphics as the CGA layout stores them. Each EGA colour c becomes the CGA
// colour c mod 4; transparent pixels get the full mask (3). The chunk
// numbers are the demo's, so its layout file serves as it is.
#pragma once

#include <string>
#include <vector>

#include "demo_game.h"

std::vector<TDemoFile> BuildCgaDemoGame();
// Writes the files into dir (created when missing); false when one cannot be written.
bool WriteCgaDemoGame(const std::string& dir);
