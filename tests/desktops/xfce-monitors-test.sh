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

fail() {
  echo "FAIL (xfce, two monitors): $*"
  exit 1
}

if [ -z "${ZEB_DESKTOP_RUN:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: Xorg with the dummy driver runs only as root here"
    exit 77
  fi
  for t in Xorg xrandr xfdesktop xfwm4 xfconf-query xwd xwininfo dbus-run-session \
    /usr/bin/convert-im6.q16; do
    command -v "$t" >/dev/null || fail "$t is not installed (scripts/deps.sh installs it)"
  done
  [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    fail "Xorg's dummy driver is not installed (scripts/deps.sh installs it)"
  [ -x "$program" ] || fail "no program at $program"

  run=$(mktemp -d /tmp/zebrine-xfce-monitors.XXXXXX)
  export ZEB_DESKTOP_RUN=$run
  # Every process of this run carries the mark; the end of the run ends exactly those.
  cleanup() {
    local pids=() f p
    for f in $(grep -lzx "ZEB_DESKTOP_RUN=$run" /proc/[0-9]*/environ 2>/dev/null); do
      p=${f#/proc/}
      p=${p%/environ}
      case $p in $$ | "${xorg:-}") continue ;; esac
      pids+=("$p")
    done
    [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
    [ -n "${xorg:-}" ] && kill "$xorg" 2>/dev/null && wait "$xorg" 2>/dev/null
    rm -rf "$run"
  }
  trap cleanup EXIT
  export HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
    XDG_CACHE_HOME=$run/home/.cache XDG_RUNTIME_DIR=$run/runtime XDG_CURRENT_DESKTOP=XFCE
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Desktop" \
    "$XDG_RUNTIME_DIR" "$run/xorg.conf.d"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DESKTOP_SESSION PULSE_SERVER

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
  xorg=$!
  for _ in $(seq 200); do [ -s "$run/display" ] && break; sleep 0.05; done
  [ -s "$run/display" ] || { tail -n 20 "$run/xorg.err"; fail "Xorg did not start"; }
  export DISPLAY=":$(head -n1 "$run/display")"
  timeout $((limit * 5 + 60)) dbus-run-session -- bash "$0" "$@" 2>"$run/session.log"
  status=$?
  [ $status -eq 0 ] || tail -n 30 "$run/session.log"
  [ $status -eq 124 ] && echo "FAIL (xfce, two monitors): no end in time"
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
xfce_ready() { xwininfo -root -tree | grep -q '"xfdesktop"' && backdrop_for DUMMY0; }
wait_until xfce_ready || {
  tail -n 20 "$log"
  fail "xfdesktop did not start within $limit s"
}
echo "xfdesktop started in $(ms_since "$started") ms"

# Four colours in the four quarters of a JPEG of W x H.
make_picture() {
  local out=$1 w=$(($2 / 2)) h=$(($3 / 2))
  /usr/bin/convert-im6.q16 -size ${w}x${h} "xc:$4" "xc:$5" +append \
    \( -size ${w}x${h} "xc:$6" "xc:$7" +append \) -append -quality 95 "$out"
}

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
# The screen's colours at the checks' points, one "r g b" per line.
screen_colours() {
  local fmt="" c
  for c in "${checks[@]}"; do fmt+="%[pixel:p{${c%=*}}]\n"; done
  xwd -root -silent | /usr/bin/convert-im6.q16 xwd:- -format "$fmt" info:- |
    sed -E 's/^s?rgba?\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}
hex_rgb() { printf '%d %d %d' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }
# True when every check holds (within what JPEG moves); `colours` are the quarters.
shows() {
  local colours=("" "$@") i=0 want
  while read -r r g b; do
    want=${checks[$i]#*=}
    if [ "$want" = d ]; then want=$desktop_colour; else want=${colours[$want]}; fi
    read -r wr wg wb <<<"$(hex_rgb "$want")"
    for d in $((r - wr)) $((g - wg)) $((b - wb)); do
      [ "${d#-}" -le 12 ] || return 1
    done
    i=$((i + 1))
  done < <(screen_colours)
  [ "$i" -eq ${#checks[@]} ]
}
# Says what the screen holds at the points, and what xfdesktop was told.
show_screen() {
  echo "screen at the sample points (want quarters $*, d = $desktop_colour):"
  paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
  xrandr --listmonitors
  xwininfo -root -tree | grep -E "\"(xfdesktop|Desktop)\""
  xfconf-query -c xfce4-desktop -l -v | grep -E 'image|style'
  tail -n 20 "$log"
}

write_settings() {
  local picture=$1 pos=$2 stretch=$3 tomorrow i
  tomorrow=$((($(date +%w) + 1) % 7 + 1))
  mkdir -p "$XDG_CONFIG_HOME/zebrine"
  {
    printf '[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\nClockView=1\r\n'
    printf '[Window]\r\nWndPlace=0\r\n[Wall]\r\nWMode=0\r\n[Wall_C]\r\n'
    printf 'WCFileName0=%s\r\nWCDay0=0\r\nWCHour0=0\r\nWCMin0=0\r\nWCPos0=%s\r\nWCStretch0=%s\r\n' \
      "$picture" "$pos" "$stretch"
    # The other slots only on another day, so slot 0 is the one due now.
    for i in 1 2 3 4 5; do
      printf 'WCFileName%d=\r\nWCDay%d=%d\r\nWCHour%d=%d\r\n' "$i" "$i" "$tomorrow" "$i" $((i * 4))
    done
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
  [ -n "${ZEB_DESKTOP_SHOT:-}" ] && xwd -root -silent | /usr/bin/convert-im6.q16 xwd:- "$ZEB_DESKTOP_SHOT"
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end within 10 s of SIGTERM"
  wait "$pid" || fail "the program ended with code $?"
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
covers_screen() {
  local root desktop
  root=$(xwininfo -root | sed -n 's/.*-geometry \([0-9x]*\).*/\1/p')
  desktop=$(xwininfo -root -tree | sed -n 's/.*"Desktop": ("xfdesktop".*)  \([0-9x]*\)+0+0 .*/\1/p')
  [ "$desktop" = "$root" ]
}
wait_until covers_screen || {
  xwininfo -root -tree | grep '"Desktop"'
  fail "xfdesktop's window did not grow over the monitor plugged in later"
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
echo "PASS (xfce, two monitors) in $(ms_since "$started") ms"
