#!/usr/bin/env bash
# Builds, then starts the program on the demo data. Until the game exists this shows Crimplet
# at work: a copy of it in a fresh folder build/crimplet-demo/ with a few generated pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTHE_BUILD_DIR:-$root/build}

bash "$root/tools/build.sh"

demo=$build/crimplet-demo
rm -rf "$demo"
mkdir -p "$demo"
"$build/tools/crimplet/CrimpletDemoImages" "$demo" 8
# Crimplet rewrites every PNG below its own folder, so it runs from its copy in the demo folder.
cp "$build/tools/crimplet/Crimplet" "$demo/Crimplet"
echo "Running $demo/Crimplet"
"$demo/Crimplet"
