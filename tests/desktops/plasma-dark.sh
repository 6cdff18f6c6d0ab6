# shellcheck shell=bash
# Sourced by desktop-test.sh on Plasma, in its running session: slot 0 with a
# picture of its own for the dark style. Plasma is handed a wallpaper package and
# must show the slot's picture in the light colour scheme; then, with the program
# ended, the colour scheme turns dark and back through Plasma's own tool, and the
# screen must follow each time by itself. The applet's config and the greeter's
# must name a package that holds both pictures.

plasma_dark_step() {
  need_tools plasma-apply-colorscheme
  local light=("#e03030" "#30e030" "#3030e0" "#e0e030")
  local dark=("#600060" "#006060" "#606000" "#202020")
  local t0 package kread appletsrc=$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc
  make_picture "$run/light.jpg" 160 120 "${light[@]}"
  make_picture "$run/dark.jpg" 160 120 "${dark[@]}"
  write_settings "$run/light.jpg" 1 1 0
  printf 'WCDarkFile0_1=%s\r\n' "$run/dark.jpg" >>"$XDG_CONFIG_HOME/zebrine/zeb.ini"
  checks_for stretched 160 120

  t0=$(date +%s%N)
  "$program" >"$run/program.log" 2>&1 &
  pid=$!
  shown_or_ended() { ! kill -0 "$pid" 2>/dev/null || shows "$@"; }
  if ! wait_until shown_or_ended "${light[@]}" || ! kill -0 "$pid" 2>/dev/null; then
    paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
    grep -E '^Image=' "$appletsrc"
    tail -n 20 "$run/program.log"
    fail "the slot's own picture never showed in the light colour scheme"
  fi
  echo "the package's light picture shown $(ms_since "$t0") ms after the program started"
  end_program

  # The setting Plasma keeps is the package, a folder with both pictures in it.
  package=$(ls -d "$XDG_DATA_HOME"/zebrine/wallpaper-*.package 2>/dev/null)
  [ -n "$package" ] && [ "$(ls "$package"/contents/images "$package"/contents/images_dark |
    grep -c '^[0-9]*x[0-9]*\.bmp$')" = 2 ] || {
    ls -lR "$XDG_DATA_HOME/zebrine"
    fail "no wallpaper package with a light and a dark picture in the data folder"
  }
  wait_until grep -qx "Image=file://$package/" "$appletsrc" || {
    grep -E '^Image=' "$appletsrc"
    fail "Plasma's applet config does not name the package $package/"
  }
  kread=kreadconfig5
  command -v kreadconfig6 >/dev/null && kread=kreadconfig6
  "$kread" --file kscreenlockerrc --group Greeter --group Wallpaper --group org.kde.image \
    --group General --key Image | grep -qx "file://$XDG_DATA_HOME/zebrine/lockscreen-.*\.package/" || {
    cat "$XDG_CONFIG_HOME/kscreenlockerrc"
    fail "the greeter was not given a package of its own"
  }
  echo "the desktop and the greeter hold packages with both pictures"

  local scheme want
  for scheme in BreezeDark BreezeLight; do
    if [ $scheme = BreezeDark ]; then want=("${dark[@]}"); else want=("${light[@]}"); fi
    t0=$(date +%s%N)
    plasma-apply-colorscheme $scheme >"$run/colorscheme.log" 2>&1 ||
      fail "plasma-apply-colorscheme $scheme failed: $(cat "$run/colorscheme.log")"
    wait_until shows "${want[@]}" || {
      paste <(printf '%s\n' "${checks[@]}") <(screen_colours)
      grep -A3 '^\[Colors:Window\]' "$XDG_CONFIG_HOME/kdeglobals"
      fail "Plasma did not switch pictures by itself for $scheme"
    }
    echo "$scheme: Plasma switched pictures by itself $(ms_since "$t0") ms after the scheme changed"
  done
}

plasma_dark_step
