#!/usr/bin/env bash
# Builds, then runs every benchmark program found in build/bench, or only the ones named:
#   bash tools/bench.sh [NAME...]      e.g. bash tools/bench.sh crimplet_bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_BUILD_DIR:-$root/build}

bash "$root/tools/build.sh"

mapfile -t programs < <(find "$build/bench" -type f -perm -u+x ! -path '*/CMakeFiles/*' | sort)
if [ $# -gt 0 ]; then
  wanted=()
  for name in "$@"; do
    found=""
    for program in "${programs[@]}"; do
      if [ "$(basename "$program")" = "$name" ]; then found=$program; fi
    done
    if [ -z "$found" ]; then
      echo "bench.sh: no benchmark named $name in $build/bench" >&2
      exit 1
    fi
    wanted+=("$found")
  done
  programs=("${wanted[@]}")
fi

if [ ${#programs[@]} -eq 0 ]; then
  echo "bench.sh: no benchmark programs in $build/bench"
  exit 0
fi
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program"
done
