#!/usr/bin/env bash
# Fails when a source file includes a folder above its own layer. Layers from the bottom:
#   0 foundation/log   1 platform   2 foundation   3 render, sound   4 gui   5 script
#   6 widgets, profile, Movie   7 game   8 map, menu, screens   9 script/wrap (the bindings)   10 shell
# The script core (the Lua state and its runners) sits on the GUI; the bindings sit above every class they
# bind. Folders of one layer may include each other; tests, benchmarks and tools are outside the layers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

layer_of() {
  case "$1" in
    foundation/log/*) echo 0 ;;
    platform/*) echo 1 ;;
    foundation/*) echo 2 ;;
    render/* | sound/*) echo 3 ;;
    gui/*) echo 4 ;;
    script/wrap/*) echo 9 ;;
    script/*) echo 5 ;;
    widgets/* | profile/* | Movie/*) echo 6 ;;
    game/*) echo 7 ;;
    map/* | menu/* | screens/*) echo 8 ;;
    shell/*) echo 10 ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  own=$(layer_of "$file")
  [ -n "$own" ] || continue
  while IFS=: read -r line target; do
    theirs=$(layer_of "$target")
    [ -n "$theirs" ] || continue
    if [ "$theirs" -gt "$own" ]; then
      echo "$file:$line: includes \"$target\", a layer above its own"
      status=1
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)"/\1:\2/')
done < <(for dir in platform foundation render sound gui script widgets profile Movie game map menu screens shell; do
           [ -d "$dir" ] && find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \)
         done | sort)

[ "$status" -eq 0 ] && echo "Every include points down."
exit "$status"
