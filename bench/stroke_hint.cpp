// What a hint costs the frame it is shown in: the hint for a fresh stroke on the shipped map where it
// takes longest. The game works it out on the frame thread when the video ends.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/stroke_hint.h"

namespace {

// The map whose hint takes longest, by one timed pass over the campaign.
std::optional<dd::MapData> slowestMap() {
    const dd::TextLoader load = dd::folderTextLoader(DOTDUEL_SOURCE_DIR "/assets");
    std::optional<dd::MapData> slowest;
    std::chrono::nanoseconds longest{0};
    for (int id = 0; id <= dd::kLastMapId; ++id) {
        const auto map = dd::loadMapData(id, id, load);
        if (!map) continue;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dd::hintFor(*map, {}));
        if (const auto took = std::chrono::steady_clock::now() - start; took > longest) {
            longest = took;
            slowest = map;
        }
    }
    return slowest;
}

void BM_HintOnTheSlowestMap(benchmark::State& state) {
    const std::optional<dd::MapData> map = slowestMap();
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
