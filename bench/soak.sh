#!/usr/bin/env bash
# A long run in random mode at the shortest interval (60 s) from a folder of large
# JPEGs, with the clock shown, on a private X server. Watches what a program that
# runs all day must not let grow: its resident memory, its open file descriptors,
# the X server's memory (every old root pixmap must be freed), and its CPU use
# between changes. Not part of the test command; it takes as long as it is told.
#   bench/soak.sh [BUILD_DIR] [MINUTES] [STRETCH]   (defaults: build, 30, 0)
#   bench/soak.sh --summary SAMPLES.csv              the figures of an earlier run
# STRETCH 1 stretches every picture to the screen; 0 centres it, which writes the
# whole picture into ZEB_Temp.bmp at every change (the heavier case).
# The per-second samples are kept in $ZEB_SOAK_LOG (default soak-samples.csv).
set -euo pipefail

# A change shows as a new root pixmap. Figures are compared like with like: each
# taken 30 s after a change, mid-way to the next. Warm-up ends with the fifth change:
# by then both allocators, ours and the X server's, have settled (the server's heap
# takes one more step of a screen-sized pixmap within the first few changes).
summarize() {
awk -F, -v hz="$(getconf CLK_TCK)" -v pixmaps="${2:--}" -v retained="${3:--}" '
  NR == 1 { next }
  {
    k++; t[k] = $1; rss[k] = $2; fd[k] = $3; cpu[k] = $4; xrss[k] = $5
    if (k > 1 && $6 != pm) change[++n] = k
    pm = $6
  }
  function at(time,  i) { for (i = 1; i <= k; i++) if (t[i] >= time) return i; return k }
  function before(time,  i) { for (i = k; i >= 1; i--) if (t[i] <= time) return i; return 1 }
  END {
    printf "changes seen: %d in %.0f s\n", n, t[k]
    if (n < 6) { print "too few changes to judge"; exit 1 }
    w = at(t[change[5]] + 30); e = at(t[change[n]] + 30)
    if (t[e] < t[change[n]] + 30) e = at(t[change[n - 1]] + 30)
    printf "program resident memory: %d kB after warm-up (%.0f s), %d kB at the end (%.0f s): growth %+d kB\n", rss[w], t[w], rss[e], t[e], rss[e] - rss[w]
    lo = 1e12; hi = 0; flo = 1e9; fhi = 0; xlo = 1e12; xhi = 0
    for (i = w; i <= k; i++) {
      if (rss[i] < lo) lo = rss[i]; if (rss[i] > hi) hi = rss[i]
      if (fd[i] < flo) flo = fd[i]; if (fd[i] > fhi) fhi = fd[i]
      if (xrss[i] < xlo) xlo = xrss[i]; if (xrss[i] > xhi) xhi = xrss[i]
    }
    printf "  range after warm-up: %d to %d kB\n", lo, hi
    printf "open file descriptors: %d after warm-up, %d at the end (range %d to %d)\n", fd[w], fd[e], flo, fhi
    printf "X server resident memory: %d kB after warm-up, %d kB at the end: growth %+d kB (range %d to %d)\n", xrss[w], xrss[e], xrss[e] - xrss[w], xlo, xhi
    printf "  30 s after each change, MB:"
    for (j = 1; j <= n; j++) { i = at(t[change[j]] + 30); if (t[i] >= t[change[j]] + 30) printf " %.1f", xrss[i] / 1024 }
    printf "\n"
    if (pixmaps != "-") printf "X server pixmaps at the end: %d in all, %d kept by retained root setters\n", pixmaps, retained
    # Idle: from 5 s after a change to 3 s before the next.
    ticks = 0; secs = 0
    for (j = 5; j < n; j++) {
      a = at(t[change[j]] + 5); b = before(t[change[j + 1]] - 3)
      if (b > a) { ticks += cpu[b] - cpu[a]; secs += t[b] - t[a] }
    }
    printf "idle CPU between changes: %.3f %% of one core over %.0f s (%d ticks)\n", 100 * ticks / hz / secs, secs, ticks
    busy = 0; nb = 0
    for (j = 5; j <= n; j++) {
      a = before(t[change[j]] - 3); b = at(t[change[j]] + 5)
      if (t[b] >= t[change[j]] + 5) { busy += cpu[b] - cpu[a]; nb++ }
    }
    if (nb) printf "CPU around each change: %.0f ms on average over %d changes\n", 1000 * busy / hz / nb, nb
  }
' "$1"
}

