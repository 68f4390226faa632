#!/usr/bin/env bash
# Installs every Debian package the game, its tools, its tests, its package and its measurements need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  fonts-dejavu-core ca-certificates
  desktop-file-utils dpkg-dev file
  xvfb time  # a window without a display, for the memory and drawing figures of the README
  clang libclang-rt-dev
  emscripten tcl chromium  # the web build (scripts/web.sh: tcl makes SQLite's one-file source) and its browser test
  vorbis-tools fonttools binaryen  # the page's download: Ogg sounds, fonts cut to the game's characters, wasm-opt
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y "${missing[@]}"
