#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Zebrine and starts it on the current
# display. With no display it runs the program on a private X server for a few
# seconds and leaves a screenshot of that screen in zebrine-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
ZEB_BUILD_DIR=build bash scripts/build.sh
program=build/src/zebrine

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

source scripts/services.sh
zeb_start_x
"$program" &
pid=$!
caption='^Zebrine Version1.5$'
mapped() { xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1; }
# The tray icon: the program's one small window on the screen.
tray_icon() {
  local id
  for id in $(xdotool search --onlyvisible --class zebrine 2>/dev/null); do
    if xdotool getwindowgeometry "$id" 2>/dev/null | grep -Eq 'Geometry: [0-9]{1,2}x'; then
      echo "$id"
      return
    fi
  done
}
# By default the program opens with its title screen and then lives in the tray
# only; bring the window back the way a user would, with a double click on the
# tray icon.
for _ in $(seq 60); do
  mapped && break
  icon=$(tray_icon)
  if [ -n "$icon" ]; then
    xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 60 1 2>/dev/null || true
  fi
  sleep 0.5
done
sleep 1
shot="$PWD/zebrine-screenshot.png"
xwd -root -silent | "$IM" xwd:- "png:$shot"
echo "No display was open, so Zebrine ran on a private X server ($DISPLAY)."
echo "Screenshot: $shot"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit 0
