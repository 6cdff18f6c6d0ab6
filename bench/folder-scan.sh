#!/usr/bin/env bash
# Rescanning a large random folder against find(1) on the same folder.
#   bench/folder-scan.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bench="$build/bench/folder-scan-bench"
[ -x "$bench" ] || cmake --build "$build" --target folder-scan-bench

folder=$(mktemp -d /tmp/zebrine-scan.XXXXXX)
trap 'rm -rf "$folder"' EXIT
# 30,000 empty files: pictures in both letter cases, and names that must be skipped.
(
  cd "$folder"
  exts=(jpg JPG bmp ico txt)
  for i in $(seq 0 29999); do printf '%s\n' "picture-$i.${exts[i % 5]}"; done | xargs touch
)
echo "folder: $folder ($(ls -f "$folder" | wc -l) entries)"

"$bench" "$folder" 200
hyperfine --warmup 5 --runs 50 -N \
  "$bench $folder" \
  "find $folder -maxdepth 1 -iname '*.jpg'"
