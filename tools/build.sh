#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_BUILD_DIR:-$root/build}

bash "$root/tools/install-deps.sh"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DORVANTHE_WERROR=ON
fi
cmake --build "$build" "$@"
