#!/bin/bash
# Idle CPU at the menu in a software-rendered window under Xvfb, in percent of one core, against the
# floor of a window that only clears and presents (bench_present_floor).
#   bash scripts/idle_cpu.sh BUILD_DIR [WIDTHxHEIGHT ...]
set -euo pipefail
build=${1:?build folder}
shift
sizes=("${@:-540x960}")
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
for size in "${sizes[@]}"; do
    data=$(mktemp -d)
    # Screen and frame buffer as large as the window, so nothing is scaled on the way.
    xvfb-run -a -s "-screen 0 ${size}x24" "$build/dotduel" --window "$size" --data-dir "$data" \
        --set timePage=http://127.0.0.1:1/ > "$data/run.log" 2>&1 &
    runner=$!
    sleep 10  # loading, then the menu settles
    game=$(pgrep -P $runner -x dotduel)
    before=$(ticks "$game")
    sleep 10
    after=$(ticks "$game")
    kill "$game"
    wait $runner || true
    rm -rf "$data"
    echo "$size game $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN{printf "%.2f", t / hz / 10 * 100}') % of a core"
    xvfb-run -a -s "-screen 0 ${size}x24" "$build/bench_present_floor" \
        --benchmark_filter="clearAndPresent/${size%x*}/${size#*x}" 2>/dev/null | grep -o "cpu_percent=[0-9.]*" |
        sed "s/^/$size floor /"
done
