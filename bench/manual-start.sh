#!/usr/bin/env bash
# Times the start in manual mode with two 6000x4000 JPEG miniatures against an empty
# start, beside the libjpeg-turbo floor (djpeg -scale 1/8 on both pictures).
# Usage: bench/manual-start.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
source scripts/imagemagick.sh
CONVERT=$IM
RUNS=${ZEB_BENCH_RUNS:-15}

cmake --build "$BUILD" --target manual-start-bench >/dev/null
PICS=${ZEB_BENCH_PICTURES:-/tmp/zebrine-bench-pictures}
mkdir -p "$PICS"
[ -s "$PICS/big.jpg" ] || $CONVERT -seed 7 -size 6000x4000 plasma:fractal -quality 90 "$PICS/big.jpg"
[ -s "$PICS/big2.jpg" ] || $CONVERT -seed 9 -size 6000x4000 plasma:fractal -quality 90 "$PICS/big2.jpg"

source scripts/services.sh
zeb_start_x
QT_QPA_PLATFORM=xcb "$BUILD/bench/manual-start-bench" "$PICS/big.jpg" "$PICS/big2.jpg" "$RUNS"
