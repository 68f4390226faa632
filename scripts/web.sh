#!/usr/bin/env bash
# Builds the game as a web page into build-web/ with Debian's Emscripten and serves it on the loopback
# address:  bash scripts/web.sh [--no-serve] [--port N]
# Its libraries are built once from their Debian source packages into a cache folder outside the tree
# (${XDG_CACHE_HOME:-~/.cache}/dotduel-web, or $DOTDUEL_WEB_CACHE): they do not change with the game,
# so every clone and clean build of the machine reuses them.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8015
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: bash scripts/web.sh [--no-serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

# Emscripten runs on the system Python, and its JavaScript tools need Debian's node modules (acorn)
# wherever the node program came from.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
cache="${DOTDUEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dotduel-web}"
bash scripts/web/build_deps.sh "$cache"
prefix="$cache/prefix"
mkdir -p build-web/host
# The page's icons are drawn by the desktop's icon tool, built here for this machine.
icon_maker=$PWD/build-web/host/dotduel-make-icon
if ! [ "$icon_maker" -nt packaging/icon/make_icon.cpp ]; then
  # shellcheck disable=SC2046  # pkg-config's flags are words
  c++ -std=c++20 -O2 -Wall -Wextra -Werror packaging/icon/make_icon.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) \
    -o "$icon_maker"
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DDOTDUEL_WERROR=ON -DDOTDUEL_TOOLS=OFF \
  -DDOTDUEL_TESTS=OFF -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DDOTDUEL_ICON_MAKER="$icon_maker" >build-web/configure.log 2>&1 ||
  { cat build-web/configure.log; exit 1; }
cmake --build build-web -j"${DOTDUEL_WEB_JOBS:-6}"
ls -l build-web/dotduel.{html,js,wasm,data,webmanifest} build-web/sw.js build-web/icon-*.png
[ "$serve" = 1 ] || exit 0
echo "serving http://127.0.0.1:$port/dotduel.html (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
