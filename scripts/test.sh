#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Zebrine and runs every test:
# unit and widget tests, the real X server and sound server tests, end to end
# runs of the program, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
ZEB_BUILD_DIR=build bash scripts/build.sh
source scripts/services.sh
zeb_start_x
zeb_start_sound
status=0
(cd build && ctest --output-on-failure -j "$(nproc)") || status=1
if [ "${ZEB_SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh "${ZEB_FUZZ_SECONDS:-20}" || status=1
fi
exit $status
