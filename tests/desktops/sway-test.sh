#!/usr/bin/env bash
# sway from Debian, headless with two outputs of different sizes (the first at
# scale 2), without XWayland, and the real program as a native Wayland client in
# change mode with slot 0 due. Each output is read back with grim: a stretched,
# a centred and a tiled picture must show on both, each a new picture, centred and
# tiled at the output's full resolution, and on an output plugged in afterwards
# too; with a picture per output, swaylock must show each output's own. The window must show as a Wayland window, and a second start from a
# launcher must bring it forward with the launcher's activation token. Then the
# same compositor with no background of its own and no name the program knows: it
# must draw with swaybg.
#   sway-test.sh PROGRAM
# sway refuses to run as root; run as root, the test makes an ordinary user for it
# and the program.
set -uo pipefail
program=$1
limit=${ZEB_DESKTOP_WAIT:-30} # seconds for the compositor to start or a picture to show
user=zebrine-desktop
test_name=sway
source "$(dirname "$0")/lib.sh"

need_tools sway swaymsg swaybg grim "$IM"
[ -x "$program" ] || fail "no program at $program"

# Every process of this run carries the mark, also what sway and the program start.
start_run sway
chmod 755 "$run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
    fail "could not make the user $user"
  # setpriv starts the command itself, so $! is the program's own process.
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)
fi

# The program runs from a copy the user can reach, whatever the build folder allows.
cp "$program" "$run/zebrine" && chmod 755 "$run/zebrine"
started=$(date +%s%N)

# Runs a command as the user in the session's environment.
in_session() {
  "${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin ZEB_DESKTOP_RUN="$run" HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 "$@"
}
# The same, only ever started with `&`: the subshell becomes the command, so $! is
# the command's own process.
start_in_session() {
  exec "${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin ZEB_DESKTOP_RUN="$run" \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 "$@"
}

