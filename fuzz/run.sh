#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/, runs each on the deep seeds made at configure
# time, then fuzzes it from its seeds in fuzz/corpus/<name> with the libFuzzer flags given, e.g. -runs=20000 or
# -runs=2500000 -jobs=4 -workers=4. Prints one line per target: inputs run, inputs a second (summed over
# jobs; under a second counts as one), crashes.
# Fails when a target crashes; the input is kept in build-fuzz/fuzz/artifacts/.
#   FUZZ_TARGETS="map_file time_page"  runs only those.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DDOTDUEL_FUZZ=ON -DDOTDUEL_TESTS=OFF -DDOTDUEL_TOOLS=OFF \
  -DDOTDUEL_WERROR=ON -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g" -DCMAKE_C_FLAGS="-O1 -g" >/dev/null
cmake --build "$build" --target dotduel-fuzz -j"${DOTDUEL_BUILD_JOBS:-$(nproc)}"

targets=${FUZZ_TARGETS:-$(cd fuzz/corpus && echo *)}
failed=0
for name in $targets; do
  out=$build/fuzz/runs/$name
  rm -rf "$out" && mkdir -p "$out" "$build/fuzz/found/$name" "$build/fuzz/artifacts"
  status=0
  # The deep seeds run once each, whole. Fuzzing goes on from the small seeds: mutating 500 kB inputs
  # would slow every run a hundredfold, and the depth bound is 64, well within reach of short inputs.
  if [ -d "$build/fuzz/seeds/$name" ]; then
    "$build/fuzz_$name" -close_fd_mask=2 -artifact_prefix="$build/fuzz/artifacts/$name-" \
      "$build/fuzz/seeds/$name"/* >"$out/fuzz-deep.log" 2>&1 || status=$?
  fi
  # The readers' log lines would drown the report: the target's standard error is closed
  # (-close_fd_mask=2), libFuzzer and the sanitizers keep theirs. With -jobs each job logs to
  # fuzz-<n>.log in the working folder, a single run to run.log.
  (cd "$out" && "$build/fuzz_$name" -close_fd_mask=2 -artifact_prefix="$build/fuzz/artifacts/$name-" "$@" \
    "$build/fuzz/found/$name" "$root/fuzz/corpus/$name" >run.log 2>&1) || status=$?
  # With -jobs the main run's log repeats each job's last lines: count the jobs' own logs then.
  logs=("$out"/fuzz-[0-9]*.log)
  [ -e "${logs[0]}" ] || logs=("$out/run.log")
  runs=0 rate=0
  while read -r n r; do
    runs=$((runs + n)) rate=$((rate + r))
  done < <(sed -nE 's/^Done ([0-9]+) runs in ([0-9]+) second.*/\1 \2/p' "${logs[@]}" |
    awk '{ print $1, ($2 > 0 ? int($1 / $2) : $1) }')
  crashes=$(cat "${logs[@]}" "$out"/fuzz-deep.log 2>/dev/null | grep -c 'Test unit written to' || true)
  printf 'fuzz_%-15s %10d inputs  %8d inputs/s  %d crashed\n' "$name" "$runs" "$rate" "$crashes"
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    grep -h -A30 -E 'ERROR|broken promise|deadly signal' "${logs[@]}" "$out"/fuzz-deep.log 2>/dev/null | head -60 >&2 || tail -20 "$out"/run.log >&2
  fi
done
exit $failed
