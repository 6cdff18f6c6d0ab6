#!/usr/bin/env bash
# XFCE's xfdesktop on a real X server with two RandR outputs of different sizes
# side by side (Xorg's dummy driver, which Xvfb cannot stand in for: xfdesktop
# follows outputs, and Xvfb has one). The real program in change mode with slot 0
# due sets a stretched picture while only the first monitor is on; then the second
# is plugged in and must show the picture too. Then a centred and a tiled picture
# must show on both. Each monitor's rectangle is read back with xwd on its own.
#   xfce-monitors-test.sh PROGRAM
# Xorg needs root here; run as anyone else the test is skipped (code 77).
set -uo pipefail
program=$1
limit=${ZEB_DESKTOP_WAIT:-30} # seconds for the desktop to start or a picture to show
test_name="xfce, two monitors"
source "$(dirname "$0")/lib.sh"

if [ -z "${ZEB_DESKTOP_RUN:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: Xorg with the dummy driver runs only as root here"
    exit 77
  fi
  need_tools Xorg xrandr xfdesktop xfwm4 xfconf-query xwd xwininfo dbus-run-session \
    "$IM"
  [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    fail "Xorg's dummy driver is not installed (scripts/deps.sh installs it)"
  [ -x "$program" ] || fail "no program at $program"

  start_run xfce-monitors
  private_home
  export XDG_CURRENT_DESKTOP=XFCE
  mkdir -p "$HOME/Desktop"

  start_dummy_xorg
  timeout $((limit * 5 + 60)) dbus-run-session -- bash "$0" "$@" 2>"$run/session.log"
  status=$?
  [ $status -eq 0 ] || tail -n 30 "$run/session.log"
  [ $status -eq 124 ] && echo "FAIL ($test_name): no end in time"
  exit $status
fi

run=$ZEB_DESKTOP_RUN
log=$run/desktop.log
started=$(date +%s%N)

# The monitors, each "name width height x y", in the order they are checked.
first_monitor=(DUMMY0 1280 1024 0 0)
second_monitor=(DUMMY1 1920 1080 1280 0)
monitors=("${first_monitor[*]}")

# xfdesktop's desktop icons would cover points along the left edges.
xfconf-query -c xfce4-desktop -p /desktop-icons/style -n -t int -s 0 ||
  fail "xfconf-query could not reach xfconfd"
# XFCE's own window manager, as in an XFCE session.
xfwm4 --compositor=off >"$run/wm.log" 2>&1 &
xfdesktop >"$log" 2>&1 &
# xfdesktop writes a backdrop for each monitor it draws on.
backdrop_for() { xfconf-query -c xfce4-desktop -l | grep -q "/monitor$1/workspace0/last-image\$"; }
xfce_ready() {
  xwininfo -root -tree | grep -q '"xfdesktop"' || return 1
  if older_xfdesktop; then backdrop_for DUMMY0; else painted 640,1000; fi
}
wait_until xfce_ready || {
  tail -n 20 "$log"
  fail "xfdesktop did not start within $limit s"
}
echo "xfdesktop started in $(ms_since "$started") ms"

# Appends to `checks` the points of one monitor ("name w h x y") as "x,y=K" in
# screen pixels: K is the picture's quarter 1-4 (top left, top right, bottom left,
# bottom right) that must show there, or d for the desktop colour. The program's
# window sits in the middle of the first monitor, clear of every point.
add_checks() {
  local placement=$1 pw=$2 ph=$3 name w h mx my x y
  read -r name w h mx my <<<"$4"
  case $placement in
  stretched)
    checks+=("$((mx + w * 15 / 100)),$((my + h * 40 / 100))=1"
             "$((mx + w * 85 / 100)),$((my + h * 12 / 100))=2"
             "$((mx + w * 20 / 100)),$((my + h * 88 / 100))=3"
             "$((mx + w * 88 / 100)),$((my + h * 88 / 100))=4")
    ;;
  centred)
    local left=$((mx + (w - pw) / 2)) top=$((my + (h - ph) / 2))
    checks+=("$((left + 20)),$((top + 20))=1" "$((left + pw - 20)),$((top + 20))=2"
             "$((left + 20)),$((top + ph - 20))=3" "$((left + pw - 20)),$((top + ph - 20))=4"
             "$((left - 30)),$((my + h / 2))=d" "$((left + pw + 30)),$((my + h / 2))=d")
    ;;
  tiled)
    # Across tile seams near the monitor's top right corner: each point's quarter
    # follows from where it falls in a tile, the tiles laid from the monitor's own
    # top-left corner (a tile's width does not divide the first monitor's, so tiles
    # laid from the screen's corner would not match on the second).
    local tx ty
    for x in $((w - 270)) $((w - 230)) $((w - 190)) $((w - 150)); do
      for y in 70 100 130; do
        tx=$((x % pw))
        ty=$((y % ph))
        checks+=("$((mx + x)),$((my + y))=$(((ty >= ph / 2 ? 3 : 1) + (tx >= pw / 2 ? 1 : 0)))")
      done
    done
    ;;
  esac
}

