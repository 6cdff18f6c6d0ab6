#!/usr/bin/env bash
# Plasma on a real X server with two RandR outputs of different sizes side by side
# (Xorg's dummy driver: Plasma makes a desktop per output, and Xvfb has one). The
# real program in change mode with slot 0 due, a picture for monitor 2 and a
# picture for monitor 2 in the dark style: each monitor must show its own picture,
# stretched to its own size; then, with the program ended, the colour scheme turns
# dark and monitor 2 alone must switch, by Plasma's own doing. Each monitor's
# rectangle is read back with xwd.
#   plasma-monitors-test.sh PROGRAM
# Xorg needs root here; run as anyone else the test is skipped (code 77).
set -uo pipefail
program=$1
limit=${ZEB_DESKTOP_WAIT:-30} # seconds for the desktop to start or a picture to show
test_name="plasma, two monitors"
source "$(dirname "$0")/lib.sh"

if [ -z "${ZEB_DESKTOP_RUN:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: Xorg with the dummy driver runs only as root here"
    exit 77
  fi
  need_tools Xorg xrandr plasmashell kwin_x11 plasma-apply-colorscheme gdbus xwd xwininfo \
    dbus-run-session "$IM"
  [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    fail "Xorg's dummy driver is not installed (scripts/deps.sh installs it)"
  [ -x "$program" ] || fail "no program at $program"

  start_run plasma-monitors
  private_home
  export XDG_CURRENT_DESKTOP=KDE QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
  mkdir -p "$HOME/Desktop"
  start_dummy_xorg
  # Both outputs are on before Plasma starts: monitor 2 is the larger, on the right.
  xrandr --addmode DUMMY1 1920x1080 && xrandr --output DUMMY1 --mode 1920x1080 --pos 1280x0 ||
    fail "xrandr could not turn on DUMMY1"
  timeout $((limit * 5 + 60)) dbus-run-session -- bash "$0" "$@" 2>"$run/session.log"
  status=$?
  [ $status -eq 0 ] || tail -n 30 "$run/session.log"
  [ $status -eq 124 ] && echo "FAIL ($test_name): no end in time"
  exit $status
fi

run=$ZEB_DESKTOP_RUN
log=$run/desktop.log
started=$(date +%s%N)
bus_call() { gdbus call --session --timeout 5 "$@"; }

# Plasma has a desktop window on each output.
plasma_ready() {
  [ "$(xwininfo -root -tree | grep -c '"Desktop @')" -ge 2 ] &&
    bus_call -d org.kde.plasmashell -o /PlasmaShell -m org.kde.PlasmaShell.evaluateScript \
      'print(desktops().length)'
}
kwin_x11 >"$run/wm.log" 2>&1 &
plasmashell --no-respawn >"$log" 2>&1 &
limit=$((limit * 3)) wait_until plasma_ready || {
  xwininfo -root -tree | grep '"Desktop'
  tail -n 20 "$log"
  fail "Plasma did not start on both outputs"
}
echo "Plasma started on two outputs in $(ms_since "$started") ms"

# Four points of a monitor ("w h x y"), each "x,y=K": K the quarter of the
# picture (counted from `base` + 1) that shows there, stretched over the monitor.
# Plasma's panel lies along the bottom of the first, below every point.
add_checks() {
  local base=$1 w h mx my
  read -r w h mx my <<<"$2"
  checks+=("$((mx + w * 15 / 100)),$((my + h * 40 / 100))=$((base + 1))"
           "$((mx + w * 85 / 100)),$((my + h * 12 / 100))=$((base + 2))"
           "$((mx + w * 20 / 100)),$((my + h * 88 / 100))=$((base + 3))"
           "$((mx + w * 88 / 100)),$((my + h * 80 / 100))=$((base + 4))")
}
checks=()
add_checks 0 "1280 1024 0 0"
add_checks 4 "1920 1080 1280 0"
show_screen() {
  paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
  grep -E '^(Image|\[Containments)' "$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc"
  tail -n 10 "$run/program.log"
}

first=("#c01020" "#20c040" "#2040d0" "#e0c020")
second=("#8020a0" "#f08010" "#10b0b0" "#606060")
dark=("#600060" "#006060" "#606000" "#202020")
make_picture "$run/first.jpg" 160 120 "${first[@]}"
make_picture "$run/second.jpg" 96 72 "${second[@]}"
make_picture "$run/dark.jpg" 96 72 "${dark[@]}"
mkdir -p "$XDG_CONFIG_HOME/zebrine"
{
  slot0_settings "$run/first.jpg" 1 1 '[App]' TitleShow=0 StartWndStyle=0 '[Window]' WndPlace=0
  printf '%s\r\n' "WCMonFile0_2=$run/second.jpg" "WCDarkFile0_2=$run/dark.jpg"
} >"$XDG_CONFIG_HOME/zebrine/zeb.ini"

t0=$(date +%s%N)
"$program" >"$run/program.log" 2>&1 &
pid=$!
wait_until shows "${first[@]}" "${second[@]}" || {
  show_screen
  kill "$pid" 2>/dev/null
  fail "each monitor's own picture never showed within $limit s"
}
echo "each monitor's own picture shown $(ms_since "$t0") ms after the program started"
stop_program "$pid"

t0=$(date +%s%N)
plasma-apply-colorscheme BreezeDark >"$run/colorscheme.log" 2>&1 ||
  fail "plasma-apply-colorscheme failed: $(cat "$run/colorscheme.log")"
wait_until shows "${first[@]}" "${dark[@]}" || {
  show_screen
  fail "monitor 2 did not switch to its dark picture by itself"
}
echo "monitor 2 switched to its dark picture by itself $(ms_since "$t0") ms after the scheme changed"
echo "PASS ($test_name) in $(ms_since "$started") ms"
