#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds over its
# seed files: those in fuzz/<target>/, the test files of its kinds in tests/data
# (seeds_of below), which are not copied into fuzz/, and the pictures
# fuzz/make-seeds.sh makes with the formats' own encoders.
# Usage: fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZEB_BUILD_FUZZ=ON -DZEB_BUILD_TESTS=OFF -DZEB_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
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
fail=0
for target in build-fuzz/fuzz/*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  cp -r fuzz/"$name"/. "$corpus"/ 2>/dev/null || true
  cp -r "$made/$name"/. "$corpus"/ 2>/dev/null || true
  for seed in $(seeds_of "$name"); do cp "$seed" "$corpus"/; done
  echo "fuzz: $name for ${secs}s"
  if ! QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$secs" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=0 "$corpus" >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 "build-fuzz/$name.log"; fail=1
  fi
  rm -rf "$corpus"
done
exit $fail
