#!/usr/bin/env bash
# Measures apply-bench against feh, xwallpaper and hsetroot on a private Xvfb screen:
# whole processes, run in interleaved rounds (bench/rounds.py: one run of each program a round,
# so a busy moment of the machine hits all of them alike), medians of the wall
# time and of the peak resident memory of each process.
# Usage: bench/compare-apply.sh [BUILD_DIR]   (default: build)
#   ZEB_BENCH_RUNS     rounds per case (default 15, after 3 warm-up rounds)
#   ZEB_BENCH_CASES    a regular expression choosing cases by name
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${ZEB_BENCH_RUNS:-15}
ONLY=${ZEB_BENCH_CASES:-.}

source bench/pictures.sh
zeb_bench_program apply-bench
zeb_bench_pictures

# The same 4K render in each of today's formats, at the quality people download.
[ -s "$PICS/uhd.webp" ] || cwebp -quiet -q 90 "$PICS/uhd.png" -o "$PICS/uhd.webp"
[ -s "$PICS/uhd.avif" ] || avifenc -s 8 -j 2 --min 20 --max 30 "$PICS/uhd.png" "$PICS/uhd.avif" >/dev/null
[ -s "$PICS/uhd.heic" ] || heif-enc -q 80 "$PICS/uhd.png" -o "$PICS/uhd.heic" >/dev/null
[ -s "$PICS/uhd.jxl" ] || cjxl -q 90 "$PICS/uhd.png" "$PICS/uhd.jxl" >/dev/null 2>&1

source scripts/services.sh
zeb_start_x
# apply-bench keeps its registry, temporary bitmap and copies in a private home.
for v in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME; do
  mkdir -p "$ZEB_TMP/$v"
  export "$v=$ZEB_TMP/$v"
done

# name|picture|apply-bench placement|feh option|xwallpaper option|hsetroot option|the
# format's own decoder, the floor for a whole decode (PICTURE and OUT stand for its files)
cases="big JPEG tiled|$PICS/big.jpg|tile|--bg-tile|--tile|-tile|
big JPEG centred|$PICS/big.jpg|center|--bg-center|--center|-center|
big JPEG stretched|$PICS/big.jpg|stretch|--bg-scale|--stretch|-fill|
1920x1080 JPEG centred|$PICS/hd.jpg|center|--bg-center|--center|-center|
1920x1080 BMP tiled|$PICS/hd.bmp|tile|--bg-tile|--tile|-tile|
1920x1080 BMP centred|$PICS/hd.bmp|center|--bg-center|--center|-center|
1920x1080 BMP stretched|$PICS/hd.bmp|stretch|--bg-scale|--stretch|-fill|
3840x2160 PNG tiled|$PICS/uhd.png|tile|--bg-tile|--tile|-tile|
3840x2160 PNG centred|$PICS/uhd.png|center|--bg-center|--center|-center|
3840x2160 PNG stretched|$PICS/uhd.png|stretch|--bg-scale|--stretch|-fill|
3840x2160 WebP tiled|$PICS/uhd.webp|tile|--bg-tile|--tile|-tile|dwebp -quiet -ppm PICTURE -o OUT.ppm
3840x2160 WebP centred|$PICS/uhd.webp|center|--bg-center|--center|-center|dwebp -quiet -ppm PICTURE -o OUT.ppm
3840x2160 WebP stretched|$PICS/uhd.webp|stretch|--bg-scale|--stretch|-fill|dwebp -quiet -ppm PICTURE -o OUT.ppm
3840x2160 AVIF tiled|$PICS/uhd.avif|tile|--bg-tile|--tile|-tile|avifdec -j 2 PICTURE OUT.y4m
3840x2160 AVIF centred|$PICS/uhd.avif|center|--bg-center|--center|-center|avifdec -j 2 PICTURE OUT.y4m
3840x2160 AVIF stretched|$PICS/uhd.avif|stretch|--bg-scale|--stretch|-fill|avifdec -j 2 PICTURE OUT.y4m
3840x2160 HEIC tiled|$PICS/uhd.heic|tile|--bg-tile|--tile|-tile|heif-convert PICTURE OUT.y4m
3840x2160 HEIC centred|$PICS/uhd.heic|center|--bg-center|--center|-center|heif-convert PICTURE OUT.y4m
3840x2160 HEIC stretched|$PICS/uhd.heic|stretch|--bg-scale|--stretch|-fill|heif-convert PICTURE OUT.y4m
3840x2160 JPEG XL tiled|$PICS/uhd.jxl|tile|--bg-tile|--tile|-tile|djxl PICTURE OUT.ppm
3840x2160 JPEG XL centred|$PICS/uhd.jxl|center|--bg-center|--center|-center|djxl PICTURE OUT.ppm
3840x2160 JPEG XL stretched|$PICS/uhd.jxl|stretch|--bg-scale|--stretch|-fill|djxl PICTURE OUT.ppm"

python3 -B - "$BENCH" "$RUNS" "$ONLY" "$cases" <<'PY'
import os, re, subprocess, sys
sys.path.insert(0, "bench")
from rounds import medians

bench, runs, only, cases = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
out = os.path.join(os.environ.get("ZEB_TMP", "/tmp"), "floor-output")

def quiet(cmd):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

