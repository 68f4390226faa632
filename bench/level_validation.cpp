// What the level tool spends on the hardest shipped map: its checks and the search for every dot a
// complete stroke can start from.
#include <benchmark/benchmark.h>

#include <optional>

#include "levels/map_data.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "slowest_map.h"

namespace {

void validate(const dd::MapData& map) {
    benchmark::DoNotOptimize(dd::validateMap(map));
    benchmark::DoNotOptimize(dd::solvableStartDots(map));
}

void BM_ValidateWorstMap(benchmark::State& state) {
    const std::optional<dd::MapData> map = dd::bench::slowestShippedMap(validate);
    if (!map) {
        state.SkipWithError("no shipped maps");
        return;
    }
    state.SetLabel(map->mapName);
    for (auto _ : state) validate(*map);
}
BENCHMARK(BM_ValidateWorstMap)->Unit(benchmark::kMillisecond);

}  // namespace
