#!/usr/bin/env bash
# How long the title screen stays, and how soon after start a due wallpaper is on the
# root window, for the real program on a private X server (polled every 10 ms or so).
# Each figure is printed per run; on an idle machine the title is on screen for about
# 2 s and the wallpaper is set well within a second of the main window.
#   bench/startup-times.sh [BUILD_DIR] [RUNS]   (defaults: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
program="$build/src/zebrine"
[ -x "$program" ] || cmake --build "$build" --target zebrine

source "$root/scripts/services.sh"
zeb_start_x
zeb_start_sound
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

now_ms() { echo $(($(date +%s%N) / 1000000)); }
mapped() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
made() { xdotool search --name "$1" >/dev/null 2>&1; }
wallpaper_set() { xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q '# 0x'; }
# Polls `$@` until it holds and prints the milliseconds since $start, or "never" after 30 s.
until_ms() {
  local limit=$(($(now_ms) + 30000))
  until "$@"; do
    [ "$(now_ms)" -lt "$limit" ] || { echo never; return; }
    sleep 0.01
  done
  echo $(($(now_ms) - start))
}

# A private home whose zeb.ini holds the given sections.
prepare_home() {
  local home
  home=$(mktemp -d "$ZEB_TMP/home.XXXXXX")
  mkdir -p "$home/config/zebrine" "$home/cache" "$home/data"
  printf '%b' "$1" >"$home/config/zebrine/zeb.ini"
  echo "$home"
}

run() {
  local home=$1
  XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    "$program" >/dev/null 2>&1 &
  pid=$!
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || true
}

main_caption='^Zebrine Version1\.5$'
picture="$ZEB_TMP/red.bmp"
"$IM" -size 1920x1080 xc:'#D01020' -type TrueColor "BMP3:$picture"
# Every slot names the picture, so whichever is due at this hour shows it.
slots=''
for i in 0 1 2 3 4 5; do
  slots+="WCFileName$i=$picture\r\nWCHour$i=$((i * 4))\r\nWCPos$i=1\r\n"
done

for n in $(seq "$runs"); do
  home=$(prepare_home '[App]\r\nTitleShow=1\r\nStartWndStyle=0\r\n')
  start=$(now_ms)
  run "$home"
  title=$(until_ms mapped '^Zebrine$')
  window=$(until_ms mapped "$main_caption")
  stop
  shown=$([ "$title" = never ] || [ "$window" = never ] && echo '?' || echo $((window - title)))
  echo "run $n: title screen at $title ms, main window at $window ms: title shown $shown ms"

  xprop -root -remove _XROOTPMAP_ID
  home=$(prepare_home "[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\n[Wall]\r\nWMode=0\r\n[Wall_C]\r\n$slots")
  start=$(now_ms)
  run "$home"
  window=$(until_ms made "$main_caption")
  wallpaper=$(until_ms wallpaper_set)
  stop
  after=$([ "$window" = never ] || [ "$wallpaper" = never ] && echo '?' || echo $((wallpaper - window)))
  echo "run $n: main window made at $window ms, wallpaper set at $wallpaper ms ($after ms after the window)"
done
