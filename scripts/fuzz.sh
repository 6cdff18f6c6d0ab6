#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed files: those
# in fuzz/<target>/ (the findings of earlier campaigns among them, kept there as
# regression files), the test files of its kinds in tests/data (seeds_of below),
# which are not copied into fuzz/, and the pictures fuzz/make-seeds.sh makes with
# the formats' own encoders.
#
#   fuzz.sh              what the test command runs: every seed, and a fixed
#                        number of inputs that fuzz/mutate.py makes from them
#                        with a fixed seed, each run once, so that the same tree
#                        gives the same result every time (libFuzzer's own
#                        search, even from a fixed -seed, takes other paths from
#                        run to run: its leak check counts the allocations of
#                        every thread)
#   fuzz.sh --long SECS  a random campaign of SECS seconds per target, from
#                        where the last campaign left its corpus
#   ZEB_FUZZ_RUNS=N      mutated inputs per target (default 8000)
#   ZEB_FUZZ_TARGETS="fuzz_webp fuzz_png"   only those targets
#
# A campaign's finding lands in build-fuzz/findings/<target>/. It goes into
# fuzz/<target>/ as a regression file, in the same change as its fix.
set -euo pipefail
cd "$(dirname "$0")/.."
long=0
secs=0
if [ "${1:-}" = --long ]; then
  long=1
  secs=${2:?"usage: fuzz.sh --long SECONDS"}
fi
runs=${ZEB_FUZZ_RUNS:-8000}

targets=${ZEB_FUZZ_TARGETS:-}
if [ -z "$targets" ]; then
  for src in fuzz/*.cpp; do targets+=" $(basename "$src" .cpp)"; done
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEB_BUILD_FUZZ=ON -DZEB_BUILD_TESTS=OFF -DZEB_BUILD_BENCH=OFF >/dev/null
# Only what the targets link: the windows are no input's reader.
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $targets

shopt -s nullglob
made=build-fuzz/seeds
rm -rf "$made"
bash fuzz/make-seeds.sh "$made"
# The files of tests/data that each target reads.
seeds_of() {
  case $1 in
    fuzz_picture) echo tests/data/*.gif tests/data/*.png tests/data/png/*.png "$made"/*/* ;;
    fuzz_png) echo tests/data/png/*.png ;;
    fuzz_profile) echo tests/data/*.ini ;;
    fuzz_zeb) echo tests/data/*.zeb ;;
  esac
}

# A timeout or memory limit that a loaded machine could reach by chance would make
# the result depend on the machine, so both are far above what any seed needs; a
# single allocation beyond what any of these small inputs may claim is a finding.
limits=(-timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=1024 -print_final_stats=0)
fail=0
for name in $targets; do
  target=build-fuzz/fuzz/$name
  corpus=$(mktemp -d)
  cp -r fuzz/"$name"/. "$corpus"/ 2>/dev/null || true
  cp -r "$made/$name"/. "$corpus"/ 2>/dev/null || true
  for seed in $(seeds_of "$name"); do cp "$seed" "$corpus"/; done
  findings=build-fuzz/findings/$name
  mkdir -p "$findings"
  if [ $long = 1 ]; then
    # A campaign goes on from the corpus the last one grew.
    kept=build-fuzz/corpus/$name
    mkdir -p "$kept"
    echo "fuzz: $name for ${secs}s, from a random seed"
    args=(-max_total_time="$secs" "$kept" "$corpus")
  else
    echo "fuzz: $name, its seeds and $runs inputs made from them"
    mutants=$(mktemp -d)
    python3 fuzz/mutate.py "$mutants" "$runs" "$corpus"/*
    # Each input once, in the same order; a leak is the campaigns' to find, since
    # whether the check runs at all depends on other threads' allocations.
    args=(-seed=1 -runs=0 -detect_leaks=0 "$corpus" "$mutants")
  fi
  if ! QT_QPA_PLATFORM=offscreen "$target" "${limits[@]}" -artifact_prefix="$findings/" \
      "${args[@]}" >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 "build-fuzz/$name.log"; fail=1
  fi
  rm -rf "$corpus" "${mutants:-}"
done
if [ $fail = 1 ]; then
  echo "fuzz: what failed is in build-fuzz/findings/; keep it in fuzz/<target>/ with its fix"
fi
exit $fail