rows = []
for line in cases.splitlines():
    name, pic, mode, fehopt, xwopt, hsopt, floor = line.split("|")
    if not re.search(only, name):
        continue
    programs = {"apply-bench": [bench, pic, mode]}
    # A peer that cannot read the format (xwallpaper has no BMP loader) is left out.
    for peer, cmd in (("xwallpaper", ["xwallpaper", xwopt, pic]),
                      ("feh", ["feh", "--no-fehbg", fehopt, pic]),
                      ("hsetroot", ["hsetroot", hsopt, pic])):
        if quiet(cmd):
            programs[peer] = cmd
    # The format's own decoder, writing the whole picture out uncompressed.
    if floor:
        cmd = [pic if w == "PICTURE" else w.replace("OUT", out) for w in floor.split()]
        if quiet(cmd):
            programs["decoder"] = cmd
    # Fails loudly if the wallpaper is not set.
    subprocess.run(programs["apply-bench"], check=True)
    med = medians(programs, runs)
    ours_t, ours_m = med["apply-bench"]
    parts = [f"{p} {t:.1f} ms {m:.1f} MB" for p, (t, m) in med.items()]
    # Held against the fastest peer on the same job.
    peers = [p for p in med if p not in ("apply-bench", "decoder")]
    peer = min(peers, key=lambda p: med[p][0])
    smallest = min(peers, key=lambda p: med[p][1])
    ratio = f"time {ours_t / med[peer][0]:.2f}x {peer}, memory {ours_m / med[smallest][1]:.2f}x {smallest}"
    if "decoder" in med:
        ratio += f", time {ours_t / med['decoder'][0]:.2f}x its own decoder"
    print(f"== {name}: " + ", ".join(parts) + f"; {ratio}", flush=True)
    rows.append((name, med, peer, smallest))

print()
print("| case | apply-bench | xwallpaper | feh | hsetroot | own decoder | time vs fastest peer "
      "| memory vs smallest peer | time vs own decoder |")
print("|---|---|---|---|---|---|---|---|---|")
for name, med, peer, smallest in rows:
    cell = lambda p: f"{med[p][0]:.0f} ms, {med[p][1]:.1f} MB" if p in med else "(cannot read it)"
    own = f"{med['apply-bench'][0] / med['decoder'][0]:.2f}x" if "decoder" in med else ""
    print(f"| {name} | {cell('apply-bench')} | {cell('xwallpaper')} | {cell('feh')} | "
          f"{cell('hsetroot')} | {cell('decoder') if 'decoder' in med else ''} | "
          f"{med['apply-bench'][0] / med[peer][0]:.2f}x {peer} | "
          f"{med['apply-bench'][1] / med[smallest][1]:.2f}x {smallest} | {own} |")
PY

# Two monitors of different sizes side by side on one 3200x1080 root: 1280x1024
# and 1920x1080, RandR 1.5 monitors that Xinerama reports as well. feh and
# hsetroot place the picture on each Xinerama screen, as apply-bench does on each
# monitor; xwallpaper places by RandR outputs, which these monitors are not, so
# it cannot take part. Choose these rows alone with ZEB_BENCH_CASES='two monitors'.
two_monitors() {
  local dfile="$ZEB_TMP/display-two-monitors"
  Xvfb -screen 0 3200x1080x24 -nolisten tcp -noreset -displayfd 3 3>"$dfile" 2>/dev/null &
  local xvfb=$!
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.05; done
  local display=":$(cat "$dfile")"
  DISPLAY=$display xrandr --setmonitor A 1280/338x1024/270+0+0 none >/dev/null
  DISPLAY=$display xrandr --setmonitor B 1920/508x1080/286+1280+0 screen >/dev/null
  DISPLAY=$display python3 -B - "$BENCH" "$RUNS" "$ONLY" "$PICS/big.jpg" "$PICS/big2.jpg" <<'PY'
import re, sys
sys.path.insert(0, "bench")
from rounds import medians

bench, runs, only, pic, pic2 = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

# name|apply-bench placement|feh option|hsetroot option|a second picture for monitor B
# (hsetroot has one picture for all: it stands in with the first on both)
cases = ["two monitors, big JPEG stretched|stretch|--bg-scale|-fill|",
         "two monitors, big JPEG centred|center|--bg-center|-center|",
         "two monitors, a big JPEG each, stretched|stretch|--bg-fill|-fill|" + pic2]
rows = []
for line in cases:
    name, mode, fehopt, hsopt, second = line.split("|")
    if not re.search(only, name):
        continue
    programs = {"apply-bench": [bench, pic, mode] + ([second] if second else []),
                "feh": ["feh", "--no-fehbg", fehopt, pic] + ([second] if second else []),
                "hsetroot": ["hsetroot", hsopt, pic]}
    med = medians(programs, runs)
    print(f"== {name}: " + ", ".join(f"{p} {t:.1f} ms {m:.1f} MB" for p, (t, m) in med.items()),
          flush=True)
    rows.append((name, med))

if rows:
    print()
    print("| case | apply-bench | feh | hsetroot | time vs feh, hsetroot | memory vs feh, hsetroot |")
    print("|---|---|---|---|---|---|")
for name, med in rows:
    cell = lambda p: f"{med[p][0]:.0f} ms, {med[p][1]:.1f} MB"
    ours = med["apply-bench"]
    print(f"| {name} | {cell('apply-bench')} | {cell('feh')} | {cell('hsetroot')} | "
          f"{ours[0] / med['feh'][0]:.2f}x, {ours[0] / med['hsetroot'][0]:.2f}x | "
          f"{ours[1] / med['feh'][1]:.2f}x, {ours[1] / med['hsetroot'][1]:.2f}x |")
PY
  kill "$xvfb"
}
two_monitors
