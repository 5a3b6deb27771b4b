#!/usr/bin/env bash
# The check fails on this folder and names exactly the lines marked "named": an include and a link that climb,
# and each arrow of the circle that menu and screens make by includes and by links.
set -uo pipefail
cd "$(dirname "$0")/../../.."
here=tests/data/layers
out=$(bash tools/check-layers.sh "$here")
status=$?
named=$(cd "$here" && grep -rn 'named$' --exclude=expect.sh . | cut -d: -f1,2 | sed 's|^\./||' | sort)
found=$(printf '%s\n' "$out" | sed -n 's/^ *\([^ :]*:[0-9]*\):.*/\1/p' | sort -u)
printf '%s\n' "$out"
[ "$status" = 1 ] && [ "$found" = "$named" ]
