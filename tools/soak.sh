#!/usr/bin/env bash
# Plays the real game at random for a long while with the suite's soak (tests/shell/SoakTest.cpp): a seeded
# random player over every screen, the game started again whenever it quits. Fails on a crash or a failed
# exit, an error line in log.htm, resident memory that keeps growing, or a frame over the limit.
#   tools/soak.sh [--sanitize] [SECONDS] [SEED]
# SECONDS of game time (3600 by default); SEED picks the run (a new one from the clock by default) and is
# printed first, so that a failed run repeats with the same arguments. --sanitize plays the AddressSanitizer
# and UBSan build in build-asan/ (as tools/test.sh --sanitize builds it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
seconds=${1:-3600}
seed=${2:-$(( $(date +%s%N) % 1000000 + 1 ))}
if ! [[ "$seconds" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/soak.sh [--sanitize] [SECONDS] [SEED]" >&2
  exit 2
fi

if [ "$sanitize" = 1 ]; then
  build=${ORVANTHE_SANITIZE_BUILD_DIR:-$root/build-asan}
  bash "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DORVANTHE_WERROR=ON -DORVANTHE_SANITIZE=ON -DORVANTHE_BENCH=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-3}" --target shell_soak_tests
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitizer/ubsan.supp"
  # A small quarantine: freed memory held back for checks would read as growth.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32}"
  # The sanitizers make every frame two to three times as costly.
  export ORV_SOAK_FRAME_LIMIT=${ORV_SOAK_FRAME_LIMIT:-3}
  mode="sanitizers"
else
  build=${ORVANTHE_BUILD_DIR:-$root/build}
  bash "$root/tools/build.sh" -j "${JOBS:-3}" --target shell_soak_tests
  mode="normal build"
fi

again="tools/soak.sh $seconds $seed"
[ "$sanitize" = 1 ] && again="tools/soak.sh --sanitize $seconds $seed"
echo "Soak: seed $seed, $seconds s of game time, $mode. Repeat with: $again"
status=0
(cd "$build/tests/shell" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORV_SOAK_SEED=$seed \
  ORV_SOAK_SECONDS=$seconds ./shell_soak_tests --gtest_filter='Seeds/Soak.*/0') || status=$?
if [ "$status" = 0 ]; then
  echo "Soak: seed $seed passed"
else
  echo "Soak: seed $seed FAILED (repeat with: $again)"
fi
exit "$status"
