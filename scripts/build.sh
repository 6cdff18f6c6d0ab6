#!/usr/bin/env bash
# Configures and builds into build/ (or $ZEB_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZEB_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
