#!/usr/bin/env bash
# The long versions of the crash test and the soak that the test command runs short, on the sanitizer
# build that scripts/test.sh makes (build-test/), or on the build folder named by BUILD.
#
#   bash scripts/long_runs.sh kills [N]   N SIGKILLs during play (default 1000), in JOBS shards at once
#                                         (default 6), each from its own seed (SEED, default the time)
#   bash scripts/long_runs.sh soak [N]    one N-match session under the sanitizers (default 300)
#
# Prints the figures and exits non-zero when any check failed; failing saves stay in the temp folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build-test}
tests="$build/dotduel_tests"
if [ ! -x "$tests" ]; then
  echo "no $tests: build it first (bash scripts/test.sh)" >&2
  exit 2
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

kills() {
  local total=${1:-1000} jobs=${JOBS:-6} seed=${SEED:-$(date +%s)}
  local logs
  logs=$(mktemp -d)
  echo "kill test: $total kills in $jobs shards, seeds $seed.., logs in $logs"
  local started=$SECONDS pids=() failed=0
  for ((i = 0; i < jobs; i++)); do
    local share=$(((total + jobs - 1 - i) / jobs))
    [ "$share" -gt 0 ] || continue
    DOTDUEL_KILLS=$share DOTDUEL_KILL_SEED=$((seed + i)) \
      "$tests" --gtest_filter='SigkillDuringPlay.*' >"$logs/shard-$i.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  # Each shard prints: kill test: K kills (M runs ended before their kill), S fresh saves, G game
  # starts, X matches reported, V violations, T s
  grep -h '^kill test:' "$logs"/shard-*.log | awk -v wall=$((SECONDS - started)) '
    { n = split($0, f, /[^0-9]+/); k += f[2]; m += f[3]; s += f[4]; g += f[5]; x += f[6]; v += f[7] }
    END { printf "kill test total: %d kills, %d runs ended before their kill, %d fresh saves, %d game starts, %d matches, %d violations, %d s\n", k, m, s, g, x, v, wall }'
  grep -h '^kill test reached:' "$logs"/shard-*.log | awk '
    { split($0, f, /[^0-9]+/); r += f[2]; g += f[3]; c += f[4]; t += f[5]; l += f[6] }
    END { printf "kill test reached: %d rolls, %d gifts, %d calendar outfits, %d triple-video gold, %d levels saved\n", r, g, c, t, l }'
  if [ "$failed" -ne 0 ]; then
    grep -h -A3 'Failure' "$logs"/shard-*.log | head -60 >&2
    echo "kill test: FAILED (see $logs)" >&2
    return 1
  fi
}

soak() {
  local matches=${1:-300}
  DOTDUEL_SOAK_MATCHES=$matches "$tests" --gtest_filter='Soak.*'
}

case "${1:-}" in
  kills) shift; kills "$@" ;;
  soak) shift; soak "$@" ;;
  *) sed -n '2,10p' "$0" >&2; exit 2 ;;
esac
