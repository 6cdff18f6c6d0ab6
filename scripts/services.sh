# Sourced by the test and run scripts: starts the services the program and its tests
# meet on a real desktop, each on a private address, and stops them on exit.
#   zeb_start_x      a private Xvfb (1920x1080x24) and a tray host; sets DISPLAY
#   zeb_start_sound  a PulseAudio server with a null sink; sets PULSE_SERVER
source "$(dirname "${BASH_SOURCE[0]}")/imagemagick.sh"
ZEB_PIDS=()
ZEB_TMP=$(mktemp -d /tmp/zebrine-services.XXXXXX)
zeb_stop_services() {
  for pid in "${ZEB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ZEB_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$ZEB_TMP"
}
trap zeb_stop_services EXIT

zeb_start_x() {
  local dfile="$ZEB_TMP/display"
  Xvfb -screen 0 1920x1080x24 -nolisten tcp -noreset -displayfd 3 3>"$dfile" 2>"$ZEB_TMP/xvfb.log" &
  ZEB_PIDS+=($!)
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$dfile")"
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
    --SetDockType false --transparent false >/dev/null 2>&1 &
  ZEB_PIDS+=($!)
  for _ in $(seq 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.05
  done
}

zeb_start_sound() {
  export XDG_RUNTIME_DIR="$ZEB_TMP/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse-native" \
    -L "module-null-sink sink_name=nullsink rate=44100 norewinds=1" \
    >"$ZEB_TMP/pulse.log" 2>&1 &
  ZEB_PIDS+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse-native"
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl set-default-sink nullsink >/dev/null 2>&1 || true
}
