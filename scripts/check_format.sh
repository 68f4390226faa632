#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 25 clang-format --dry-run 2>&1 || true)
unformatted=$(printf '%s\n' "$report" | grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "not formatted (run clang-format -i on each):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
echo "formatting: $(git ls-files '*.cpp' '*.h' | wc -l) files checked, all formatted"
