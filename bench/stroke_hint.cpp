// What a hint costs the frame it is shown in: the hint for a fresh stroke on the shipped map where it
// takes longest. The game works it out on the frame thread when the video ends.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "levels/map_data.h"
#include "levels/stroke_hint.h"
#include "slowest_map.h"

namespace {

void BM_HintOnTheSlowestMap(benchmark::State& state) {
    const std::optional<dd::MapData> map = dd::bench::slowestShippedMap(
        [](const dd::MapData& m) { benchmark::DoNotOptimize(dd::hintFor(m, {})); });
    if (!map) {
        state.SkipWithError("no shipped maps");
        return;
    }
    state.SetLabel(map->mapName);
    const std::vector<int> fresh;
    for (auto _ : state) benchmark::DoNotOptimize(dd::hintFor(*map, fresh));
}
BENCHMARK(BM_HintOnTheSlowestMap)->Unit(benchmark::kMicrosecond);

}  // namespace
