#!/usr/bin/env bash
# Fills tests/fuzz/corpus/<target>/ with small seeds from the demo data (build/demo, after a build) and
# writes the seeds no demo file provides. Files already there stay; run it again after the demo grows.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
demo=${1:-$root/build/demo}
game="$demo/game"
corpus="$root/tests/fuzz/corpus"
[ -d "$game" ] || { echo "no demo at $demo: build first" >&2; exit 1; }

# seed TARGET FILE...: copies the files (at most 64 KiB each) under their base names.
seed() {
  local target=$1
  shift
  mkdir -p "$corpus/$target"
  for f in "$@"; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && cp "$f" "$corpus/$target/$(basename "$f")"
  done
  return 0
}
# prefixed TARGET BYTE FILE...: the same with one selector byte in front (given as octal).
prefixed() {
  local target=$1 byte=$2
  shift 2
  mkdir -p "$corpus/$target"
  for f in "$@"; do
    { printf "\\$byte"; cat "$f"; } >"$corpus/$target/$byte-$(basename "$f")"
  done
}
# The three smallest files matching a pattern below the demo.
smallest() { find "$demo" -type f -name "$1" -printf '%s %p\n' | sort -n | head -3 | cut -d' ' -f2-; }

mapfile -t pngs < <(smallest '*.png')
mapfile -t jpgs < <(smallest '*.jpg')
seed png "${pngs[@]}"
seed crimplet_png "${pngs[@]}"
seed jpeg "${jpgs[@]}"
mkdir -p "$corpus/jpegpair"
{ cat "$game/textures/background_pb.jpg"; printf '\n----\n'; cat "$game/textures/background_pa.jpg"; } \
  >"$corpus/jpegpair/background.jpg" 2>/dev/null || true
mkdir -p "$corpus/hitmask"
{ printf '\144\000\074\000\001'; cat "$game/textures/ui/button.alphamap"; } >"$corpus/hitmask/button.alphamap"
seed font "$game/font/Arial10.txt"
seed gfxfileinfo "$game/GfxFileInfo.xml"
seed frames "$game/textures/atlas/ui.xml"
prefixed resources 000 "$game/res/common.xml" "$game/res/logo.xml" "$game/res/backgrounds.xml"
prefixed resources 001 "$game/res/uiSheets.xml"
seed particles_xml "$game/fx/demo.xml"
seed particles_compact "$game/fx/demo2.pbi"
seed wav "$game/sound/pop.wav" "$game/sound/click.wav"
seed vorbis "$game/sound/menu.ogg"
seed theora "$game/Movies/Menu/Menu_Background.ogv"
seed subtitles "$game/subtitles.xml"
seed gui "$game/gui/"*.xml
seed texts "$game/texts/"*.xml
seed texteffects "$game/TextWithEffects.xml"
seed backgrounds "$game/BackgroundsSettings.xml"
seed artefacts "$game/Artefact.xml"
seed gameinfo "$game/GameInfo.xml"
i=0
for table in LevelMap Music Level GameplayConst challengeOpening_settings Achievements Idols; do
  prefixed datatables "00$i" "$game/$table.xml"
  i=$((i + 1))
done
# The widgets' settings files, by their place in the target's table (a file with no demo copy gets a small one).
i=0
for file in MapLightPath levelTexts LevelMap challengeOpening_settings challengeOpening_settings Level \
    GUI_Settings GUI_Settings TextWithEffects MenuEffects HiScoresEffects MenuSandglassEffects \
    ../screenbranding/advertisement/brax_resources buttons mediaText MoreTamberloGamesWidget_Settings \
    ../screenbranding/advertisement/brax_links HistoryTextEffects EndTextEffects help; do
  byte=$(printf '%03o' "$i")
  mkdir -p "$corpus/widget_settings"
  if [ -f "$game/$file.xml" ]; then
    prefixed widget_settings "$byte" "$game/$file.xml"
  else
    { printf "\\$byte"; echo '<Settings><GameField posMovesOffsetY="3"/><BonusLevels totalTextOffsetY="4"/></Settings>'; } \
      >"$corpus/widget_settings/$byte-$(basename "$file").xml"
  fi
  i=$((i + 1))
done
# A GUI file with a player's input after it.
{ cat "$game/gui/menu.xml"; printf '\n----\n\000\200\200\001\000\000\002\000\000\003\000\000\004\040\000\005\000\000\005\001\000\006\101\000\007\003\000'; } \
  >"$corpus/gui/menu-input.xml"
seed levels "$game/Level.xml"
seed settings "$demo/settings.xml"
seed keymap "$game/KeyMap.xml"
ls "$corpus" | sed 's/^/seeded: /' | tr '\n' ' '
echo

# The element and attribute names of the demo's XML files, as a libFuzzer dictionary for the XML readers.
{
  echo '# Element and attribute names of the demo data (written by gather-seeds.sh).'
  grep -rhoE '<[A-Za-z_][A-Za-z0-9_]*' "$root/demo" --include='*.xml' | sort -u
  grep -rhoE ' [A-Za-z_][A-Za-z0-9_]*="' "$root/demo" --include='*.xml' | sort -u
  printf '%s\n' '="-1"' '="2147483647"' '="-2147483648"' '="1e30"' '="nan"' '/>' '</' '<?xml version="1.0" encoding="UTF-8"?>'
} | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e '2,$s/.*/"&"/' >"$root/tests/fuzz/xml.dict"
