#!/usr/bin/env bash
# Builds the web page and plays it in the system's headless Chromium (tests/web/browser_test.mjs);
# with --measure, prints the page's figures instead (tests/web/measure.mjs); with --shapes, writes the
# menu at the four window shapes to build-web/web-menu-WxH.png (tests/web/shapes.mjs).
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
case "${1:-}" in
  --measure) node tests/web/measure.mjs build-web ;;
  --shapes) node tests/web/shapes.mjs build-web ;;
  *) node tests/web/browser_test.mjs build-web ;;
esac
