#!/usr/bin/env bash
# GNOME Shell, nested on a private X server, and the real program in it; the
# screen is read back from that X server with xwd.
#   gnome-test.sh PROGRAM        (ZEB_GNOME_PARTS="A" or "B" runs one part)
# Part A, the program as a native Wayland client (the shell without XWayland):
# change mode with slot 0 due, a picture stretched, then centred, then tiled, and
# a new picture with the dark style, each must show; and the full-screen preview
# covers the screen; a centred picture last. Part B, a new session with a
# smaller screen: that centred picture shows centred on it, not squashed, with
# the program not running. Then the shell with XWayland and the program on its
# own choice of platform, a first start with no settings (title screen on, start
# minimised, and GNOME has no tray): the title screen is centred, then the main
# window is on the screen, not minimised; a second start while another window
# has the focus, Zebrine's up or minimised, is refused and then Zebrine's window
# is the active one; and a picture it sets shows too.
# Exits 0 when every check passed; otherwise says what was seen.
set -uo pipefail
program=$1
part=${2:-}
limit=${ZEB_DESKTOP_WAIT:-30} # seconds for the shell to start or a picture to show
width=1280
# Part B's screen is smaller: GNOME must place part A's picture anew.
height_of() { if [ "$1" = B ]; then echo 640; else echo 800; fi; }
height=$(height_of "$part")
test_name="gnome${part:+ $part}"
source "$(dirname "$0")/lib.sh"

# The outer run: private folders, the X server and a private system bus, then one
# session bus for each part.
if [ -z "$part" ]; then
  need_tools gnome-shell Xwayland Xvfb xwd xdotool xlogo dbus-run-session dbus-daemon gdbus gsettings \
    "$IM"
  [ -x "$program" ] || fail "no program at $program"

  start_run gnome
  private_home
  unset QT_QPA_PLATFORM XAUTHORITY
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=keyfile
  start_xvfb -screen 0 ${width}x$(height_of A)x24
  # The shell's login-manager code stops it at start-up without a system bus; an
  # empty private one is enough.
  cat >"$run/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$run/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$run/system-bus.conf" --nofork --nopidfile 2>"$run/system-bus.log" &
  disown # ended with the run's other processes, without a word from this shell
  for _ in $(seq 100); do [ -S "$run/system-bus" ] && break; sleep 0.05; done
  [ -S "$run/system-bus" ] || fail "the private system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$run/system-bus

  started=$(date +%s%N)
  for p in ${ZEB_GNOME_PARTS:-A B}; do
    MUTTER_DEBUG_DUMMY_MODE_SPECS=${width}x$(height_of "$p") timeout $((limit * 8 + 60)) \
      dbus-run-session -- bash "$0" "$program" "$p" 2>"$run/session-$p.log"
    status=$?
    [ $status -eq 0 ] || tail -n 30 "$run/session-$p.log"
    [ $status -eq 124 ] && echo "FAIL (gnome $p): no end within $((limit * 8 + 60)) s"
    [ $status -eq 0 ] || exit $status
  done
  echo "PASS (gnome) in $((($(date +%s%N) - started) / 1000000)) ms"
  exit 0
fi

run=$ZEB_DESKTOP_RUN
xvfb_display=$DISPLAY
started=$(date +%s%N)

