#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format (Debian 12's
# clang-format 14); `clang-format -i FILE` mends it.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || { echo "not formatted: $f"; status=1; }
done < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
exit $status
