#!/usr/bin/env bash
# Builds and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (the benchmarks are compiled, not run, in the
# same build), the unit tests once more in a Release build without sanitizers
# (the memory bounds, which the sanitizers' own memory hides, are checked
# there), then every fuzz target on its seeds and regression inputs plus a
# short bounded run. Every build treats warnings as errors, and a test that
# finds no real game data fails instead of skipping. Exits non-zero on the
# first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${QUILLMAP_FUZZ_SECONDS:-15}
export QUILLMAP_REQUIRE_DATA=1
data_dir=()
if [ -n "${QUILLMAP_DATA_DIR:-}" ]; then
  data_dir=(-DQUILLMAP_DATA_DIR="$QUILLMAP_DATA_DIR")
fi

echo "== unit tests (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAP_SANITIZE=ON -DQUILLMAP_BENCH=ON \
  -DQUILLMAP_WERROR=ON "${data_dir[@]}"
ninja -C build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -j "$jobs")

echo "== unit tests (Release, no sanitizers)"
# The DOSBox scenarios ran in the sanitizer build; the programs they drive
# are the same.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAP_BENCH=OFF -DQUILLMAP_WERROR=ON -DQUILLMAP_CHECK_NAMING=ON "${data_dir[@]}"
ninja -C build/release -j "$jobs"
(cd build/release && ctest --output-on-failure -j "$jobs" -E '^dosbox_')

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMAP_FUZZ=ON -DQUILLMAP_TESTS=OFF -DQUILLMAP_NATIVE=OFF -DQUILLMAP_WERROR=ON "${data_dir[@]}"
ninja -C build/fuzz -j "$jobs"
# Seeds made of the real game files are built from the data directory, never
# kept in the repository (fuzz/built_seeds.json says how).
built=$(mktemp -d)
python3 fuzz/built_seeds.py "${QUILLMAP_DATA_DIR:-../shared/data}" "$built"
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  inputs=()
  for d in "fuzz/corpus/$name" "$built/$name" "fuzz/regressions/$name"; do
    [ -d "$d" ] && inputs+=("$d")
  done
  # Extra libFuzzer flags of a target, one per line in fuzz/<target>.options
  # (# starts a comment), e.g. a larger -max_len for inputs that only matter
  # when they are big.
  flags=()
  if [ -f "fuzz/$name.options" ]; then
    mapfile -t flags < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "fuzz/$name.options" | grep -v '^$' || true)
  fi
  work=$(mktemp -d)
  echo "-- $name: seeds, regressions and ${fuzz_seconds}s of fuzzing ${flags[*]}"
  # Replay every committed input first, then fuzz from the seeds into a scratch corpus.
  if [ ${#inputs[@]} -gt 0 ]; then
    find "${inputs[@]}" -type f -print0 | xargs -0 -r "$bin" -rss_limit_mb=2048 > "$work/replay.log" 2>&1 ||
      { cat "$work/replay.log"; exit 1; }
  fi
  "$bin" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    -artifact_prefix="$work/" "${flags[@]}" "$work" "${inputs[@]}" > "$work/fuzz.log" 2>&1 ||
    { tail -50 "$work/fuzz.log"; ls "$work"; exit 1; }
  rm -rf "$work"
done
rm -rf "$built"

echo "all tests passed"
