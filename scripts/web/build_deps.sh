#!/usr/bin/env bash
# Builds the web build's libraries from their Debian source packages with Emscripten, once, into the
# cache folder $1 (prefix/ holds what the game links). A library is rebuilt only when its source
# package, Emscripten or its own builder changes; no Emscripten port is used.
set -euo pipefail
cache="$1"
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$cache/prefix"
src="$cache/src"
jobs="${DOTDUEL_WEB_JOBS:-6}"

# Debian source packages, each built by build_<package> below, in this order.
packages=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer box2d sqlite3 nlohmann-json3)

source_dir() {
  local dir
  dir="$(find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | sort | tail -1)"
  [ -n "$dir" ] || { echo "web deps: no unpacked source for $1" >&2; return 1; }
  echo "$dir"
}

stamp() {  # package source-folder: what the built library was made from
  echo "$(basename "$2") $(emcc --version | head -1) $(declare -f "build_$1" cmake_build | sha256sum | cut -c1-16)"
}

common_cmake=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
              -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
              -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev)

cmake_build() {  # name source-dir cmake-options...
  local name="$1" dir="$2"
  shift 2
  local build="$cache/build/$name"
  rm -rf "$build"
  emcmake cmake -S "$dir" -B "$build" "${common_cmake[@]}" "$@" >"$cache/logs/$name.configure.log" 2>&1 ||
    { tail -30 "$cache/logs/$name.configure.log"; return 1; }
  cmake --build "$build" -j"$jobs" >"$cache/logs/$name.build.log" 2>&1 ||
    { tail -30 "$cache/logs/$name.build.log"; return 1; }
  cmake --install "$build" >>"$cache/logs/$name.build.log" 2>&1
}

# SQLite's source tree makes its one-file amalgamation with host tools; only that file goes through emcc.
build_sqlite3() {
  local dir="$1" build="$cache/build/sqlite3"
  rm -rf "$build" && mkdir -p "$build"
  (cd "$build" && "$dir/configure" --disable-tcl >"$cache/logs/sqlite3.configure.log" 2>&1 &&
    make sqlite3.c >"$cache/logs/sqlite3.build.log" 2>&1) ||
    { tail -30 "$cache/logs/sqlite3.build.log" "$cache/logs/sqlite3.configure.log" 2>/dev/null; return 1; }
  # One thread, no extension loading: the page has neither. No write-ahead log either: it needs shared
  # memory between processes, and a rollback journal keeps each commit in the page's files alone.
  emcc -Os -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$prefix/include/"
}

# One builder per Debian source package, build_<package>; its own text is part of its stamp.
# Its own character conversion: the C library's iconv brings 0.13 MB of East Asian tables into the wasm.
# No game controllers, force feedback, sensors, battery or locale: the game asks for none of them in a page
# (a vibration request finds no device, as on a phone's browser).
build_libsdl2() {
  cmake_build libsdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_SYSTEM_ICONV=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF
}
# TrueType only, the format of the game's fonts: the other formats' drivers would only add to the wasm.
# Built from a copy whose module list says so.
build_freetype() {
  local copy="$cache/build/freetype-src"
  rm -rf "$copy" && cp -r "$1" "$copy"
  printf 'FT_USE_MODULE( %s )\n' "FT_Module_Class, autofit_module_class" "FT_Driver_ClassRec, tt_driver_class" \
    "FT_Module_Class, sfnt_module_class" "FT_Renderer_Class, ft_smooth_renderer_class" \
    "FT_Renderer_Class, ft_raster1_renderer_class" >"$copy/include/freetype/config/ftmodule.h"
  cmake_build freetype "$copy" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# The built-in loaders only: stb_image for PNG, nanosvg for SVG; miniz writes screenshots.
build_libsdl2-image() {
  cmake_build libsdl2-image "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF
  # Its package file asks for libpng even when stb_image reads the PNGs.
  sed -i 's/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}
build_libsdl2-ttf() { cmake_build libsdl2-ttf "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF; }
# The built-in decoders only: WAV, and stb_vorbis for OGG.
build_libsdl2-mixer() {
  cmake_build libsdl2-mixer "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}
build_box2d() { cmake_build box2d "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF; }
build_nlohmann-json3() { cmake_build nlohmann-json3 "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON; }

stale=()
for name in "${packages[@]}"; do
  dir="$(source_dir "$name" 2>/dev/null)" && [ -f "$prefix/stamps/$name" ] &&
    [ "$(cat "$prefix/stamps/$name")" = "$(stamp "$name" "$dir")" ] && continue
  stale+=("$name")
done
[ ${#stale[@]} -eq 0 ] && exit 0

bash "$here/fetch_sources.sh" "$cache" "${stale[@]}"
mkdir -p "$cache/logs" "$prefix/stamps"
for name in "${stale[@]}"; do
  dir="$(source_dir "$name")"
  echo "web deps: building $(basename "$dir")"
  "build_$name" "$dir"
  stamp "$name" "$dir" >"$prefix/stamps/$name"
done
