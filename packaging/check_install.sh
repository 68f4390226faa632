#!/usr/bin/env bash
# Installs a build as a package would (DESTDIR, prefix /usr) into a scratch folder and checks the
# result: everything in its standard place, a valid menu entry that names the installed program and
# icon, and a game that runs from an unrelated folder, takes its resources from the installed tree
# (never from the source tree) and writes nothing outside the player's data folder.
#   bash packaging/check_install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check_install.sh BUILD_DIR}" && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "check_install: $*" >&2
  exit 1
}

stage=$root/stage
mkdir -p "$root/logs"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$root/logs/install" 2>&1 ||
  { cat "$root/logs/install" >&2; fail "cmake --install failed"; }
prefix=$stage/usr

# The standard places.
game=$prefix/bin/dotduel
resources=$prefix/share/dotduel
desktop=$prefix/share/applications/dotduel.desktop
[ -x "$game" ] || fail "no program at $game"
[ -f "$resources/Data/MapData.json" ] || fail "no resources under $resources"
[ -f "$desktop" ] || fail "no menu entry at $desktop"
# The whole campaign ships: the catalogue as in the source tree and every map it names beside it.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
cmp -s "$source_dir/assets/Data/MapData.json" "$resources/Data/MapData.json" ||
  fail "the installed level catalogue differs from $source_dir/assets/Data/MapData.json"
for name in $(sed -n 's/.*"NameID": *"\([^"]*\)".*/\1/p' "$resources/Data/MapData.json"); do
  [ -f "$resources/Data/MapText/$name.json" ] || fail "the catalogue's map $name is not installed"
done
desktop-file-validate "$desktop" || fail "$desktop is not a valid desktop entry"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the menu entry starts \"$exec_name\", which is not installed"
icon=$prefix/share/icons/hicolor/256x256/apps/$icon_name.png
[ -f "$icon" ] || fail "the menu entry's icon \"$icon_name\" is not at $icon"
file -b "$icon" | grep -q '^PNG image data, 256 x 256' || fail "$icon is not a 256 px PNG: $(file -b "$icon")"

# Runs the game for $2 frames, drawing the last one, from a folder of its own with the player's
# folders pointed into the scratch area; its standard error goes to logs/$1. The loading screen's
# first frames read the fonts and its art; by frame 300 the menu has read the levels and sounds.
home=$root/home
data=$root/data
elsewhere=$root/elsewhere
mkdir -p "$home" "$elsewhere"
play() {
  local log=$1 frames=$2
  shift 2
  (cd "$elsewhere" && env HOME="$home" XDG_DATA_HOME="$data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$@" --headless --frames "$frames" --screenshot "$root/logs/$log.png" 2>"$root/logs/$log")
}

touch "$root/logs/stamp"
# As a player starts it: by name, through PATH; and by its full path. The web clock is pointed at a
# closed loopback port: a test never reaches outside.
offline="--set timePage=http://127.0.0.1:1/"
play by-name 300 env PATH="$prefix/bin:$PATH" dotduel $offline || { cat "$root/logs/by-name" >&2; fail "the game started by name failed"; }
play by-path 60 "$game" $offline || { cat "$root/logs/by-path" >&2; fail "the game started by its path failed"; }
for run in by-name by-path; do
  if grep -q '^error:' "$root/logs/$run"; then
    cat "$root/logs/$run" >&2
    fail "the installed game ($run) logged errors"
  fi
  [ -s "$root/logs/$run.png" ] || fail "the installed game ($run) drew no picture"
done
[ -f "$data/dotduel/save.db" ] || fail "no save in the player's data folder $data/dotduel"
written=$(find "$root" -mindepth 1 -newer "$root/logs/stamp" \
  ! -path "$root/logs" ! -path "$root/logs/*" ! -path "$data" ! -path "$data/*")
[ -z "$written" ] || fail "the game wrote outside the player's data folder: $written"

# Without its installed resources the game must say where it looked, not borrow the source tree's.
mv "$resources" "$root/resources-moved"
play moved 60 "$game" || true
grep -q "^error: .*$resources/" "$root/logs/moved" ||
  { cat "$root/logs/moved" >&2; fail "without $resources the game did not report it missing"; }

echo "check_install: installed tree, menu entry, icon and an installed run from elsewhere are fine"