if [ "${1:-}" = --summary ]; then
  summarize "$2"
  exit
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
minutes=${2:-30}
stretch=${3:-0}
samples=${ZEB_SOAK_LOG:-$PWD/soak-samples.csv}
program="$build/src/zebrine"
[ -x "$program" ] || cmake --build "$build" --target zebrine

source "$root/scripts/services.sh"
zeb_start_x
zeb_start_sound
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
xvfb=${ZEB_PIDS[0]} # started first by zeb_start_x

home="$ZEB_TMP/home"
mkdir -p "$home/config/zebrine" "$home/cache" "$home/data"
# The pictures take minutes to make; they are kept beside the build for the next run.
pictures="$build/soak-pictures"
colours=(red:navy orange:teal gold:purple green:maroon skyblue:black white:darkgreen)
mkdir -p "$pictures"
for i in "${!colours[@]}"; do
  [ -s "$pictures/big$i.jpg" ] && continue
  echo "making big$i.jpg (6000 x 4000, quality 90)..."
  "$IM" -size 6000x4000 "gradient:${colours[$i]%%:*}-${colours[$i]##*:}" \
    -swirl 90 -quality 90 "jpg:$pictures/big$i.jpg.part" && mv "$pictures/big$i.jpg.part" "$pictures/big$i.jpg"
  [ -s "$pictures/big$i.jpg" ] || { echo "could not make the pictures"; exit 1; }
done
printf '[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\n[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=1\r\n[Wall_R]\r\nWRMode=0\r\nWRInterval=60\r\nWRFolderName=%s/\r\nWRStretch=%s\r\n' \
  "$pictures" "$stretch" >"$home/config/zebrine/zeb.ini"

XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
  "$program" >"$ZEB_TMP/program.log" 2>&1 &
pid=$!
ZEB_PIDS+=("$pid")

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
fds() { ls "/proc/$1/fd" | wc -l; }
root_pixmap() { xprop -root _XROOTPMAP_ID 2>/dev/null | awk '{print $NF}'; }
# Pixmaps the X server holds (X-Resource): in all, and those kept by connections that
# are gone but retained, which is how root setters leave their pixmap: one is the
# wallpaper shown, more would be old ones never freed.
server_pixmaps() {
  if command -v xrestop >/dev/null; then
    xrestop -b -m 1 2>/dev/null | awk '
      /^[0-9]+ - / { if (wins == 0 && pms > 0) kept += pms; wins = 0; pms = 0 }
      $1 == "windows" { wins = $NF }
      $1 == "pixmaps" { pms = $NF; n += $NF }
      END { if (wins == 0 && pms > 0) kept += pms; print n + 0, kept + 0 }'
  else
    echo "- -"
  fi
}

echo "seconds,program_rss_kb,program_fds,program_cpu_ticks,xserver_rss_kb,root_pixmap" >"$samples"
t0=$EPOCHREALTIME
end=$(($(date +%s) + minutes * 60))
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$pid" 2>/dev/null || { echo "the program ended early"; exit 1; }
  now=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  echo "$now,$(rss_kb "$pid"),$(fds "$pid"),$(cpu_ticks "$pid"),$(rss_kb "$xvfb"),$(root_pixmap)" >>"$samples"
  sleep 1
done
read -r pixmaps retained < <(server_pixmaps)
kill -TERM "$pid"
wait "$pid" || true

summarize "$samples" "$pixmaps" "$retained"
echo "samples: $samples"
