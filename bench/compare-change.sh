#!/usr/bin/env bash
# The running program's change against a peer run from a timer: change-bench stays
# in one process and sets the wallpaper through ApplyWallpaper and the root-window
# setter again and again, alternating between two pictures of one kind, while
# feh, xwallpaper and hsetroot are each run whole for every change, on the same
# pictures in the same order. Rounds are interleaved (one change by each a round),
# so a busy moment of the machine hits all of them alike. For the change: medians
# of its wall time, CPU time and time until another X client sees the new root
# pixmap, and its peak memory; for the peers: medians of their wall time, CPU
# time and peak memory. The goal is the picture on the screen in at most half of
# the fastest peer's whole process.
# Usage: bench/compare-change.sh [BUILD_DIR]   (default: build)
#   ZEB_BENCH_RUNS     changes per case (default 15, after 3 warm-up changes)
#   ZEB_BENCH_CASES    a regular expression choosing cases by name
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${ZEB_BENCH_RUNS:-15}
ONLY=${ZEB_BENCH_CASES:-.}

source bench/pictures.sh
zeb_bench_program change-bench
zeb_bench_pictures

source scripts/services.sh
zeb_start_x
# change-bench keeps its registry, temporary bitmap and copies in a private home.
for v in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME; do
  mkdir -p "$ZEB_TMP/$v"
  export "$v=$ZEB_TMP/$v"
done

# name|picture|the other picture|placement|feh option|xwallpaper option|hsetroot option
cases="big JPEG tiled|$PICS/big.jpg|$PICS/big2.jpg|tile|--bg-tile|--tile|-tile
big JPEG centred|$PICS/big.jpg|$PICS/big2.jpg|center|--bg-center|--center|-center
big JPEG stretched|$PICS/big.jpg|$PICS/big2.jpg|stretch|--bg-scale|--stretch|-fill
1920x1080 JPEG centred|$PICS/hd.jpg|$PICS/hd2.jpg|center|--bg-center|--center|-center
1920x1080 BMP tiled|$PICS/hd.bmp|$PICS/hd2.bmp|tile|--bg-tile|--tile|-tile
1920x1080 BMP centred|$PICS/hd.bmp|$PICS/hd2.bmp|center|--bg-center|--center|-center
1920x1080 BMP stretched|$PICS/hd.bmp|$PICS/hd2.bmp|stretch|--bg-scale|--stretch|-fill
3840x2160 PNG tiled|$PICS/uhd.png|$PICS/uhd2.png|tile|--bg-tile|--tile|-tile
3840x2160 PNG centred|$PICS/uhd.png|$PICS/uhd2.png|center|--bg-center|--center|-center
3840x2160 PNG stretched|$PICS/uhd.png|$PICS/uhd2.png|stretch|--bg-scale|--stretch|-fill"

python3 -B - "$BENCH" "$RUNS" "$ONLY" "$cases" <<'PY'
import re, statistics, subprocess, sys
sys.path.insert(0, "bench")
from rounds import WARM_UP, measure as whole

bench, runs, only, cases = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
PEERS = ("xwallpaper", "feh", "hsetroot")


def quiet(cmd):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


rows = []
for line in cases.splitlines():
    name, a, b, mode, fehopt, xwopt, hsopt = line.split("|")
    if not re.search(only, name):
        continue
    peers = {}
    # A peer that cannot read the format (xwallpaper has no BMP loader) is left out.
    for peer, make in (("xwallpaper", lambda p: ["xwallpaper", xwopt, p]),
                       ("feh", lambda p: ["feh", "--no-fehbg", fehopt, p]),
                       ("hsetroot", lambda p: ["hsetroot", hsopt, p])):
        if quiet(make(a)):
            peers[peer] = make
    ours = subprocess.Popen([bench, a, b, mode], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)
    samples = {p: [] for p in ["change", *peers]}
    peak = 0.0
    for round_ in range(runs + WARM_UP):
        # The peers take the pictures in the order the running program does.
        picture = a if round_ % 2 == 0 else b
        ours.stdin.write("\n")
        ours.stdin.flush()
        answer = ours.stdout.readline().split()
        if len(answer) != 4:
            raise RuntimeError(f"change-bench failed on {name}")
        wall, cpu, screen, peak_kb = map(float, answer)
        peak = peak_kb / 1024
        if round_ >= WARM_UP:
            samples["change"].append((wall, cpu, screen))
        for p, make in peers.items():
            result = whole(make(picture))
            if round_ >= WARM_UP:
                samples[p].append(result)
    ours.stdin.close()
    if ours.wait() != 0:
        raise RuntimeError(f"change-bench failed on {name}")
    med = {p: tuple(statistics.median(column) for column in zip(*s)) for p, s in samples.items()}
    fastest = min(peers, key=lambda p: med[p][0])
    wall, cpu, screen = med["change"]
    ratio = screen / med[fastest][0]
    print(f"== {name}: change {wall:.1f} ms, CPU {cpu:.1f} ms, on screen {screen:.1f} ms, "
          f"peak {peak:.1f} MB; " +
          ", ".join(f"{p} {t:.1f} ms, CPU {c:.1f} ms, {m:.1f} MB" for p, (t, c, m) in
                    ((p, med[p]) for p in peers)) +
          f"; on screen {ratio:.2f}x {fastest}", flush=True)
    rows.append((name, med, peak, peers, fastest))

print()
print("| case | change: wall | CPU | on screen | peak | xwallpaper | feh | hsetroot "
      "| on screen vs fastest peer's process |")
print("|---|---|---|---|---|---|---|---|---|")
for name, med, peak, peers, fastest in rows:
    wall, cpu, screen = med["change"]
    cell = lambda p: (f"{med[p][0]:.0f} ms (CPU {med[p][1]:.0f}), {med[p][2]:.1f} MB"
                      if p in peers else "(cannot read it)")
    print(f"| {name} | {wall:.1f} ms | {cpu:.1f} ms | {screen:.1f} ms | {peak:.1f} MB | "
          f"{cell('xwallpaper')} | {cell('feh')} | {cell('hsetroot')} | "
          f"{screen / med[fastest][0]:.2f}x {fastest} |")
PY
