#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_BUILD_DIR:-$root/build}

bash "$root/tools/install-deps.sh"

# Configuring every time is cheap and picks up folders that gained a CMakeLists.txt.
cmake -S "$root" -B "$build" -G Ninja -DORVANTHE_WERROR=ON >/dev/null
cmake --build "$build" "$@"
