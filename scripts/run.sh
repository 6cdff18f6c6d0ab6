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
sleep 4
shot="$PWD/zebrine-screenshot.png"
xwd -root -silent | /usr/bin/convert-im6.q16 xwd:- "png:$shot"
echo "No display was open, so Zebrine ran on a private X server ($DISPLAY)."
echo "Screenshot: $shot"
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit 0
