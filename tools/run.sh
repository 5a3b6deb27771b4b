#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the demo data assembled in build/demo.
# Without a display the game runs headless (offscreen video, no sound) and is closed after
# ORVANTHE_RUN_SECONDS seconds (default 10) the way a session manager closes it.
# `bash tools/run.sh crimplet` shows Crimplet at work on generated pictures in build/crimplet-demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_BUILD_DIR:-$root/build}

# Only the game, the tool and the demo data: the tests and benchmarks are built by tools/test.sh.
bash "$root/tools/build.sh" --target Orvanthe orv_demo_data Crimplet CrimpletDemoImages

if [ "${1:-}" = crimplet ]; then
  demo=$build/crimplet-demo
  rm -rf "$demo"
  mkdir -p "$demo"
  "$build/tools/crimplet/CrimpletDemoImages" "$demo" 8
  # Crimplet rewrites every PNG below its own folder, so it runs from its copy in the demo folder.
  cp "$build/tools/crimplet/Crimplet" "$demo/Crimplet"
  echo "Running $demo/Crimplet"
  exec "$demo/Crimplet"
fi

data_home=${XDG_DATA_HOME:-${HOME:-}/.local/share}
cd "$build/demo"
status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/shell/Orvanthe" || status=$?
else
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  echo "No display: running headless for ${ORVANTHE_RUN_SECONDS:-10} s"
  "$build/shell/Orvanthe" &
  game=$!
  for _ in $(seq $((${ORVANTHE_RUN_SECONDS:-10} * 10))); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$game" 2>/dev/null || true
  wait "$game" || status=$?
fi
echo "Orvanthe exited with status $status; log: $data_home/Tamberlo Entertainment/Orvanthe/log.htm"
exit "$status"
