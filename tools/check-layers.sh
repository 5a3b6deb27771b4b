#!/usr/bin/env bash
# Fails when a source file includes a folder above its own layer. Layers from the bottom:
#   0 foundation/log   1 platform   2 foundation   3 render, sound   4 gui   5 script
#   6 widgets, profile, Movie   7 game   8 map, menu, screens   9 script/wrap (the bindings)   10 shell
# The script core (the Lua state and its runners) sits on the GUI; the bindings sit above every class they
# bind. Folders of one layer may include each other; tests, benchmarks and tools are outside the layers.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=()
for dir in platform foundation render sound gui script widgets profile Movie game map menu screens shell; do
  [ -d "$dir" ] && folders+=("$dir")
done

find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z |
  xargs -0 awk '
    function layer(path) {
      if (path ~ /^foundation\/log\//) return 0
      if (path ~ /^platform\//) return 1
      if (path ~ /^foundation\//) return 2
      if (path ~ /^(render|sound)\//) return 3
      if (path ~ /^gui\//) return 4
      if (path ~ /^script\/wrap\//) return 9
      if (path ~ /^script\//) return 5
      if (path ~ /^(widgets|profile|Movie)\//) return 6
      if (path ~ /^game\//) return 7
      if (path ~ /^(map|menu|screens)\//) return 8
      if (path ~ /^shell\//) return 10
      return -1
    }
    /^[ \t]*#[ \t]*include[ \t]+"/ {
      target = $0
      sub(/^[^"]*"/, "", target)
      sub(/".*$/, "", target)
      theirs = layer(target)
      if (theirs > layer(FILENAME)) {
        printf "%s:%d: includes \"%s\", a layer above its own\n", FILENAME, FNR, target
        bad = 1
      }
    }
    END {
      if (bad) exit 1
      print "Every include points down."
    }'
