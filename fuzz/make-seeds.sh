#!/usr/bin/env bash
# Makes the seed files of the WebP, AVIF, HEIC and JPEG XL fuzz targets with
# Debian's own encoders, so that no binary they can make is kept in the tree:
# small pictures, opaque and with alpha, lossy and lossless, turned and cropped
# as their files say, in colour spaces other than sRGB, and a two-frame
# animation where the format has them. The tree keeps only the few bytes of the
# files that claim a canvas, grid or size their data never fills
# (fuzz/*/bomb-*), each also made afresh by tests/platform/PictureBombTest.cpp.
# Usage: fuzz/make-seeds.sh OUT_DIR   (makes OUT_DIR/fuzz_webp/ and the others)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/imagemagick.sh
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"/fuzz_webp "$out"/fuzz_avif "$out"/fuzz_heif "$out"/fuzz_jxl

$IM -size 24x16 gradient:red-blue -depth 8 PNG24:"$work/opaque.png"
$IM -size 17x11 gradient:'#00ff0080'-'#ff00ffff' -depth 8 PNG32:"$work/alpha.png"
$IM -size 8x8 xc:red -size 8x8 xc:blue -set delay 10 -loop 0 "$work/two.gif"
$IM "$work/two.gif[0]" PNG24:"$work/frame0.png"
$IM "$work/two.gif[1]" PNG24:"$work/frame1.png"

q() { "$@" >/dev/null 2>&1; }
q cwebp -q 60 "$work/opaque.png" -o "$out/fuzz_webp/lossy.webp"
q cwebp -lossless "$work/opaque.png" -o "$out/fuzz_webp/lossless.webp"
q cwebp -q 60 -alpha_q 50 "$work/alpha.png" -o "$out/fuzz_webp/alpha.webp"
q img2webp -loop 0 "$work/frame0.png" -d 100 "$work/frame1.png" -o "$out/fuzz_webp/animated.webp"

q avifenc -s 10 "$work/opaque.png" "$out/fuzz_avif/lossy.avif"
q avifenc -s 10 "$work/alpha.png" "$out/fuzz_avif/alpha.avif"
q avifenc -s 10 -d 10 -y 444 "$work/opaque.png" "$out/fuzz_avif/deep444.avif"
# Cropped, turned and mirrored as a file says, in 4:2:0 as photos are.
q avifenc -s 10 -y 420 --clap 16,1,10,1,-2,1,1,1 --irot 1 --imir 0 "$work/opaque.png" \
  "$out/fuzz_avif/clap-irot-imir.avif"
q avifenc -s 10 --irot 3 --imir 1 "$work/alpha.png" "$out/fuzz_avif/irot-imir-alpha.avif"

q heif-enc -q 50 "$work/opaque.png" -o "$out/fuzz_heif/opaque.heic"
q heif-enc -q 50 "$work/alpha.png" -o "$out/fuzz_heif/alpha.heic"

q cjxl -d 1 "$work/opaque.png" "$out/fuzz_jxl/lossy.jxl"
q cjxl -d 0 "$work/alpha.png" "$out/fuzz_jxl/lossless-alpha.jxl"
q cjxl "$work/two.gif" "$out/fuzz_jxl/animated.jxl"
# Linear light, and BT.2020 with PQ, each in XYB and kept in its own space.
$IM -size 24x16 gradient:red-blue -depth 16 "$work/deep.ppm"
for space in RGB_D65_SRG_Rel_Lin RGB_D65_202_Rel_PeQ; do
  q cjxl -d 1 -x color_space=$space "$work/deep.ppm" "$out/fuzz_jxl/lossy-$space.jxl"
  q cjxl -d 0 -x color_space=$space "$work/deep.ppm" "$out/fuzz_jxl/lossless-$space.jxl"
done
# A phone's JPEG, Exif orientation 6, recompressed: shown turned a quarter.
$IM "$work/opaque.png" -quality 90 "$work/plain.jpg"
{
  head -c 2 "$work/plain.jpg"
  printf '\xff\xe1\x00\x22Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00'
  printf '\x01\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00'
  tail -c +3 "$work/plain.jpg"
} >"$work/turned.jpg"
q cjxl "$work/turned.jpg" "$out/fuzz_jxl/orientation6.jxl"
q avifenc -s 10 "$work/turned.jpg" "$out/fuzz_avif/exif-orientation6.avif"

for d in "$out"/fuzz_webp "$out"/fuzz_avif "$out"/fuzz_heif "$out"/fuzz_jxl; do
  [ -n "$(ls -A "$d")" ] || { echo "make-seeds: no seeds in $d" >&2; exit 1; }
done
