// What the level tool spends on the hardest shipped map: its checks and the search for every dot a
// complete stroke can start from.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"

namespace {

void validate(const dd::MapData& map) {
    benchmark::DoNotOptimize(dd::validateMap(map));
    benchmark::DoNotOptimize(dd::solvableStartDots(map));
}

// The map whose validation takes longest, by one timed pass over the campaign.
std::optional<dd::MapData> worstMap() {
    const dd::TextLoader load = dd::folderTextLoader(DOTDUEL_SOURCE_DIR "/assets");
    std::optional<dd::MapData> worst;
    std::chrono::nanoseconds longest{0};
    for (int id = 0; id <= dd::kLastMapId; ++id) {
        const auto map = dd::loadMapData(id, id, load);
        if (!map) continue;
        const auto start = std::chrono::steady_clock::now();
        validate(*map);
        if (const auto took = std::chrono::steady_clock::now() - start; took > longest) {
            longest = took;
            worst = map;
        }
    }
    return worst;
}

void BM_ValidateWorstMap(benchmark::State& state) {
    const std::optional<dd::MapData> map = worstMap();
    if (!map) {
        state.SkipWithError("no shipped maps");
        return;
    }
    state.SetLabel(map->mapName);
    for (auto _ : state) validate(*map);
}
BENCHMARK(BM_ValidateWorstMap)->Unit(benchmark::kMillisecond);

}  // namespace