desktop_colour="#008080"
# Says what the screen holds at the points, and what xfdesktop was told.
show_screen() {
  echo "screen at the sample points (want quarters $*, d = $desktop_colour):"
  paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
  xrandr --listmonitors
  xwininfo -root -tree | grep -E "\"(xfdesktop|Desktop)\""
  xfconf-query -c xfce4-desktop -l -v | grep -E 'image|style'
  tail -n 20 "$log"
}

# Lines added to slot 0's section: its pictures per monitor.
wall_c_extra=()
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/zebrine"
  {
    slot0_settings "$1" "$2" "$3" '[App]' TitleShow=0 StartWndStyle=0 ClockView=1 \
      '[Window]' WndPlace=0
    [ ${#wall_c_extra[@]} -eq 0 ] || printf '%s\r\n' "${wall_c_extra[@]}"
  } >"$XDG_CONFIG_HOME/zebrine/zeb.ini"
}

# Starts the program with `picture` in slot 0 (placed as `placement`, a picture of
# pw x ph), waits for it on every monitor that is on, and ends the program.
show_with_program() {
  local what=$1 picture=$2 placement=$3 pw=$4 ph=$5 m t0
  shift 5
  case $placement in
  stretched) write_settings "$picture" 1 1 ;;
  centred) write_settings "$picture" 0 0 ;;
  tiled) write_settings "$picture" 1 0 ;;
  esac
  checks=()
  for m in "${monitors[@]}"; do add_checks "$placement" "$pw" "$ph" "$m"; done
  t0=$(date +%s%N)
  "$program" >"$run/program.log" 2>&1 &
  pid=$!
  # A program that ended has nothing more to show: stop waiting at once.
  shown_or_ended() { ! kill -0 "$pid" 2>/dev/null || shows "$@"; }
  if ! wait_until shown_or_ended "$@" || ! kill -0 "$pid" 2>/dev/null; then
    kill -0 "$pid" 2>/dev/null || { tail -n 20 "$run/program.log"; fail "the program ended early"; }
    show_screen "$@"
    kill "$pid" 2>/dev/null
    fail "$what never showed on ${#monitors[@]} monitor(s) within $limit s"
  fi
  echo "$what shown on ${#monitors[@]} monitor(s) $(ms_since "$t0") ms after the program started"
  [ -n "${ZEB_DESKTOP_SHOT:-}" ] && xwd -root -silent | "$IM" xwd:- "$ZEB_DESKTOP_SHOT"
  stop_program "$pid"
}

first=("#c01020" "#20c040" "#2040d0" "#e0c020")
second=("#8020a0" "#f08010" "#10b0b0" "#606060")
third=("#f0f0f0" "#101010" "#a0a000" "#0070f0")
make_picture "$run/first.jpg" 160 120 "${first[@]}"
show_with_program "the first picture, stretched" "$run/first.jpg" stretched 160 120 "${first[@]}"

# The second monitor is plugged in after the change, with the program no longer
# running: xfdesktop alone must give it the picture, stretched over its own size.
read -r name w h x _ <<<"${second_monitor[*]}"
xrandr --addmode "$name" "${w}x${h}" &&
  xrandr --output "$name" --mode "${w}x${h}" --pos "${x}x0" ||
  fail "xrandr could not turn on $name"
