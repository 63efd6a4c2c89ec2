#!/usr/bin/env bash
# Builds and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the resident-size test in a plain build, then every fuzz target on its seeds and
# regression inputs plus a short bounded run, the benchmarks are compiled (not
# run) in the same build. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${QUILLMAP_FUZZ_SECONDS:-15}

echo "== unit tests (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMAP_SANITIZE=ON -DQUILLMAP_BENCH=ON
ninja -C build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build/asan && ctest --output-on-failure -j "$jobs")

# The bound on the resident size is the program's own: the sanitizers' shadow
# memory and quarantine would hide it, so that test runs in a plain build.
echo "== resident size of all (no sanitizers)"
cmake -S . -B build/plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C build/plain -j "$jobs" test_cli quillmap-export
(cd build/plain/tests/cli && ./test_cli --gtest_filter='AllMemory.*')

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMAP_FUZZ=ON -DQUILLMAP_TESTS=OFF -DQUILLMAP_NATIVE=OFF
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
