#!/usr/bin/env bash
# The long fuzz run: every target for at least 10 million inputs, split over parallel jobs, from the
# same seeds as the short run in scripts/test.sh. Prints per target the inputs run, inputs a second
# and crashes; fails on any crash (the input is kept in build-fuzz/fuzz/artifacts/).
#   FUZZ_JOBS=N       parallel jobs per target (default 4)
#   FUZZ_INPUTS=N     inputs per target (default 10000000)
#   FUZZ_TARGETS=...  only these targets
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FUZZ_JOBS:-4}
inputs=${FUZZ_INPUTS:-10000000}
per_job=$(((inputs + jobs - 1) / jobs))
bash fuzz/run.sh -runs="$per_job" -jobs="$jobs" -workers="$jobs"