monitors+=("${second_monitor[*]}")
# The grown screen reaches xfdesktop (through GTK) only as RandR's screen-change
# news, which this server sends once a client asks in RandR's first form; until
# then xfdesktop's window keeps the first monitor's size and the second is black.
xrandr --q1 >/dev/null || fail "xrandr could not read the screen"
# xfdesktop before 4.20 grows its one window over the whole screen; 4.20 opens a
# window of its own on the new monitor.
covers_screen() {
  local root desktops
  root=$(xwininfo -root | sed -n 's/.*-geometry \([0-9x]*\).*/\1/p')
  desktops=$(xwininfo -root -tree | grep '"Desktop": ("xfdesktop"')
  grep -q ")  $root+0+0 " <<<"$desktops" || grep -q ")  ${w}x${h}+0+0  +${x}+0\$" <<<"$desktops"
}
wait_until covers_screen || {
  xwininfo -root -tree | grep '"Desktop"'
  fail "xfdesktop's windows do not cover the monitor plugged in later"
}
checks=()
for m in "${monitors[@]}"; do add_checks stretched 160 120 "$m"; done
wait_until shows "${first[@]}" || {
  show_screen "${first[@]}"
  fail "the monitor plugged in later does not show the picture"
}
echo "the monitor plugged in later shows the picture, stretched to its own size"

# Centred, the picture fits either monitor with the desktop colour beside it.
make_picture "$run/second.jpg" 1000 760 "${second[@]}"
show_with_program "a second picture, centred" "$run/second.jpg" centred 1000 760 "${second[@]}"
make_picture "$run/third.jpg" 96 72 "${third[@]}"
show_with_program "a third picture, tiled" "$run/third.jpg" tiled 96 72 "${third[@]}"

# Each monitor its own picture: the slot's on the leftmost, the one the slot keeps
# for monitor 2 on the other, each stretched to its own monitor.
wall_c_extra=("WCMonFile0_2=$run/third.jpg")
write_settings "$run/first.jpg" 1 1
checks=()
add_checks stretched 160 120 "${first_monitor[*]}"
n=${#checks[@]}
add_checks stretched 96 72 "${second_monitor[*]}"
for ((i = n; i < ${#checks[@]}; i++)); do
  c=${checks[$i]}
  checks[$i]="${c%=*}=$((${c##*=} + 4))"
done
t0=$(date +%s%N)
"$program" >"$run/program.log" 2>&1 &
pid=$!
wait_until shows "${first[@]}" "${third[@]}" || {
  show_screen "${first[@]}" "${third[@]}"
  kill "$pid" 2>/dev/null
  fail "each monitor's own picture never showed within $limit s"
}
echo "each monitor's own picture shown $(ms_since "$t0") ms after the program started"

# XFCE keeps no picture for the dark style: the running program follows the
# style as the settings portal tells it, and puts up monitor 1's dark picture
# when the style turns dark (monitor 2 has none: it keeps its own).
stop_program "$pid"
wall_c_extra=("WCMonFile0_2=$run/third.jpg" "WCDarkFile0_1=$run/second.jpg")
write_settings "$run/first.jpg" 1 1
"$program" >"$run/program.log" 2>&1 &
pid=$!
wait_until shows "${first[@]}" "${third[@]}" || {
  show_screen "${first[@]}" "${third[@]}"
  kill "$pid" 2>/dev/null
  fail "the light style's pictures never showed within $limit s"
}
gsettings set org.gnome.desktop.interface color-scheme prefer-dark ||
  fail "gsettings could not set the dark style"
t0=$(date +%s%N)
wait_until shows "${second[@]}" "${third[@]}" || {
  show_screen "${second[@]}" "${third[@]}"
  gdbus call --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
    -m org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme
  tail -n 10 "$run/program.log"
  kill "$pid" 2>/dev/null
  fail "the dark style's picture never showed after the style changed"
}
echo "the dark picture shown $(ms_since "$t0") ms after the desktop turned dark"
stop_program "$pid"
gsettings set org.gnome.desktop.interface color-scheme default
echo "PASS (xfce, two monitors) in $(ms_since "$started") ms"