# Starts sway with `config`; sets swaysock and wayland for the session.
start_sway() {
  local name=$1 config=$2
  home=$run/$name
  runtime=$run/$name/runtime
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$runtime"
  printf '%s\n' "$config" >"$home/sway.config"
  [ ${#as_user[@]} -gt 0 ] && chown -R "$user" "$home"
  chmod 700 "$runtime"
  in_session WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$home/sway.config" >"$home/sway.log" 2>&1 &
  sway_ready() {
    swaysock=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n1)
    wayland=$(cd "$runtime" && ls wayland-[0-9] 2>/dev/null | head -n1)
    [ -n "$swaysock" ] && [ -n "$wayland" ] &&
      in_session SWAYSOCK="$swaysock" swaymsg -t get_outputs | grep -q "HEADLESS-2"
  }
  wait_until sway_ready || {
    tail -n 20 "$home/sway.log"
    fail "sway did not start within $limit s"
  }
  echo "sway ($name) started in $(ms_since "$started") ms"
}

# Four colours in the four quarters of an 80x60 JPEG the user can read.
user_picture() {
  make_picture "$1" 80 60 "${@:2}"
  chmod 644 "$1"
}

# Output name, its size in real pixels, then "x,y=colour" checks in those pixels.
# The colours are a quarter 1-4 of `pic` or d for the desktop colour; with an
# offset of 4, quarters 5-8, the second picture's.
checks=()
output_checks() {
  local out=$1 w=$2 h=$3 placement=$4 cx cy first=${#checks[@]} i c
  case $placement in
  stretched)
    checks+=("$out $((w * 15 / 100)),$((h * 20 / 100))=1" "$out $((w * 85 / 100)),$((h * 12 / 100))=2"
             "$out $((w * 20 / 100)),$((h * 88 / 100))=3" "$out $((w * 88 / 100)),$((h * 80 / 100))=4")
    ;;
  centred)
    # One picture pixel to one screen pixel: just outside 80x60 is the desktop colour.
    cx=$((w / 2))
    cy=$((h / 2))
    checks+=("$out $((cx - 20)),$((cy - 15))=1" "$out $((cx + 20)),$((cy - 15))=2"
             "$out $((cx - 20)),$((cy + 15))=3" "$out $((cx + 20)),$((cy + 15))=4"
             "$out $((cx + 50)),$((cy))=d" "$out $((cx)),$((cy - 40))=d")
    ;;
  tiled)
    # From the top-left corner, at the output's pixels: the second tile starts at 80.
    checks+=("$out 10,10=1" "$out 50,10=2" "$out 10,40=3" "$out 50,40=4" "$out 90,10=1"
             "$out 130,100=4")
    ;;
  esac
  if [ "${5:-0}" -gt 0 ]; then
    for ((i = first; i < ${#checks[@]}; i++)); do
      c=${checks[$i]}
      [ "${c##*=}" = d ] || checks[$i]="${c%=*}=$((${c##*=} + $5))"
    done
  fi
}

# True when every check holds on the screen now.
shows() {
  local pic=("$@") c out spot want got o r g b
  for o in $(printf '%s\n' "${checks[@]%% *}" | sort -u); do
    in_session SWAYSOCK="$swaysock" WAYLAND_DISPLAY="$wayland" grim -o "$o" "$runtime/$o.png" || return 1
  done
  for c in "${checks[@]}"; do
    out=${c%% *}
    spot=${c#* }
    want=${spot#*=}
    got=$("$IM" "$runtime/$out.png" -format "%[pixel:p{${spot%=*}}]" info:- | pixel_rgb)
    last_seen+=("$c: $got")
    if [ "$want" = d ]; then want=$desktop_colour; else want=${pic[$want]}; fi
    read -r r g b <<<"$got"
    near "$r" "$g" "$b" "$want" || return 1
  done
}

desktop_colour="#008080"
# Lines added to slot 0's section: its pictures per monitor.
wall_c_extra=()
write_settings() {
  mkdir -p "$home/.config/zebrine"
  {
    slot0_settings "$1" "$2" "$3" '[App]' TitleShow=0 StartWndStyle=0 ClockView=1 LockSet=1 '[Window]' WndPlace=0
    [ ${#wall_c_extra[@]} -eq 0 ] || printf '%s\r\n' "${wall_c_extra[@]}"
  } >"$home/.config/zebrine/zeb.ini"
  [ ${#as_user[@]} -gt 0 ] && chown -R "$user" "$home/.config/zebrine"
}

# Runs the program with `picture` in slot 0 until the checks hold, then ends it.
# The rest of the arguments is the session's environment for the program.
show_with_program() {
  local what=$1 picture=$2 pos=$3 stretch=$4 colours
  shift 4
  read -ra colours <<<"$1"
  shift
  write_settings "$picture" "$pos" "$stretch"
  local t0 pid
  t0=$(date +%s%N)
  start_in_session WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland "$@" "$run/zebrine" \
    >"$home/program.log" 2>&1 &
  pid=$!
  shown_or_ended() {
    last_seen=()
    ! kill -0 "$pid" 2>/dev/null || shows "" "${colours[@]}"
  }
  if ! wait_until shown_or_ended || ! kill -0 "$pid" 2>/dev/null; then
    kill -0 "$pid" 2>/dev/null || { tail -n 20 "$home/program.log"; fail "the program ended early"; }
    echo "at the sample points (want quarters ${colours[*]}, d = $desktop_colour):"
    printf '  %s\n' "${last_seen[@]}"
    tail -n 10 "$home/program.log"
    fail "$what never showed within $limit s"
  fi
  echo "$what shown $(ms_since "$t0") ms after the program started"
  program_pid=$pid
}

end_program() { stop_program "$program_pid"; }

first="#c01020 #20c040 #2040d0 #e0c020"
second="#8020a0 #f08010 #10b0b0 #606060"
third="#f0f0f0 #101010 #a0a000 #0070f0"
user_picture "$run/first.jpg" $first
user_picture "$run/second.jpg" $second
user_picture "$run/third.jpg" $third

# The first output is the primary screen for the program: 1600x1200 real pixels at
# scale 2. The second, 1280x720 at scale 1, stands to its right.
outputs='output HEADLESS-1 mode 1600x1200 position 0 0 scale 2
output HEADLESS-2 mode 1280x720 position 800 0 scale 1
xwayland disable
focus_on_window_activation focus
default_border none
for_window [title=".*"] move absolute position 1700 600'
# The window floats (it has a fixed size); it is moved to the lower right corner of
# the second output, mostly off the screen, where no sample point lies.
start_sway sway "$outputs"

sway_env=(XDG_CURRENT_DESKTOP=sway SWAYSOCK="$swaysock")
# The user's swaylock config, whose own lines must stay beside the picture's.
lock_config=$home/.config/swaylock/config
mkdir -p "${lock_config%/*}"
printf '%s\n' '# mine' indicator-radius=80 color=000000 show-failed-attempts >"$lock_config"
[ ${#as_user[@]} -gt 0 ] && chown -R "$user" "${lock_config%/*}"
checks=()
output_checks HEADLESS-1 1600 1200 stretched
output_checks HEADLESS-2 1280 720 stretched
show_with_program "a stretched picture on both outputs" "$run/first.jpg" 1 1 "$first" "${sway_env[@]}"

# Without XWayland the window is a Wayland window of sway's, mapped and visible.
tree=$(in_session SWAYSOCK="$swaysock" swaymsg -t get_tree)
echo "$tree" | grep -q "\"pid\": $program_pid" || fail "the program's window is not on sway"
echo "$tree" | tr -d ' \n' | grep -Eq "\"pid\":$program_pid,[^{}]*\"visible\":true|\"visible\":true,[^{}]*\"pid\":$program_pid[,}]" ||
  fail "the program's window is not visible"
echo "the main window is shown, as a native Wayland window"
lock_copy=$(ls "$home/.local/share/zebrine"/lockscreen-*.bmp 2>/dev/null)
want_lock=$(printf '%s\n' '# mine' indicator-radius=80 "image=$lock_copy" scaling=stretch color=008080 \
  show-failed-attempts)
[ -n "$lock_copy" ] && [ "$(cat "$lock_config")" = "$want_lock" ] || {
  cat "$lock_config"
  fail "swaylock's config does not name the lock screen's copy beside the user's lines"
}
echo "swaylock's config names the picture, the user's lines kept"
# Composed at the primary output's real pixels, not its logical 800x600.
copy=$(ls "$home/.local/share/zebrine"/wallpaper-*.bmp 2>/dev/null | head -n1)
size=$("$IM" "$copy" -format '%wx%h' info:- 2>/dev/null)
[ "$size" = 1600x1200 ] || fail "the stretched picture was made at $size, not 1600x1200"

# A second start from a launcher, while the user is on another workspace: the
# refusal box, closed as a user would, and then the running window takes the focus
# with the token the launcher gave the second start. (sway is told above to follow
# activations; by default it only marks the window urgent.)
focused_pid() {
  in_session SWAYSOCK="$swaysock" swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("pid") or node.get("name"))
        return True
    return any(walk(n) for n in node.get("nodes", []) + node.get("floating_nodes", []))
walk(json.load(sys.stdin))'
}
cp "$(dirname "$0")/activation-token.py" "$run/activation-token.py" && chmod 644 "$run/activation-token.py"
in_session SWAYSOCK="$swaysock" swaymsg workspace 9 >/dev/null
[ "$(focused_pid)" != "$program_pid" ] || fail "the program's window kept the focus on another workspace"
# sway 1.8 and later honour only a token made for a seat: the one sway's own exec
# (a key binding, a launcher) hands the program in XDG_ACTIVATION_TOKEN. sway 1.7
# takes any token, and its exec gives none: there a launcher asks for one itself.
sway_release=$(in_session sway --version | sed -nE 's/.*version ([0-9]+)\.([0-9]+).*/\1 \2/p')
read -r sway_major sway_minor <<<"$sway_release"
second_status=$home/second.status
rm -f "$second_status"
if [ "${sway_major:-1}" -gt 1 ] || [ "${sway_minor:-0}" -ge 8 ]; then
  # sway's own command line would split at the ';': the start is a script.
  printf '%s\n' "QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=sway $run/zebrine >$home/second.log 2>&1" \
    "echo \$? >$second_status" >"$home/second-start.sh"
  chmod 644 "$home/second-start.sh"
  in_session SWAYSOCK="$swaysock" swaymsg exec "sh $home/second-start.sh" >/dev/null ||
    fail "sway did not run the second start"
else
  token=$(in_session WAYLAND_DISPLAY="$wayland" python3 "$run/activation-token.py") || fail "sway gave no activation token"
  ( in_session WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland XDG_ACTIVATION_TOKEN="$token" \
    "${sway_env[@]}" "$run/zebrine" >"$home/second.log" 2>&1; echo $? >"$second_status" ) &
fi
box_shown() { in_session SWAYSOCK="$swaysock" swaymsg -t get_tree | grep -q '"name": "二重起動禁止！"'; }
wait_until box_shown || { tail -n 10 "$home/second.log"; fail "the second start showed no refusal box"; }
in_session SWAYSOCK="$swaysock" swaymsg '[title="二重起動禁止！"] kill' >/dev/null
second_ended() { [ -s "$second_status" ]; }
wait_until second_ended || fail "the second start did not end after its box closed"
[ "$(cat "$second_status")" = 0 ] || fail "the second start ended with code $(cat "$second_status")"
program_focused() { [ "$(focused_pid)" = "$program_pid" ]; }
wait_until program_focused || fail "the running window did not take the focus (focused: $(focused_pid))"
echo "a second start's launcher token brought the running window forward"
end_program

checks=()
output_checks HEADLESS-1 1600 1200 centred
output_checks HEADLESS-2 1280 720 centred
show_with_program "a new picture, centred" "$run/second.jpg" 0 0 "$second" "${sway_env[@]}"
end_program
checks=()
output_checks HEADLESS-1 1600 1200 tiled
output_checks HEADLESS-2 1280 720 tiled
show_with_program "a new picture, tiled" "$run/third.jpg" 1 0 "$third" "${sway_env[@]}"
end_program
# An output plugged in later shows the wallpaper too, as sway was told for every output.
in_session SWAYSOCK="$swaysock" swaymsg create_output >/dev/null
checks=()
output_checks HEADLESS-3 0 0 tiled
shows_afresh() {
  last_seen=()
  shows "$@"
}
wait_until shows_afresh "" $third || {
  printf '  %s\n' "${last_seen[@]}"
  fail "an output added later does not show the wallpaper"
}
echo "an output added later shows the wallpaper"

# Each output its own picture: the leftmost (monitor 1) the slot's, the one to its
# right the picture the slot keeps for monitor 2, each stretched to its output.
wall_c_extra=("WCMonFile0_2=$run/second.jpg")
checks=()
output_checks HEADLESS-1 1600 1200 stretched
output_checks HEADLESS-2 1280 720 stretched 4
show_with_program "a picture for each output" "$run/first.jpg" 1 1 "$first $second" "${sway_env[@]}"
end_program
wall_c_extra=()

# swaylock gets the same: each output's own picture by the output's name, and
# monitor 1's for any other output, the user's lines kept.
# The path on the image line for output $1; without one, the line for every other output.
image_of() { sed -n "s/^image=${1:+$1:}\([^:]*\)$/\1/p" "$lock_config"; }
lock_first=$(image_of HEADLESS-1)
lock_second=$(image_of HEADLESS-2)
[ -f "$lock_first" ] && [ -f "$lock_second" ] && [ "$lock_first" != "$lock_second" ] &&
  [ "$(image_of)" = "$lock_first" ] &&
  [ "$(grep -Ev '^image=' "$lock_config")" = "$(printf '%s\n' '# mine' indicator-radius=80 \
    scaling=stretch color=008080 show-failed-attempts)" ] || {
  cat "$lock_config"
  fail "swaylock's config does not give each output its own picture beside the user's lines"
}
echo "swaylock's config names each output's own picture"
# The locker itself, read back with grim. The outputs go plain black first, so only
# the locker can show the pictures. (sway 1.7 takes it through the layer shell,
# later releases through the session lock; neither asks PAM until a password is typed.)
if command -v swaylock >/dev/null; then
  in_session SWAYSOCK="$swaysock" swaymsg 'output * bg #000000 solid_color' >/dev/null
  t0=$(date +%s%N)
  start_in_session WAYLAND_DISPLAY="$wayland" swaylock >"$home/swaylock.log" 2>&1 &
  lock_pid=$!
  checks=()
  output_checks HEADLESS-1 1600 1200 stretched
  output_checks HEADLESS-2 1280 720 stretched 4
  locked_or_ended() {
    last_seen=()
    ! kill -0 "$lock_pid" 2>/dev/null || shows "" $first $second
  }
  if ! wait_until locked_or_ended || ! kill -0 "$lock_pid" 2>/dev/null; then
    printf '  %s\n' "${last_seen[@]}"
    tail -n 10 "$home/swaylock.log"
    fail "swaylock did not show each output's picture within $limit s"
  fi
  echo "swaylock shows each output's own picture $(ms_since "$t0") ms after it started"
  kill "$lock_pid"
  wait "$lock_pid" 2>/dev/null
else
  echo "SKIP (sway): swaylock is not installed (scripts/deps.sh installs it): its screen is not read back"
fi
echo "PASS (sway) in $(ms_since "$started") ms"
in_session SWAYSOCK="$swaysock" swaymsg exit >/dev/null 2>&1

# A wlroots compositor the program does not know: sway with no background of its
# own, and neither its name nor its socket in the program's environment.
start_sway other "$outputs"
checks=()
output_checks HEADLESS-1 1600 1200 stretched
output_checks HEADLESS-2 1280 720 stretched
show_with_program "a stretched picture through swaybg" "$run/first.jpg" 1 1 "$first"
end_program
# The wallpaper stays after the program ends; the next run replaces it.
shows "" $first || fail "the wallpaper went with the program"
checks=()
output_checks HEADLESS-1 1600 1200 centred
output_checks HEADLESS-2 1280 720 centred
show_with_program "a new picture, centred, through swaybg" "$run/second.jpg" 0 0 "$second"
end_program
# The program's swaybg processes in this session: they have the program's
# environment. (sway 1.10 keeps an idle swaybg of its own, with sway's.)
programs_swaybg() {
  local p
  for p in $(pgrep -x swaybg); do
    grep -qzx "XDG_RUNTIME_DIR=$runtime" "/proc/$p/environ" 2>/dev/null &&
      grep -qzx "QT_QPA_PLATFORM=wayland" "/proc/$p/environ" 2>/dev/null && echo "$p"
  done
}
one_swaybg() { [ "$(programs_swaybg | wc -l)" -eq 1 ]; }
wait_until one_swaybg || {
  for p in $(programs_swaybg); do ps -o pid,ppid,stat,lstart,args -p "$p"; done
  cat "$runtime/zebrine-swaybg" 2>/dev/null
  fail "the earlier swaybg was not ended"
}
wall_c_extra=("WCMonFile0_2=$run/third.jpg")
checks=()
output_checks HEADLESS-1 1600 1200 centred
output_checks HEADLESS-2 1280 720 centred 4
show_with_program "a picture for each output through swaybg" "$run/second.jpg" 0 0 "$second $third"
end_program
wall_c_extra=()
echo "PASS (other Wayland compositor) in $(ms_since "$started") ms"
