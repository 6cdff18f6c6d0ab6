#!/usr/bin/env bash
# Kills saves at random instants and checks that no saved file is ever torn and that
# nothing a killed save left behind survives the next clean run.
#
#   kill-saves.sh PROGRAM PROBE [KILLS]        (KILLS defaults to $ZEB_KILLS, else 200)
#
# KILLS times the real program (on a private Xvfb) gets SIGTERM at a random moment
# of its life, mostly once its window is up, and SIGKILL a random moment later, most
# often inside the zeb.ini save that SIGTERM starts; each run first flips a slot's
# placement so that its first wallpaper change rewrites registry.ini as well.
# KILLS times the .zeb saver (the program's own writer, saving with backups in a
# loop) is killed at a random moment. After every kill: zeb.ini, registry.ini,
# sky.zeb and sky.bak must each be a whole version; any temporary file left must be
# gone after the next clean run.
set -uo pipefail
program=$1
probe=$2
kills=${3:-${ZEB_KILLS:-200}}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/services.sh"
zeb_start_x
# The plain X11 root window is the desktop here, whatever the outer session is.
unset PULSE_SERVER XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY

home=$ZEB_TMP/home
export XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data
export XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/zebrine" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" \
  "$home/zeb"
chmod 700 "$XDG_RUNTIME_DIR"
config=$XDG_CONFIG_HOME/zebrine
ini=$config/zeb.ini
reg=$config/registry.ini
zebdir=$home/zeb
"$IM" -size 64x48 xc:red "$home/red.bmp"

now() { echo "${EPOCHREALTIME/./}"; } # microseconds
# A random pause of up to $1 microseconds, timed by read on a pipe that never
# speaks: no process is started, so the pause is as short as asked.
exec {never}<> <(:)
pause() {
  local us=$(( (RANDOM * 32768 + RANDOM) % $1 ))
  read -r -t "$(printf '%d.%06d' $((us / 1000000)) $((us % 1000000)))" -u "$never" || true
}
leftovers() { find "$config" "$zebdir" -name '*.tmp*-*' | wc -l; }

window_up() { xdotool search --onlyvisible --name 'Zebrine Version1.5' >/dev/null 2>&1; }
wait_window() {
  for _ in $(seq 500); do window_up && return 0; kill -0 "$1" 2>/dev/null || return 1; sleep 0.01; done
  return 1
}

# One run to its end, as a logout ends it. Sets shutdown_us, how long the shutdown
# took, and save_us, about when zeb.ini's new version was written (its modification
# time, which may read a tick early).
clean_run() {
  "$program" >/dev/null 2>&1 &
  local pid=$! t
  wait_window "$pid" || { echo "kill: the program's window never came" >&2; kill -9 "$pid"; exit 1; }
  sleep 0.5
  t=$(now)
  kill -TERM "$pid"
  wait "$pid"
  shutdown_us=$(( $(now) - t ))
  local written
  written=$(stat -c '%.6Y' "$ini")
  save_us=$(( ${written/./} - t ))
}

# Atomic, so the test's own edits are never what tears a file.
flip_placement() {
  local pos
  pos=$(sed -n 's/^WCPos0=\([01]\).*/\1/p' "$ini")
  sed "s/^WCPos\([0-5]\)=.*/WCPos\1=$((1 - ${pos:-0}))\r/" "$ini" >"$ini.edit" && mv "$ini.edit" "$ini"
}

# Every slot shows the picture, so whichever is due at this hour changes it.
{
  printf '[App]\r\nTitleShow=0\r\nStartWndStyle=0\r\n[Wall]\r\nWMode=0\r\n[Wall_C]\r\n'
  for n in 0 1 2 3 4 5; do printf 'WCFileName%d=%s\r\nWCPos%d=0\r\n' $n "$home/red.bmp" $n; done
} >"$ini"
clean_run
flip_placement
clean_run
[ -s "$reg" ] || { echo "kill: the program wrote no registry.ini" >&2; exit 1; }
# SIGKILL lands anywhere from at once to a little past the usual end of a shutdown,
# or, every other time, within twice the time the save took to be written.
span=$(( shutdown_us * 3 / 2 + 1000 ))
# A file's time has the kernel's tick (4 ms) for its grain.
near=$(( (save_us > 0 ? save_us : 0) * 2 + 4000 ))
measured="a clean shutdown took $((shutdown_us / 1000)) ms, zeb.ini written after about $((save_us / 1000)) ms"

torn=0 left_by_kills=0 left_after=0
ini_old=0 ini_new=0 reg_old=0 reg_new=0 zeb_kills=0 early=0
start=$(now)
for ((i = 1; i <= kills; i++)); do
  flip_placement
  cp "$ini" "$home/old.ini"
  cp "$reg" "$home/old.reg"
  "$program" >/dev/null 2>&1 &
  pid=$!
  if (( i % 4 == 0 )); then
    pause 900000 # anywhere in start-up, the first wallpaper change included
    early=$((early + 1))
  else
    wait_window "$pid"
    pause 400000 # up to and past the first scheduler tick
  fi
  kill -TERM "$pid" 2>/dev/null
  (( i % 2 )) && pause "$span" || pause "$near"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null

  if out=$("$probe" check-ini "$home/old.ini" "$ini" CarryNum Left top); then
    if (( i % 4 )); then
      [ "$out" = new ] && ini_new=$((ini_new + 1)) || ini_old=$((ini_old + 1))
    fi
  else
    echo "kill $i: zeb.ini $out"; torn=$((torn + 1)); cp "$home/old.ini" "$ini"
  fi
  if out=$("$probe" check-ini "$home/old.reg" "$reg" TileWallpaper Wallpaper WallpaperStyle); then
    [ "$out" = new ] && reg_new=$((reg_new + 1)) || reg_old=$((reg_old + 1))
  else
    echo "kill $i: registry.ini $out"; torn=$((torn + 1)); cp "$home/old.reg" "$reg"
  fi

  "$probe" loop "$zebdir" $((i * 1000)) &
  saver=$!
  pause 60000
  kill -TERM "$saver"
  kill -KILL "$saver"
  wait "$saver" 2>/dev/null
  zeb_kills=$((zeb_kills + 1))
  if ! out=$("$probe" check "$zebdir"); then
    echo "kill $i: $out"; torn=$((torn + 1)); rm -f "$zebdir"/sky.*
  fi

  n=$(leftovers)
  if (( n > 0 )); then
    left_by_kills=$((left_by_kills + n))
    # The next clean run: a start of the program, and the next save of the file.
    clean_run
    "$probe" once "$zebdir" $((i * 1000 + 999))
    m=$(leftovers)
    (( m > 0 )) && { echo "kill $i: $m temporary files outlived the next clean run"; find "$config" "$zebdir" -name '*.tmp*-*'; }
    left_after=$((left_after + m))
  fi
done
elapsed=$(( ($(now) - start) / 1000000 ))
clean_run
left_after=$((left_after + $(leftovers)))

echo "kill: $kills program kills, $early of them in start-up; SIGKILL came" \
  "0-$((span / 1000)) or 0-$((near / 1000)) ms after SIGTERM ($measured)"
echo "kill: zeb.ini after the $((kills - early)) kills of a running program: old $ini_old," \
  "new $ini_new; registry.ini old $reg_old, new $reg_new; $zeb_kills .zeb saver kills"
echo "kill: torn files $torn, temporary files left by kills $left_by_kills," \
  "left after the next clean run $left_after, time ${elapsed} s"
[ "$torn" -eq 0 ] && [ "$left_after" -eq 0 ]
