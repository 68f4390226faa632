#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with AddressSanitizer and UBSan, runs every test,
# then builds the web page and plays it in a headless browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DDOTDUEL_SANITIZE=ON -DDOTDUEL_WERROR=ON
cmake --build build-test -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
# The web page, built with Emscripten into build-web/ and played in headless Chromium.
bash tests/web/run.sh
# A short run of every fuzz target (clang build in build-fuzz/); scripts/fuzz_long.sh is the long one.
bash fuzz/run.sh -runs=20000
