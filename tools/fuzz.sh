#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) into build-fuzz/ and runs every reader's
# target for SECONDS (default 600), JOBS at a time (default 3).
#   tools/fuzz.sh [SECONDS] [TARGET...]   fuzz; new inputs go to build-fuzz/fuzz/<target>/corpus,
#                                         crashes to build-fuzz/fuzz/<target>/ (copy them to tests/fuzz/repro)
#   tools/fuzz.sh --replay [TARGET...]    runs each target once over its seeds and saved reproducers
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-3}

replay=0
seconds=600
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

bash "$root/tools/install-deps.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DORVANTHE_FUZZ=ON -DORVANTHE_TESTS=OFF \
  -DORVANTHE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

fuzzer="$build/tests/fuzz/orvanthe_fuzz"
export ORVANTHE_DEMO_DIR="$build/demo/game"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/sanitizer/ubsan.supp"
# Leaks are checked after every input; what the game keeps until it ends is not a leak.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:leak_check_at_exit=0}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(ORVANTHE_FUZZ_TARGET=list "$fuzzer")
fi

# Readers of XML get the demo's element and attribute names as a dictionary.
xml_targets="artefacts backgrounds datatables frames gameinfo gfxfileinfo gui help keymap levels particles_xml
  resources settings subtitles texteffects texts widget_settings"

run_one() {
  local target=$1 out="$build/fuzz/$1"
  local seeds="$root/tests/fuzz/corpus/$target" repro="$root/tests/fuzz/repro/$target"
  mkdir -p "$out/corpus"
  local inputs=()
  for d in "$seeds" "$repro"; do [ -d "$d" ] && inputs+=("$d"); done
  if [ "$replay" = 1 ]; then
    ORVANTHE_FUZZ_TARGET=$target "$fuzzer" -runs=0 -timeout=60 -rss_limit_mb=2560 \
      -artifact_prefix="$out/" "${inputs[@]}" >"$out/replay.log" 2>&1
  else
    local dict=()
    case " $xml_targets " in *" $target "*) dict=(-dict="$root/tests/fuzz/xml.dict") ;; esac
    ORVANTHE_FUZZ_TARGET=$target "$fuzzer" "${dict[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "${inputs[@]}" >"$out/fuzz.log" 2>&1
  fi
}

running=0
for target in "${targets[@]}"; do
  mkdir -p "$build/fuzz/$target"
  rm -f "$build/fuzz/$target/status"
  ( set +e; run_one "$target"; echo $? >"$build/fuzz/$target/status" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for target in "${targets[@]}"; do
  log="$build/fuzz/$target/fuzz.log"
  [ "$replay" = 1 ] && log="$build/fuzz/$target/replay.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || true)
  [ -z "$runs" ] && runs=$(grep -o 'Done [0-9]* runs' "$log" 2>/dev/null | grep -o '[0-9]*' || true)
  if [ "$(cat "$build/fuzz/$target/status" 2>/dev/null)" = 0 ]; then
    printf '%-20s %10s runs  ok\n' "$target" "${runs:-?}"
  else
    failed+=("$target")
    printf '%-20s %10s runs  FAILED: see %s\n' "$target" "${runs:-?}" "$log"
  fi
done
[ ${#failed[@]} -eq 0 ]
