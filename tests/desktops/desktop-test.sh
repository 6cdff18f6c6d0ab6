#!/usr/bin/env bash
# A real desktop from Debian on a private X server, and the real program in change
# mode with slot 0 due and a stretched picture: the picture must show on the
# screen, read back with xwd. Then the data folder is cleared (the desktop still
# holds the name of the copy it shows) and a second picture must show as well.
#   desktop-test.sh PROGRAM xfce|mate|lxde|lxqt
# Exits 0 when both pictures showed; otherwise says what was on the screen.
set -uo pipefail
program=$1
desktop=$2
limit=${ZEB_DESKTOP_WAIT:-30} # seconds for a desktop to start or to show a picture
width=1280
height=960

fail() {
  echo "FAIL ($desktop): $*"
  exit 1
}

# Every process of this run carries this mark, so the end of the run can find and
# end exactly those, including helpers the desktop left behind (menu caches,
# settings daemons).
if [ -z "${ZEB_DESKTOP_RUN:-}" ]; then
  case $desktop in
  xfce) tools=(xfdesktop openbox xfconf-query) ;;
  mate) tools=(caja gsettings) ;;
  lxde) tools=(pcmanfm) ;;
  lxqt) tools=(pcmanfm-qt) ;;
  *) fail "unknown desktop" ;;
  esac
  for t in "${tools[@]}" Xvfb xwd dbus-run-session /usr/bin/convert-im6.q16; do
    command -v "$t" >/dev/null || fail "$t is not installed (scripts/deps.sh installs it)"
  done
  [ -x "$program" ] || fail "no program at $program"

  run=$(mktemp -d /tmp/zebrine-desktop.XXXXXX)
  export ZEB_DESKTOP_RUN=$run
  cleanup() {
    local pids=() f p
    # One grep over every process's environment: a process per file takes seconds.
    for f in $(grep -lzx "ZEB_DESKTOP_RUN=$run" /proc/[0-9]*/environ 2>/dev/null); do
      p=${f#/proc/}
      p=${p%/environ}
      case $p in $$ | "${xvfb:-}") continue ;; esac
      pids+=("$p")
    done
    [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$run"
  }
  trap cleanup EXIT
  export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
    XDG_CACHE_HOME=$run/home/.cache XDG_RUNTIME_DIR=$run/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Desktop" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DESKTOP_SESSION PULSE_SERVER
  case $desktop in
  xfce) export XDG_CURRENT_DESKTOP=XFCE ;;
  mate) export XDG_CURRENT_DESKTOP=MATE GSETTINGS_BACKEND=keyfile ;;
  lxde) export XDG_CURRENT_DESKTOP=LXDE ;;
  lxqt) export XDG_CURRENT_DESKTOP=LXQt QT_QPA_PLATFORM=xcb ;;
  esac
  Xvfb -screen 0 ${width}x${height}x24 -nolisten tcp -noreset -displayfd 3 3>"$run/display" \
    2>"$run/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$run/display" ] && break; sleep 0.05; done
  [ -s "$run/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$run/display")"
  # The session bus's own services (xfconfd, gvfs) start with this environment.
  # The bus's own chatter goes to a file, shown only when the run fails.
  timeout $((limit * 4 + 60)) dbus-run-session -- bash "$0" "$@" 2>"$run/session.log"
  status=$?
  [ $status -eq 0 ] || tail -n 30 "$run/session.log"
  [ $status -eq 124 ] && echo "FAIL ($desktop): no end within $((limit * 4 + 60)) s"
  exit $status
fi

run=$ZEB_DESKTOP_RUN
log=$run/desktop.log
started=$(date +%s%N)
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# Polls a command until it succeeds; false after `limit` seconds.
wait_until() {
  local end=$(($(date +%s) + limit))
  while [ "$(date +%s)" -lt "$end" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# The desktop draws into a window of its own that covers the screen.
has_window() { xwininfo -root -tree | grep -q "$1"; }
xfce_ready() {
  has_window '"xfdesktop"' && xfconf-query -c xfce4-desktop -l | grep -q '/last-image$'
}

case $desktop in
xfce)
  openbox >"$run/wm.log" 2>&1 &
  xfdesktop >"$log" 2>&1 &
  ready=(xfce_ready)
  ;;
mate)
  caja --force-desktop --no-default-window >"$log" 2>&1 &
  ready=(has_window '"caja"')
  ;;
lxde)
  pcmanfm --desktop >"$log" 2>&1 &
  ready=(has_window '"pcmanfm"')
  ;;
lxqt)
  pcmanfm-qt --desktop >"$log" 2>&1 &
  ready=(has_window '"pcmanfm-qt"')
  ;;
esac
wait_until "${ready[@]}" || {
  tail -n 20 "$log"
  fail "the desktop did not start within $limit s"
}
echo "desktop started in $(ms_since "$started") ms"

