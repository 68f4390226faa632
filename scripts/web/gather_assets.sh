#!/usr/bin/env bash
# gather_assets.sh SOURCE_TREE OUT_DIR FIRST...: the page's resources, made light for a download.
# OUT_DIR/first holds what the loading screen needs (the FIRST paths, any extension), packed into the
# program's own data; OUT_DIR/more the rest, which the page fetches while that screen shows. Sounds
# become Ogg Vorbis, data files lose their indentation, the fonts keep only the characters the game
# draws, the designers' map images stay behind (the game reads the map files).
set -euo pipefail
src="$1"
out="$2"
shift 2
rm -rf "$out"
mkdir -p "$out/first"
cp -r "$src/assets" "$out/more"
rm -rf "$out/more/MapSprites"
for wav in "$out"/more/Sounds/*.wav; do
  # A fixed stream serial keeps the same sound the same file from build to build.
  oggenc --quiet --quality 3 --serial 1 --output "${wav%.wav}.ogg" "$wav"
  rm "$wav"
done
# The data files are read by a parser, not by people: their indentation is only weight on the wire.
python3 - "$out/more" <<'PY'
import json, pathlib, sys
for path in pathlib.Path(sys.argv[1]).rglob('*.json'):
    text = json.loads(path.read_text(encoding='utf-8'))
    path.write_text(json.dumps(text, ensure_ascii=False, separators=(',', ':')), encoding='utf-8')
PY
chars="$(python3 "$src/scripts/web/font_chars.py" "$src")"
for ttf in "$out"/more/Fonts/*.ttf; do
  # Its table of tool timestamps means nothing to the renderer (and the subsetter warns about it).
  pyftsubset "$ttf" --unicodes="$chars" --drop-tables+=FFTM --output-file="$ttf.cut"
  mv "$ttf.cut" "$ttf"
done
for first in "$@"; do
  found=0
  for file in "$out/more/$first" "$out/more/$first".*; do
    [ -e "$file" ] || continue
    rel="${file#"$out/more/"}"
    mkdir -p "$(dirname "$out/first/$rel")"
    mv "$file" "$out/first/$rel"
    found=1
  done
  [ "$found" = 1 ] || { echo "gather_assets: no resource $first for the first package" >&2; exit 1; }
done
python3 "$src/scripts/web/pack_files.py" "$out/more" "$out/dotduel-more.data"
