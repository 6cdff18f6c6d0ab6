#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format (Debian 12's
# clang-format 14); `clang-format -i FILE` mends it. The files go to clang-format
# in batches: started once a file, it spent most of its time starting.
set -uo pipefail
cd "$(dirname "$0")/.."
report=$(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run -Werror 2>&1 >/dev/null)
status=$?
if [ $status -ne 0 ]; then
  bad=$(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (error|warning)' <<<"$report" | cut -d: -f1 | sort -u)
  if [ -n "$bad" ]; then
    sed 's/^/not formatted: /' <<<"$bad"
  else
    echo "$report"
  fi
  exit 1
fi
exit 0
