#!/usr/bin/env bash
# Builds the web page and plays it in the system's headless Chromium (tests/web/browser_test.mjs);
# with --measure, prints the page's figures instead (tests/web/measure.mjs).
# puppeteer-core, the only npm package, is installed once beside the web libraries' cache.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web.sh --no-serve >/dev/null
cache="${DOTDUEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dotduel-web}"
export DOTDUEL_NODE_MODULES="$cache/node"
mkdir -p "$DOTDUEL_NODE_MODULES"
if ! cmp -s tests/web/package.json "$DOTDUEL_NODE_MODULES/package.json"; then
  cp tests/web/package.json "$DOTDUEL_NODE_MODULES/package.json"
  npm install --prefix "$DOTDUEL_NODE_MODULES" --no-audit --no-fund --silent
fi
if [ "${1:-}" = "--measure" ]; then
  node tests/web/measure.mjs build-web
else
  node tests/web/browser_test.mjs build-web
fi