# Runs JavaScript in the shell (allowed in its unsafe mode) and prints the string
# it gave back, without the quotes.
shell_eval() {
  local out
  out=$(gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" \
    2>/dev/null) || return 1
  [[ $out == "(true, '"* ]] || return 1
  out=${out#"(true, '"}
  out=${out%"')"}
  out=${out#\"}
  echo "${out%\"}"
}

# The program's windows as the shell sees them, one a line: title|client (0
# Wayland, 1 X11)|minimised|can maximise|shown|x y width height|full-screen
windows_js='global.get_window_actors().map(a => a.meta_window)
  .filter(w => (w.get_title() || "").startsWith("Zebrine") || w.get_title() === "ﾌﾟﾚﾋﾞｭｰ")
  .map(w => { const r = w.get_frame_rect();
    return [w.get_title(), w.get_client_type(), w.minimized, w.can_maximize(),
            w.get_compositor_private().visible, [r.x, r.y, r.width, r.height].join(" "),
            w.is_fullscreen()].join("|"); })
  .join(";")'
program_windows() { shell_eval "$windows_js" | tr ';' '\n'; }
# The line of the window titled exactly $1.
window_line() { program_windows | grep "^$1|"; }
# True once that window is on the screen with a size.
window_shown() { window_line "$1" | grep -q '|true|-\?[0-9]* -\?[0-9]* [1-9]'; }
# True once that window stays where it is: the shell may map a window first and
# place it a moment later.
settled() {
  local before
  before=$(window_line "$1")
  sleep 0.2
  [ -n "$before" ] && [ "$(window_line "$1")" = "$before" ]
}

start_shell() {
  gnome-shell --nested --wayland --unsafe-mode "$@" >"$run/shell-$part.log" 2>&1 &
  # The shell starts in the overview, once its start-up animation is over;
  # leaving it shows the desktop.
  desktop_shown() {
    [ "$(shell_eval 'Main.layoutManager._startingUp ? "starting" :
      (Main.overview.hide(), Main.overview.visible ? "overview" : "desktop")')" = desktop ]
  }
  wait_until desktop_shown || {
    tail -n 20 "$run/shell-$part.log"
    fail "GNOME Shell did not start within $limit s"
  }
  export WAYLAND_DISPLAY=wayland-0
  echo "shell started in $(ms_since "$started") ms"
}

first=("#c01020" "#20c040" "#2040d0" "#e0c020")
second=("#8020a0" "#f08010" "#10b0b0" "#606060")
make_picture "$run/first-$part.jpg" 80 60 "${first[@]}"
make_picture "$run/second-$part.jpg" 80 60 "${second[@]}"
desktop_colour="#008080" # the desktop colour when none is set

# The screen's colours at points "x,y", one "r g b" per line.
screen_colours() { DISPLAY=$xvfb_display root_colours "$@"; }
# shows "x,y=#rrggbb" ...: true when every point shows its colour (within what JPEG moves).
shows() {
  local points=() want=() a r g b i=0
  for a in "$@"; do
    points+=("${a%=*}")
    want+=("${a#*=}")
  done
  while read -r r g b; do
    near "$r" "$g" "$b" "${want[$i]}" || return 1
    i=$((i + 1))
  done < <(screen_colours "${points[@]}")
  [ "$i" -eq ${#points[@]} ]
}

# The layouts' sample points, clear of the top bar and of the notice the shell
# shows at the top of a session run by root. Stretched: a point in each quarter
# of the screen. Tiled (the 80x60 picture repeated from the top-left): points in
# the four quarters of different tiles. Centred: the picture's four quarters
# in the middle of the screen, points 4 pixels inside its top, left and bottom
# edges (a picture squashed or stretched to another screen misses them), and
# the desktop colour near a corner.
# Each sets `layout` to its points for the four colours given.
stretched() {
  layout=("$((width * 15 / 100)),$((height * 40 / 100))=$1" "$((width * 85 / 100)),$((height * 20 / 100))=$2"
    "$((width * 20 / 100)),$((height * 88 / 100))=$3" "$((width * 88 / 100)),$((height * 88 / 100))=$4")
}
tiled() { layout=("100,135=$1" "620,555=$2" "1060,285=$3" "1180,705=$4"); }
centred() {
  local x=$((width / 2)) y=$((height / 2))
  layout=("$((x - 20)),$((y - 15))=$1" "$((x + 20)),$((y - 15))=$2" "$((x - 20)),$((y + 15))=$3"
    "$((x + 20)),$((y + 15))=$4" "$((x - 20)),$((y - 26))=$1" "$((x - 36)),$((y + 10))=$3"
    "$((x + 20)),$((y + 26))=$4" "200,$((height * 3 / 4))=$desktop_colour")
}

# zeb.ini with the title screen and the tray start off, always on top on (a
# request Wayland does not have), and slot 0 due now with `picture`.
# Lines added to slot 0's section: its pictures per monitor and style.
wall_c_extra=()
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/zebrine"
  {
    slot0_settings "$1" "$2" "$3" '[App]' TitleShow=0 StartWndStyle=0 WndFrontView=1
    [ ${#wall_c_extra[@]} -eq 0 ] || printf '%s\r\n' "${wall_c_extra[@]}"
  } >"$XDG_CONFIG_HOME/zebrine/zeb.ini"
}

# Starts the program on `picture` laid out by `pos` and `stretch`, checks its
# main window, moves it out of the way and waits for the points to show.
#   show_with_program WHAT CLIENT PICTURE POS STRETCH POINTS...
show_with_program() {
  local what=$1 client=$2 picture=$3 pos=$4 stretch=$5
  shift 5
  write_settings "$picture" "$pos" "$stretch"
  local t0 pid line
  t0=$(date +%s%N)
  "$program" >"$run/program-$part.log" 2>&1 &
  pid=$!
  wait_until window_shown "Zebrine Version1.5" || {
    tail -n 20 "$run/program-$part.log"
    fail "$what: the main window never came up"
  }
  line=$(window_line "Zebrine Version1.5")
  # A Wayland or X11 client as meant, on the screen, and of fixed size: the shell
  # offers no maximising.
  IFS='|' read -r _ kind minimised can_maximise shown _ <<<"$line"
  [ "$kind" = "$client" ] || fail "$what: the main window is a client of kind $kind, not $client"
  [ "$minimised" = false ] && [ "$shown" = true ] || fail "$what: the main window is not shown: $line"
  [ "$can_maximise" = false ] || fail "$what: the shell can maximise the main window"
  # Nothing else of the program is up: no message box.
  [ "$(program_windows | wc -l)" -eq 1 ] || fail "$what: more windows than the main one: $(program_windows)"
  # Out of the way of the sample points; the program keeps running.
  shell_eval 'global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() === "Zebrine Version1.5").forEach(w => w.minimize()); "ok"' >/dev/null
  shown_or_ended() { ! kill -0 "$pid" 2>/dev/null || shows "$@"; }
  if ! wait_until shown_or_ended "$@" || ! kill -0 "$pid" 2>/dev/null; then
    kill -0 "$pid" 2>/dev/null || { tail -n 20 "$run/program-$part.log"; fail "$what: the program ended early"; }
    echo "screen at $* :"
    screen_colours "${@%=*}"
    gsettings list-recursively org.gnome.desktop.background | grep -E 'picture-(uri|options)'
    kill "$pid" 2>/dev/null
    fail "$what never showed within $limit s"
  fi
  echo "$what shown $(ms_since "$t0") ms after the program started"
  [ -n "${ZEB_DESKTOP_SHOT:-}" ] &&
    DISPLAY=$xvfb_display xwd -root -silent | "$IM" xwd:- "${ZEB_DESKTOP_SHOT%.*}-$part.png"
  stop_program "$pid"
}

# The full-screen preview of slot 0, opened from the slot's pop-up menu, covers
# the output although a Wayland client cannot place it; a click closes it.
preview_check() {
  write_settings "$run/second-A.jpg" 1 1
  "$program" >"$run/program-$part.log" 2>&1 &
  local pid=$! x y
  wait_until window_shown "Zebrine Version1.5" || fail "preview: the main window never came up"
  wait_until settled "Zebrine Version1.5"
  # Slot 0's file name lies below the title bar, the menu bar and the tab row.
  # The title bar is Qt's own on Wayland, its height set by the font and the Qt
  # version (28 pixels on Debian 12, 38 on Debian 13), and its other edges are a
  # fixed 3 pixels: the row is found from the window's bottom edge. The nested
  # shell takes its input from the X server it runs on. A try that
  # went astray (a busy machine) is made again.
  preview_full() { window_line "ﾌﾟﾚﾋﾞｭｰ" | grep -q "|true|0 0 $width $height|true\$"; }
  # The pop-up menu: a window without a title, taller than a tooltip.
  menu_up() {
    [ "$(shell_eval 'global.get_window_actors().map(a => a.meta_window)
      .some(w => !w.get_title() && w.get_frame_rect().height > 60) ? "menu" : ""')" = menu ]
  }
  local tries=0 limit=5
  until preview_full; do
    tries=$((tries + 1))
    [ $tries -le 5 ] || fail "preview: no full-screen preview: $(program_windows)"
    IFS='|' read -r _ _ _ _ _ rect _ <<<"$(window_line "Zebrine Version1.5")"
    read -r x y _ h <<<"$rect"
    # A stray click may have opened a menu, the program's or the shell's own.
    [ $tries -gt 1 ] && DISPLAY=$xvfb_display xdotool key Escape
    DISPLAY=$xvfb_display xdotool mousemove $((x + 140)) $((y + h - 267)) click 3
    wait_until menu_up || continue
    DISPLAY=$xvfb_display xdotool key p
    wait_until preview_full
  done
  limit=${ZEB_DESKTOP_WAIT:-30}
  stretched "${second[@]}"
  wait_until shows "${layout[@]}" || fail "preview: the picture is not on the screen"
  DISPLAY=$xvfb_display xdotool mousemove $((width / 2)) $((height / 2)) click 1
  preview_gone() { ! window_line "ﾌﾟﾚﾋﾞｭｰ"; }
  wait_until preview_gone || fail "preview: a click did not close it"
  kill -0 "$pid" 2>/dev/null || fail "preview: the program ended"
  echo "the preview covered the screen and closed on a click"
  stop_program "$pid"
}

if [ "$part" = A ]; then
  start_shell --no-x11
  export QT_QPA_PLATFORM=wayland
  unset DISPLAY
  stretched "${first[@]}"
  show_with_program "a stretched picture" 0 "$run/first-A.jpg" 1 1 "${layout[@]}"
  # Clearing the data folder does not change what the desktop holds.
  rm -rf "$XDG_DATA_HOME/zebrine"
  tiled "${first[@]}"
  show_with_program "a tiled picture" 0 "$run/first-A.jpg" 1 0 "${layout[@]}"
  gsettings set org.gnome.desktop.interface color-scheme "'prefer-dark'"
  stretched "${second[@]}"
  show_with_program "a new picture in the dark style" 0 "$run/second-A.jpg" 1 1 "${layout[@]}"
  # A slot with a picture of its own for the dark style: GNOME shows it while the
  # dark style is on, and the slot's own picture once it is off, by itself, with
  # the program no longer running.
  wall_c_extra=("WCDarkFile0_1=$run/first-A.jpg")
  stretched "${first[@]}"
  show_with_program "the slot's picture for the dark style" 0 "$run/second-A.jpg" 1 1 "${layout[@]}"
  wall_c_extra=()
  gsettings set org.gnome.desktop.interface color-scheme "'default'"
  stretched "${second[@]}"
  wait_until shows "${layout[@]}" || {
    screen_colours "${layout[@]%=*}"
    fail "GNOME did not switch to the slot's light picture by itself"
  }
  echo "GNOME switched to the slot's light picture by itself"
  preview_check
  # Left on the desktop for part B's smaller screen.
  centred "${second[@]}"
  show_with_program "a centred picture" 0 "$run/second-A.jpg" 0 0 "${layout[@]}"
  touch "$run/centred-left"
  echo "part A passed in $(ms_since "$started") ms"
  exit 0
fi

# Part B: the shell starts XWayland and gives its display to the programs it runs.
start_shell
# The picture part A left, centred on this smaller screen by GNOME alone.
if [ -f "$run/centred-left" ]; then
  t0=$(date +%s%N)
  centred "${second[@]}"
  wait_until shows "${layout[@]}" || {
    echo "screen at ${layout[*]%=*} :"
    screen_colours "${layout[@]%=*}"
    fail "part A's centred picture is not centred on a ${width}x$height screen"
  }
  echo "part A's centred picture shown centred on ${width}x$height $(ms_since "$t0") ms after the shell"
fi
DISPLAY=$(shell_eval 'imports.gi.GLib.getenv("DISPLAY")')
XAUTHORITY=$(shell_eval 'imports.gi.GLib.getenv("XAUTHORITY")')
[ -n "$DISPLAY" ] || fail "the shell has no XWayland display"
export DISPLAY XAUTHORITY
rm -rf "$XDG_CONFIG_HOME/zebrine"

t0=$(date +%s%N)
"$program" >"$run/program-B.log" 2>&1 &
pid=$!
wait_until window_shown "Zebrine" && wait_until settled "Zebrine" || {
  tail -n 20 "$run/program-B.log"
  fail "the title screen never came up"
}
line=$(window_line "Zebrine")
IFS='|' read -r _ kind _ _ _ rect _ <<<"$line"
read -r x y w h <<<"$rect"
dx=$((x + w / 2 - width / 2))
dy=$((y + h / 2 - height / 2))
echo "title screen up $(ms_since "$t0") ms after the start: ${w}x${h} at $x,$y, its centre off by $dx,$dy"
[ "$kind" = 1 ] || fail "the program chose native Wayland where XWayland was there"
[ "${dx#-}" -le 3 ] && [ "${dy#-}" -le 3 ] || fail "the title screen is not centred: $line"

# GNOME has no tray: after the title screen the main window is on the screen.
wait_until window_shown "Zebrine Version1.5" || fail "the main window is not on the screen: $(program_windows)"
sleep 1
line=$(window_line "Zebrine Version1.5")
grep -q '|false|false|true|' <<<"$line" || fail "the main window did not stay on the screen: $line"
[ -n "$(xdotool search --onlyvisible --name '^Zebrine Version1.5$')" ] ||
  fail "XWayland has the main window unmapped"
window_line "Zebrine" >/dev/null && fail "the title screen is still up"
echo "main window shown and not minimised: $line"

# The user works in another window, with Zebrine's window still up (on top, as
# set by default) or minimised, and starts Zebrine again from the menu: after
# the refusal box the running window is the active one.
# The focused window as "title|minimised".
focus_js='const w = global.display.focus_window; w ? [w.get_title(), w.minimized].join("|") : ""'
focused() { [ "$(shell_eval "$focus_js")" = "$1" ]; }
minimised() { window_line "Zebrine Version1.5" | grep -q '^[^|]*|[01]|true|'; }
main_active() { focused "Zebrine Version1.5|false"; }
box_focused() { focused "二重起動禁止！|false"; }
minimise_main() {
  shell_eval 'global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() === "Zebrine Version1.5").forEach(w => w.minimize()); "ok"' >/dev/null
  wait_until minimised || fail "$way: the main window did not minimise: $(program_windows)"
}
# Minimised before or after the click elsewhere: the shell weighs what each of
# them last saw differently.
for way in unfocused "minimised, then a click elsewhere" "minimised after a click elsewhere"; do
  [ "$way" = "minimised, then a click elsewhere" ] && minimise_main
  # Beside Zebrine's window, and clicked as the user would: the shell need not
  # give a new window of another program the focus.
  xlogo -geometry 240x180+980+300 -title other 2>/dev/null &
  other=$!
  clicked() {
    local rect x y w h
    rect=$(shell_eval 'global.get_window_actors().map(a => a.meta_window)
      .filter(w => w.get_title() === "other").map(w => { const r = w.get_frame_rect();
        return [r.x, r.y, r.width, r.height].join(" "); }).join("")') || return 1
    read -r x y w h <<<"$rect"
    [ -n "$h" ] || return 1
    DISPLAY=$xvfb_display xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    sleep 0.3
    focused "other|false"
  }
  wait_until clicked || fail "$way: another window did not take the focus: $(shell_eval "$focus_js")"
  [ "$way" = "minimised after a click elsewhere" ] && minimise_main
  t0=$(date +%s%N)
  "$program" >"$run/second-B.log" 2>&1 &
  second=$!
  wait_until box_focused ||
    fail "$way: no refusal box with the focus: $(program_windows); focus $(shell_eval "$focus_js")"
  echo "$way: the refusal box up $(ms_since "$t0") ms after the second start"
  # Enter on the keyboard the shell reads, as the user presses it; once only
  # while the box has the focus, so no Enter reaches the main window.
  answered() {
    box_focused && DISPLAY=$xvfb_display xdotool key Return
    sleep 0.5
    [ -z "$(xdotool search --onlyvisible --name '^二重起動禁止！$')" ]
  }
  limit=10 wait_until answered || fail "$way: the refusal box did not close on Enter"
  wait "$second" || fail "$way: the second start ended with code $?"
  wait_until main_active ||
    fail "$way: the running window is not active: focus $(shell_eval "$focus_js"); $(program_windows)"
  echo "$way: after the refusal box the running window is active: $(window_line "Zebrine Version1.5")"
  kill "$other" 2>/dev/null
  wait "$other" 2>/dev/null
done
stop_program "$pid"

# The wallpaper path from an X11 client.
stretched "${first[@]}"
show_with_program "a stretched picture from an X11 client" 1 "$run/first-B.jpg" 1 1 "${layout[@]}"
echo "part B passed in $(ms_since "$started") ms"
