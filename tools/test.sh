#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh [CTEST ARGS...]              the normal build in build/
#   tools/test.sh --sanitize [CTEST ARGS...]   the whole suite with AddressSanitizer and
#                                              UndefinedBehaviorSanitizer, built in build-asan/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=${ORVANTHE_SANITIZE_BUILD_DIR:-$root/build-asan}
  bash "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DORVANTHE_WERROR=ON -DORVANTHE_SANITIZE=ON -DORVANTHE_BENCH=OFF \
    >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitizer/ubsan.supp"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
else
  build=${ORVANTHE_BUILD_DIR:-$root/build}
  bash "$root/tools/build.sh" -j "${JOBS:-$(nproc)}"
fi
cd "$build"
ctest --output-on-failure -j "${JOBS:-$(nproc)}" "$@"
