#!/usr/bin/env bash
# Takes the pictures of the help (data/help/images/) from the built program on a
# private X server: the main window's two tabs and the help window.
#   bash scripts/help-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/imagemagick.sh
build=${1:-build}
out=data/help/images
program=$build/src/zebrine
[ -x "$program" ] || { echo "build the program first ($program)"; exit 1; }
mkdir -p "$out"

run=$(mktemp -d /tmp/zebrine-shots.XXXXXX)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$run"' EXIT
export HOME=$run XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache \
  XDG_RUNTIME_DIR=$run/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DESKTOP_SESSION XDG_CURRENT_DESKTOP PULSE_SERVER
Xvfb -screen 0 1280x1024x24 -nolisten tcp -noreset -displayfd 3 3>"$run/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$run/display")"

"$program" >/dev/null 2>&1 &
first=$!
pids+=($first)
main_window() {
  main=
  for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --name '^Zebrine Version1\.5$' 2>/dev/null | head -n1) || true
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the main window did not show"; exit 1; }
}
main_window
shot() { xwd -silent -id "$1" | "$IM" xwd:- "png:$out/$2"; echo "$out/$2"; }
sleep 1
shot "$main" main-wall.png
# The second visible tab, "ｵﾌﾟｼｮﾝ": a click on the tab bar right of the first tab.
xdotool mousemove --window "$main" 88 40 click 1
sleep 0.5
shot "$main" main-option.png
# A dialog opened by menu keys, pictured and closed with Esc; a dialog that does
# not come is left out.
dialog() {
  local file=$1 title=$2
  shift 2
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  "$@"
  local id=
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    echo "no dialog $title"
    return 0
  fi
  sleep 0.5
  shot "$id" "$file"
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key Escape
  sleep 0.5
}
menu() { xdotool key "alt+$1" && sleep 0.3 && xdotool key "$2"; }
dialog options.png '環境設定' menu o o
dialog walloption.png '壁紙の設定' menu o w
dialog version.png 'ばぁーじょん情報' menu h a
# The change-time dialog: a double-click on the first row's time.
xdotool mousemove --window "$main" 88 40 click 1 # back to the first tab
sleep 0.3
xdotool mousemove --window "$main" 20 40 click 1
sleep 0.3
dialog changetime.png '変更する時間の設定' xdotool mousemove --window "$main" 300 89 click --repeat 2 --delay 80 1
# The random list dialog: random mode, the list source, then "<< 登録".
xdotool mousemove --window "$main" 400 282 click 1
sleep 0.3
xdotool mousemove --window "$main" 30 282 click 1
sleep 0.3
dialog randomlist.png 'ランダムモードの壁紙の追加・削除' xdotool mousemove --window "$main" 152 282 click 1
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key alt+h && sleep 0.3 && xdotool key c
help=
for _ in $(seq 100); do
  help=$(xdotool search --onlyvisible --name 'Zebrine ヘルプ$' 2>/dev/null | head -n1) || true
  [ -n "$help" ] && break
  sleep 0.1
done
[ -n "$help" ] || { echo "the help window did not show"; exit 1; }
sleep 0.5
shot "$help" help-window.png

# The README's picture of the main window at a scale factor of 2, from a run of its own.
kill "$first" && wait "$first" 2>/dev/null || true
QT_SCALE_FACTOR=2 "$program" >/dev/null 2>&1 &
pids+=($!)
main_window
sleep 1
out=docs shot "$main" main-wall-scale2.png
