#!/usr/bin/env bash
# Idle cost of the running program: CPU share of one core over 60 s with the clock
# shown, in change mode and in random mode, on a private X server; then a traced run
# to check that idle ticks touch no file.
#   bench/idle-cpu.sh [BUILD_DIR] [SECONDS]   (defaults: build, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-60}
program="$build/src/zebrine"
[ -x "$program" ] || cmake --build "$build" --target zebrine

source "$root/scripts/services.sh"
zeb_start_x
zeb_start_sound
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
hz=$(getconf CLK_TCK)

# A private home with a zeb.ini for one mode: 0 change, 1 random.
prepare_home() {
  local mode=$1 home
  home=$(mktemp -d "$ZEB_TMP/home.XXXXXX")
  mkdir -p "$home/config/zebrine" "$home/cache" "$home/data" "$home/pictures"
  # One real picture so random mode has something to scan (it changes only after
  # WRInterval + 1 s, so the long interval keeps the window idle).
  cp "$root/tests/data/"*.bmp "$home/pictures/" 2>/dev/null || touch "$home/pictures/empty.bmp"
  printf '[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\n[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=%s\r\n[Wall_R]\r\nWRInterval=7200\r\nWRFolderName=%s/\r\n' \
    "$mode" "$home/pictures" >"$home/config/zebrine/zeb.ini"
  echo "$home"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

for mode in 0 1; do
  name=$([ "$mode" = 0 ] && echo change || echo random)
  home=$(prepare_home "$mode")
  XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    "$program" >/dev/null 2>&1 &
  pid=$!
  sleep 3 # start-up is not idle time
  t0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" -v n="$name" \
    'BEGIN { printf "%-7s mode: %.3f %% of one core over %d s (%d ticks)\n", n, 100 * (b - a) / hz / s, s, b - a }'
done

# File system calls after start-up, in random mode (the busier idle state).
home=$(prepare_home 1)
trace="$ZEB_TMP/files.trace"
XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
  strace -f -ttt -e trace=%file -o "$trace" "$program" >/dev/null 2>&1 &
tracer=$!
sleep 5
mark=$(date +%s.%N)
sleep 15
kill -TERM "$(pgrep -P "$tracer" | head -n1)" 2>/dev/null || true
wait "$tracer" || true
idle=$(awk -v m="$mark" '$2 + 0 > m + 0 && $2 + 0 < m + 15' "$trace" | grep -v -- '--- SIG' || true)
echo "file calls: $(awk -v m="$mark" '$2 + 0 <= m + 0' "$trace" | grep -c . || true) during start-up," \
  "$(printf '%s' "$idle" | grep -c . || true) during 15 idle seconds"
[ -z "$idle" ] || printf '%s\n' "$idle" | head -n 20
