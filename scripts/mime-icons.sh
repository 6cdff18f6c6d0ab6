#!/usr/bin/env bash
# Draws the icon of a .zeb file from the program's own icon: a sheet of paper
# with a folded corner, the program's mark on it. Run after the program's icon
# changes; the pictures are kept in data/icons/hicolor/*/mimetypes/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/imagemagick.sh
im=$IM
for s in 16 22 24 32 48 64 128 256; do
  app=data/icons/hicolor/${s}x${s}/apps/zebrine.png
  out=data/icons/hicolor/${s}x${s}/mimetypes/application-x-zebrine.png
  mkdir -p "$(dirname "$out")"
  # The sheet's corners, the fold and the mark's place, in pixels of this size.
  read -r l t r b f m mx my < <(awk -v s="$s" 'BEGIN {
    l = int(s * 0.14); r = s - 1 - l; t = 0; b = s - 1; f = int(s * 0.28 + 0.5)
    m = int(s * 0.58 + 0.5); mx = int((s - m) / 2); my = b - m - int(s * 0.08)
    print l, t, r, b, f, m, mx, my }')
  stroke=$(awk -v s="$s" 'BEGIN { w = s / 48; print (w < 1 ? 1 : w) }')
  "$im" -size "${s}x${s}" xc:none \
    -fill white -stroke '#4a5568' -strokewidth "$stroke" \
    -draw "polygon $l,$t $((r - f)),$t $r,$((t + f)) $r,$b $l,$b" \
    -fill '#cbd5e0' -draw "polygon $((r - f)),$t $((r - f)),$((t + f)) $r,$((t + f))" \
    \( "$app" -resize "${m}x${m}" \) -geometry "+$mx+$my" -composite \
    -strip -define png:exclude-chunks=date,time "$out"
done
