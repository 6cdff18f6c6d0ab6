# shellcheck shell=bash
# Shared pieces of the real-desktop scripts; sourced, never run. A script sets
# `test_name` (for its failure lines) and `limit` (seconds wait_until waits)
# before it uses them.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/imagemagick.sh"

fail() {
  echo "FAIL ($test_name): $*"
  exit 1
}

# Fails unless every command given is installed.
need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null || fail "$t is not installed (scripts/deps.sh installs it)"
  done
}

# Makes the run's folder as $run and marks every process of the run with it, so
# the end of the run can find and end exactly those, including helpers the
# desktop left behind (menu caches, settings daemons, Xwayland).
#   start_run NAME
start_run() {
  run=$(mktemp -d "/tmp/zebrine-$1.XXXXXX")
  export ZEB_DESKTOP_RUN=$run
  trap cleanup EXIT
}
cleanup() {
  local pids=() f p
  # One grep over every process's environment: a process per file takes seconds.
  for f in $(grep -lzx "ZEB_DESKTOP_RUN=$run" /proc/[0-9]*/environ 2>/dev/null); do
    p=${f#/proc/}
    p=${p%/environ}
    case $p in "$$" | "${xserver:-}") continue ;; esac
    pids+=("$p")
  done
  [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null && wait "$xserver" 2>/dev/null
  rm -rf "$run"
}

# A home and XDG folders of the run's own, and none of the caller's session.
private_home() {
  export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
    XDG_CACHE_HOME=$run/home/.cache XDG_RUNTIME_DIR=$run/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DESKTOP_SESSION PULSE_SERVER
}

# Starts Xvfb on a free display as $xserver (ended last) and exports DISPLAY; the arguments go to
# Xvfb (its screens).
start_xvfb() {
  Xvfb "$@" -nolisten tcp -noreset -displayfd 3 3>"$run/display" 2>"$run/xvfb.log" &
  xserver=$!
  for _ in $(seq 200); do [ -s "$run/display" ] && break; sleep 0.05; done
  [ -s "$run/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(head -n1 "$run/display")"
  export DISPLAY
}

# Starts Xorg with its dummy driver on a free display as $xserver (ended last) and
# exports DISPLAY: outputs DUMMY0..15 with modes 1280x1024 and 1920x1080, on a
# screen of up to 3200x1080, of which DUMMY0 is on at 1280x1024. Xorg needs root.
start_dummy_xorg() {
  mkdir -p "$run/xorg.conf.d"
  # A private configuration, and an empty folder in place of the system's: no input
  # devices, no VT of its own, outputs DUMMY0..15 of which the first is on.
  cat >"$run/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1080
    Modes "1280x1024"
  EndSubSection
EndSection
EOF
  Xorg -config "$run/xorg.conf" -configdir "$run/xorg.conf.d" -logfile "$run/xorg.log" \
    -noreset -nolisten tcp -keeptty -novtswitch -displayfd 3 3>"$run/display" \
    2>"$run/xorg.err" &
  xserver=$!
  for _ in $(seq 200); do [ -s "$run/display" ] && break; sleep 0.05; done
  [ -s "$run/display" ] || { tail -n 20 "$run/xorg.err"; fail "Xorg did not start"; }
  export DISPLAY=":$(head -n1 "$run/display")"
}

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

# Four colours in the four quarters of a JPEG of W x H.
#   make_picture OUT W H TOP-LEFT TOP-RIGHT BOTTOM-LEFT BOTTOM-RIGHT
make_picture() {
  local out=$1 w=$(($2 / 2)) h=$(($3 / 2))
  "$IM" -size ${w}x${h} "xc:$4" "xc:$5" +append \
    \( -size ${w}x${h} "xc:$6" "xc:$7" +append \) -append -quality 95 "$out"
}

# ImageMagick's pixel colours on standard input as "r g b" lines.
pixel_rgb() { sed -E 's/^s?rgba?\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'; }
# The X root window's colours at points "x,y", one "r g b" per line.
root_colours() {
  local fmt="" p
  for p in "$@"; do fmt+="%[pixel:p{$p}]\n"; done
  xwd -root -silent | "$IM" xwd:- -format "$fmt" info:- | pixel_rgb
}
hex_rgb() { printf '%d %d %d' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }
# True when the colour R G B is #rrggbb within what JPEG moves.
#   near R G B #rrggbb
near() {
  local r=$1 g=$2 b=$3 wr wg wb d
  read -r wr wg wb <<<"$(hex_rgb "$4")"
  for d in $((r - wr)) $((g - wg)) $((b - wb)); do
    [ "${d#-}" -le 12 ] || return 1
  done
}

# The root window's colours at the points of `checks` ("x,y=want"), one "r g b" per line.
screen_colours() { root_colours "${checks[@]%=*}"; }
# True when every one of `checks` holds on the root window (within what JPEG moves).
# A want is a quarter 1-4 of the picture whose colours are given, or d for
# $desktop_colour. (The GNOME and sway tests read their screens otherwise and
# define their own.)
#   shows TOP-LEFT TOP-RIGHT BOTTOM-LEFT BOTTOM-RIGHT
shows() {
  local colours=("" "$@") i=0 want r g b
  while read -r r g b; do
    want=${checks[$i]#*=}
    if [ "$want" = d ]; then want=$desktop_colour; else want=${colours[$want]}; fi
    near "$r" "$g" "$b" "$want" || return 1
    i=$((i + 1))
  done < <(screen_colours)
  [ "$i" -eq ${#checks[@]} ]
}

# zeb.ini on standard output: the lines given (the sections and keys before the
# wallpaper's), then change mode with slot 0 due now showing PICTURE.
#   slot0_settings PICTURE POS STRETCH LINE...
slot0_settings() {
  local picture=$1 pos=$2 stretch=$3 tomorrow i
  shift 3
  tomorrow=$((($(date +%w) + 1) % 7 + 1))
  printf '%s\r\n' "$@"
  printf '[Wall]\r\nWMode=0\r\n[Wall_C]\r\n'
  printf 'WCFileName0=%s\r\nWCDay0=0\r\nWCHour0=0\r\nWCMin0=0\r\nWCPos0=%s\r\nWCStretch0=%s\r\n' \
    "$picture" "$pos" "$stretch"
  # The other slots only on another day, so slot 0 is the one due now.
  for i in 1 2 3 4 5; do
    printf 'WCFileName%d=\r\nWCDay%d=%d\r\nWCHour%d=%d\r\n' "$i" "$i" "$tomorrow" "$i" $((i * 4))
  done
}

# Ends the program PID with SIGTERM and fails unless it ends, and ends well.
stop_program() {
  local pid=$1
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end within 10 s of SIGTERM"
  wait "$pid" || fail "the program ended with code $?"
}

# True for xfdesktop before 4.20, which writes each monitor's backdrop when it
# starts and takes a new monitor's picture from per-number keys; 4.20 writes
# nothing until a picture is chosen.
older_xfdesktop() {
  local major minor
  [ -n "${xfdesktop_release:-}" ] || xfdesktop_release=$(xfdesktop --version 2>/dev/null |
    sed -nE 's/.*version ([0-9]+)\.([0-9]+).*/\1 \2/p' | head -n1)
  read -r major minor <<<"$xfdesktop_release"
  [ "${major:-0}" -lt 4 ] || { [ "${major:-0}" -eq 4 ] && [ "${minor:-0}" -lt 20 ]; }
}

# True once the root window at "x,y" is no longer bare black: xfdesktop 4.20 has
# drawn its first backdrop. It loses a change made while that first drawing is
# under way (the change finds no backdrop of its own to redo yet), so a desktop that
# is up has drawn once.
painted() { [ "$(root_colours "$1")" != "0 0 0" ]; }