# Four colours in the four quarters of a small JPEG: stretched, each quarter fills a
# quarter of the screen; centred or tiled it would not.
make_picture() {
  local out=$1
  /usr/bin/convert-im6.q16 -size 80x60 "xc:$2" "xc:$3" +append \
    \( -size 80x60 "xc:$4" "xc:$5" +append \) -append -quality 95 "$out"
}
# Points inside each quarter that no icon or window covers (the program's window is
# in the middle, desktop icons along the left edge).
points=("$((width * 15 / 100)),$((height * 40 / 100))"
        "$((width * 85 / 100)),$((height * 12 / 100))"
        "$((width * 20 / 100)),$((height * 88 / 100))"
        "$((width * 88 / 100)),$((height * 88 / 100))")
# Which quarter of the picture each point shows: top left, top right, bottom left, bottom right.
quarter=(1 2 3 4)

# The screen's colours at the points, one "r g b" per line.
screen_colours() {
  local fmt="" p
  for p in "${points[@]}"; do fmt+="%[pixel:p{$p}]\n"; done
  xwd -root -silent | /usr/bin/convert-im6.q16 xwd:- -format "$fmt" info:- |
    sed -E 's/^s?rgba?\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
hex_rgb() { printf '%d %d %d' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }
# True when every point shows its quarter's colour (within what JPEG moves).
shows() {
  local colours=("$@") i=0 line want
  while read -r r g b; do
    read -r wr wg wb <<<"$(hex_rgb "${colours[${quarter[$i]}]}")"
    for d in $((r - wr)) $((g - wg)) $((b - wb)); do
      [ "${d#-}" -le 12 ] || return 1
    done
    i=$((i + 1))
  done < <(screen_colours)
  [ "$i" -eq ${#points[@]} ]
}

write_settings() {
  local picture=$1 tomorrow i
  tomorrow=$((($(date +%w) + 1) % 7 + 1))
  mkdir -p "$XDG_CONFIG_HOME/zebrine"
  {
    printf '[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\n[Window]\r\nWndPlace=0\r\n'
    printf '[Wall]\r\nWMode=0\r\n[Wall_C]\r\n'
    printf 'WCFileName0=%s\r\nWCDay0=0\r\nWCHour0=0\r\nWCMin0=0\r\nWCPos0=1\r\nWCStretch0=1\r\n' "$picture"
    # The other slots only on another day, so slot 0 is the one due now.
    for i in 1 2 3 4 5; do
      printf 'WCFileName%d=\r\nWCDay%d=%d\r\nWCHour%d=%d\r\n' "$i" "$i" "$tomorrow" "$i" $((i * 4))
    done
  } >"$XDG_CONFIG_HOME/zebrine/zeb.ini"
}

# Starts the program with `picture` in slot 0 and waits for it on the screen.
show_with_program() {
  local what=$1 picture=$2
  shift 2
  write_settings "$picture"
  local t0
  t0=$(date +%s%N)
  "$program" >"$run/program.log" 2>&1 &
  local pid=$!
  # A program that ended has nothing more to show: stop waiting at once.
  shown_or_ended() { ! kill -0 "$pid" 2>/dev/null || shows "$@"; }
  if ! wait_until shown_or_ended "$@" || ! kill -0 "$pid" 2>/dev/null; then
    kill -0 "$pid" 2>/dev/null || { tail -n 20 "$run/program.log"; fail "the program ended early"; }
    echo "screen at the sample points (want ${*:2}):"
    screen_colours
    xfconf-query -c xfce4-desktop -l -v 2>/dev/null | grep -E 'last-image|image-style'
    tail -n 20 "$log"
    kill "$pid" 2>/dev/null
    fail "$what never showed within $limit s"
  fi
  echo "$what shown $(ms_since "$t0") ms after the program started"
  [ -n "${ZEB_DESKTOP_SHOT:-}" ] && xwd -root -silent | /usr/bin/convert-im6.q16 xwd:- "$ZEB_DESKTOP_SHOT"
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end within 10 s of SIGTERM"
  wait "$pid" || fail "the program ended with code $?"
}

first=("" "#c01020" "#20c040" "#2040d0" "#e0c020")
second=("" "#8020a0" "#f08010" "#10b0b0" "#606060")
make_picture "$run/first.jpg" "${first[@]:1}"
make_picture "$run/second.jpg" "${second[@]:1}"

show_with_program "the first picture" "$run/first.jpg" "${first[@]}"
# Clearing the data folder does not change what the desktop holds.
rm -rf "$XDG_DATA_HOME/zebrine"
show_with_program "the second picture, after the data folder was cleared" "$run/second.jpg" \
  "${second[@]}"
echo "PASS ($desktop) in $(ms_since "$started") ms"
