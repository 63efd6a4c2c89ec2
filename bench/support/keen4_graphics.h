// Keen 4's graphics archive from its loose files, opened once for the
// benchmarks of the graphics export and import.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/graphics.h"

TGraphicsPtr OpenKeen4Graphics();

// One run of the whole graphics export of that archive into a fresh
// directory per iteration (its creation and removal not timed).
void TimeKeen4ExportAll(benchmark::State& state);
