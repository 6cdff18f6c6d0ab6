#!/usr/bin/env bash
# Makes the PNG test pictures in this folder: one of each kind the PNG reader
# handles, in a size below and one above the tests' 64x48 screen. They are
# committed, so the tests need no ImageMagick; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"
source ../../../scripts/imagemagick.sh
# No time stamps, so a new run gives the same bytes.
keep="-define png:exclude-chunks=date,time,tIME,tEXt,zTXt"
for size in 40x30 100x70; do
  w=${size%x*} h=${size#*x}
  base=(-seed 5 -size "$size" plasma:fractal)
  # Alpha from clear at the left to opaque at the right.
  alpha=(\( -size "${h}x${w}" gradient:black-white -rotate 270 \) -alpha off -compose copy_opacity
    -composite)
  $IM "${base[@]}" -depth 8 $keep PNG24:"rgb8-$size.png"
  $IM "${base[@]}" "${alpha[@]}" -depth 8 $keep PNG32:"rgba8-$size.png"
  # A palette with one fully transparent entry.
  $IM "${base[@]}" -alpha set -channel A -fx "i < w / 4 && j < h / 4 ? 0 : 1" +channel \
    -colors 64 $keep PNG8:"palette-$size.png"
  $IM "${base[@]}" -colorspace Gray -depth 8 -define png:color-type=0 -define png:bit-depth=8 \
    $keep PNG:"grey8-$size.png"
  $IM "${base[@]}" "${alpha[@]}" -depth 16 $keep PNG64:"rgba16-$size.png"
  $IM "${base[@]}" -depth 8 -interlace PNG $keep PNG24:"adam7-$size.png"
done
