# shellcheck shell=bash
# Sourced by the compare scripts: makes the pictures they set, once, and keeps
# them between runs (they take a while to make). Each kind comes twice, so that
# a running program can be measured changing from one to another of its kind.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/imagemagick.sh"
PICS=${ZEB_BENCH_PICTURES:-/tmp/zebrine-bench-pictures}
mkdir -p "$PICS"
# Sets BENCH to the bench program $1 of the build folder $BUILD, built first when
# it is not there yet.
zeb_bench_program() {
  if [ ! -x "$BUILD/bench/$1" ]; then
    cmake -S . -B "$BUILD" -G Ninja >/dev/null
    cmake --build "$BUILD" --target "$1" >/dev/null
  fi
  BENCH=$(realpath "$BUILD/bench/$1")
}
zeb_bench_pictures() {
  local suffix big hd uhd
  # Seeds of the first and second of each kind; big2.jpg is manual-start.sh's too.
  for suffix in "" 2; do
    if [ -z "$suffix" ]; then big=7 hd=8 uhd=9; else big=9 hd=28 uhd=29; fi
    [ -s "$PICS/big$suffix.jpg" ] ||
      $IM -seed $big -size 6000x4000 plasma:fractal -quality 90 "$PICS/big$suffix.jpg"
    [ -s "$PICS/hd$suffix.jpg" ] ||
      $IM -seed $hd -size 1920x1080 plasma:fractal -quality 90 "$PICS/hd$suffix.jpg"
    [ -s "$PICS/hd$suffix.bmp" ] ||
      $IM "$PICS/hd$suffix.jpg" -type TrueColor BMP3:"$PICS/hd$suffix.bmp"
    # A smooth 4K render, of the size and kind of a downloaded PNG wallpaper (3.5 MB).
    [ -s "$PICS/uhd$suffix.png" ] ||
      $IM -seed $uhd -size 960x540 plasma:fractal -blur 0x2 \
        -resize 3840x2160 -depth 8 PNG24:"$PICS/uhd$suffix.png"
  done
}
