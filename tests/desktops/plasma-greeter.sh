#!/usr/bin/env bash
# Plasma's lock screen itself: kscreenlocker_greet in its testing mode reads
# kscreenlockerrc as it does at every lock, here on an X server of its own whose
# bare root is black, so only the greeter can show the picture. The picture the
# program gave the lock screen must fill that screen, stretched.
#   plasma-greeter.sh TOP-LEFT TOP-RIGHT BOTTOM-LEFT BOTTOM-RIGHT
# Run from desktop-test.sh's Plasma session: its home, bus and run folder.
set -uo pipefail
test_name="plasma lock screen"
limit=${ZEB_DESKTOP_WAIT:-30}
source "$(dirname "$0")/lib.sh"

greeter=$(ls /usr/lib/*/libexec/kscreenlocker_greet /usr/libexec/kscreenlocker_greet 2>/dev/null | head -n1)
if [ -z "$greeter" ]; then
  echo "SKIP ($test_name): kscreenlocker_greet is not installed: the greeter's screen is not read back"
  exit 0
fi
run=$ZEB_DESKTOP_RUN/greeter
mkdir -p "$run"
width=640
height=480
start_xvfb -screen 0 ${width}x${height}x24
trap 'kill "${greeter_pid:-}" 2>/dev/null; wait "${greeter_pid:-}" 2>/dev/null; kill "$xserver"; wait "$xserver" 2>/dev/null' EXIT

# Near the corners: the clock, the password box and the footer's buttons keep to
# the middle.
checks=("$((width / 10)),$((height / 10))=1" "$((width * 9 / 10)),$((height / 10))=2"
        "$((width / 10)),$((height * 9 / 10))=3" "$((width * 9 / 10)),$((height * 9 / 10))=4")
t0=$(date +%s%N)
"$greeter" --testing >"$run/greeter.log" 2>&1 &
greeter_pid=$!
shown_or_ended() { ! kill -0 "$greeter_pid" 2>/dev/null || shows "$@"; }
if ! wait_until shown_or_ended "$@" || ! kill -0 "$greeter_pid" 2>/dev/null; then
  echo "screen at the sample points (want quarters $*):"
  paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
  tail -n 15 "$run/greeter.log"
  kill -0 "$greeter_pid" 2>/dev/null || fail "kscreenlocker_greet ended before it showed the picture"
  fail "kscreenlocker_greet did not show the picture within $limit s"
fi
echo "Plasma's greeter shows the picture $(ms_since "$t0") ms after it started"
