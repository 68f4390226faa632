// What the level tool spends on a map: its checks and the search for every dot a complete stroke can
// start from, on the hardest shipped map and on the hardest of a set of generated bigger boards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "generated_maps.h"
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

// The argument is the segment count of the generated boards.
void BM_ValidateWorstGeneratedMap(benchmark::State& state) {
    const auto maps = dd::bench::generatedMaps(static_cast<int>(state.range(0)), dd::bench::Growth::Trail);
    const dd::MapData* slowest = dd::bench::slowestOf(maps, validate);
    state.SetLabel(slowest->mapName);
    for (auto _ : state) validate(*slowest);
}
BENCHMARK(BM_ValidateWorstGeneratedMap)->Arg(16)->Arg(32)->Arg(48)->Arg(56)->Unit(benchmark::kMillisecond);

}  // namespace
