#!/usr/bin/env bash
# The check fails on this folder and names exactly the lines of Direct.cpp marked "named".
set -uo pipefail
cd "$(dirname "$0")/../../.."
here=tests/data/xmlparse
out=$(bash tools/check-xml-parse.sh "$here")
status=$?
named=$(grep -n '// named$' "$here/Direct.cpp" | cut -d: -f1 | sed "s|^|$here/Direct.cpp:|")
found=$(printf '%s\n' "$out" | cut -d: -f1,2)
printf '%s\n' "$out"
[ "$status" = 1 ] && [ "$found" = "$named" ]
