#!/usr/bin/env bash
# Measures apply-bench against feh and xwallpaper on a private Xvfb screen:
# whole processes, medians of hyperfine, and peak memory for the big JPEG.
# Usage: bench/compare-apply.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
CONVERT=/usr/bin/convert-im6.q16 # a `convert` earlier on the PATH may not be ImageMagick
RUNS=${ZEB_BENCH_RUNS:-15}

if [ ! -x "$BUILD/bench/apply-bench" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target apply-bench >/dev/null
fi
BENCH=$(realpath "$BUILD/bench/apply-bench")

# The pictures take a while to make, so they are kept between runs.
PICS=${ZEB_BENCH_PICTURES:-/tmp/zebrine-bench-pictures}
mkdir -p "$PICS"
[ -s "$PICS/big.jpg" ] || $CONVERT -seed 7 -size 6000x4000 plasma:fractal -quality 90 "$PICS/big.jpg"
[ -s "$PICS/hd.jpg" ] || $CONVERT -seed 8 -size 1920x1080 plasma:fractal -quality 90 "$PICS/hd.jpg"
[ -s "$PICS/hd.bmp" ] || $CONVERT "$PICS/hd.jpg" -type TrueColor BMP3:"$PICS/hd.bmp"

source scripts/services.sh
zeb_start_x
# apply-bench keeps its registry, temporary bitmap and copies in a private home.
for v in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME; do
  mkdir -p "$ZEB_TMP/$v"
  export "$v=$ZEB_TMP/$v"
done

# name, picture, apply-bench placement, feh option, xwallpaper option
cases=(
  "big JPEG stretched|$PICS/big.jpg|stretch|--bg-scale|--stretch"
  "1920x1080 JPEG centred|$PICS/hd.jpg|center|--bg-center|--center"
  "1920x1080 BMP centred|$PICS/hd.bmp|center|--bg-center|--center"
)

summary=()
for c in "${cases[@]}"; do
  IFS='|' read -r name pic mode fehopt xwopt <<<"$c"
  echo "== $name ($(du -h "$pic" | cut -f1))"
  cmds=("$BENCH $pic $mode")
  names=("apply-bench")
  # A peer that cannot read the format (xwallpaper has no BMP loader) is left out.
  if feh --no-fehbg "$fehopt" "$pic" >/dev/null 2>&1; then
    cmds+=("feh --no-fehbg $fehopt $pic"); names+=("feh")
  fi
  if xwallpaper "$xwopt" "$pic" >/dev/null 2>&1; then
    cmds+=("xwallpaper $xwopt $pic"); names+=("xwallpaper")
  fi
  "$BENCH" "$pic" "$mode" # fails loudly if the wallpaper is not set
  json="$ZEB_TMP/result.json"
  hyperfine -N --warmup 3 --runs "$RUNS" --export-json "$json" "${cmds[@]}" >/dev/null
  line=$(python3 - "$json" "${names[@]}" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = sys.argv[2:]
med = {n: r["median"] * 1000 for n, r in zip(names, results)}
peers = {n: v for n, v in med.items() if n != "apply-bench"}
parts = [f"{n} {v:.1f} ms" for n, v in med.items()]
if peers:
    best = min(peers, key=peers.get)
    parts.append(f"ratio {med['apply-bench'] / peers[best]:.2f}x {best}")
print(", ".join(parts))
PY
)
  echo "   $line"
  summary+=("$name: $line")
done

echo "== peak memory, big JPEG stretched"
rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
ours=$(rss "$BENCH" "$PICS/big.jpg" stretch)
feh_rss=$(rss feh --no-fehbg --bg-scale "$PICS/big.jpg")
xw_rss=$(rss xwallpaper --stretch "$PICS/big.jpg")
best=$(( feh_rss < xw_rss ? feh_rss : xw_rss ))
mem=$(awk -v o="$ours" -v f="$feh_rss" -v x="$xw_rss" -v b="$best" \
  'BEGIN { printf "apply-bench %.1f MB, feh %.1f MB, xwallpaper %.1f MB, ratio %.2fx the smallest peer", o/1024, f/1024, x/1024, o/b }')
echo "   $mem"
summary+=("peak memory: $mem")

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
