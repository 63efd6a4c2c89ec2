// Keen 4's graphics archive from its loose files, opened once for the
// benchmarks of the graphics export and import.
#pragma once

#include <memory>

#include "graphics/graph_reader.h"

std::shared_ptr<TEGAGraphReader> OpenKeen4Graphics();
