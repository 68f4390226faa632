// What hints cost on the frame thread: the board's hinter and its one full search, made as the board is
// built, and a hint asked of it when the video ends, for a fresh stroke and after a stroke that ran into
// a dead end, on the shipped map where it takes longest and on generated bigger boards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "generated_maps.h"
#include "levels/map_data.h"
#include "levels/stroke.h"
#include "levels/stroke_hint.h"
#include "slowest_map.h"

namespace {

// A hint by the full search: a hinter with no budget, made for this hint alone, as a board's hinter is
// made when the board is built.
dd::StrokeRoute searchedHint(const dd::MapData& map, const std::vector<int>& path) {
    return dd::StrokeHinter(map, dd::kNoSearchBudget).route(path);
}

void BM_HintOnTheSlowestMap(benchmark::State& state) {
    const std::optional<dd::MapData> map = dd::bench::slowestShippedMap(
        [](const dd::MapData& m) { benchmark::DoNotOptimize(searchedHint(m, {})); });
    if (!map) {
        state.SkipWithError("no shipped maps");
        return;
    }
    state.SetLabel(map->mapName);
    const std::vector<int> fresh;
    for (auto _ : state) benchmark::DoNotOptimize(searchedHint(*map, fresh));
}
BENCHMARK(BM_HintOnTheSlowestMap)->Unit(benchmark::kMicrosecond);

// Strokes a player might be standing in: every stage of a few random scribbles, each run until it
// is stuck or complete.
std::vector<std::vector<int>> scribbles(const dd::MapData& map, std::uint32_t seed) {
    constexpr int kScribbles = 4;
    std::mt19937 random(seed);
    std::vector<std::vector<int>> paths;
    const int dots = static_cast<int>(map.listBlueDot.size());
    for (int i = 0; i < kScribbles; ++i) {
        dd::Stroke stroke(map);
        stroke.start(1 + static_cast<int>(random() % static_cast<unsigned>(dots)));
        while (!stroke.complete()) {
            paths.push_back(stroke.path());
            std::vector<int> next;
            for (int to = 1; to <= dots; ++to)
                if (stroke.canMove(to)) next.push_back(to);
            if (next.empty()) break;
            stroke.move(next[random() % next.size()]);
        }
    }
    return paths;
}

struct SlowestHint {
    const dd::MapData* map = nullptr;
    std::vector<int> path;
};

// The map and stroke of `maps` whose hint by `hint(map, path)` takes longest, by one timed pass.
template <class Hint>
SlowestHint slowestHint(const std::vector<dd::MapData>& maps, Hint hint) {
    SlowestHint slowest;
    std::chrono::nanoseconds longest{-1};
    for (std::size_t m = 0; m < maps.size(); ++m)
        for (const auto& path : scribbles(maps[m], static_cast<std::uint32_t>(m + 1))) {
            const auto start = std::chrono::steady_clock::now();
            hint(maps[m], path);
            if (const auto took = std::chrono::steady_clock::now() - start; took > longest) {
                longest = took;
                slowest = {&maps[m], path};
            }
        }
    return slowest;
}

// The search as long as it takes, after the worst scribble on a shipped map.
void BM_HintAfterDeadEndOnTheSlowestMap(benchmark::State& state) {
    const auto maps = dd::bench::shippedMaps();
    const auto search = [](const dd::MapData& map, const std::vector<int>& path) {
        benchmark::DoNotOptimize(searchedHint(map, path));
    };
    const SlowestHint worst = slowestHint(maps, search);
    state.SetLabel(worst.map->mapName + ", " + std::to_string(worst.path.size()) + " dots drawn");
    for (auto _ : state) search(*worst.map, worst.path);
}
BENCHMARK(BM_HintAfterDeadEndOnTheSlowestMap)->Unit(benchmark::kMicrosecond);

// What the frame pays with a board's hinter: made when the board is, asked after the worst scribble.
void BM_HinterAfterDeadEnd(benchmark::State& state, std::vector<dd::MapData> maps) {
    std::vector<dd::StrokeHinter> hinters;
    for (const auto& map : maps) hinters.emplace_back(map);
    const auto ask = [&](const dd::MapData& map, const std::vector<int>& path) {
        benchmark::DoNotOptimize(hinters[static_cast<std::size_t>(&map - maps.data())].route(path));
    };
    const SlowestHint worst = slowestHint(maps, ask);
    state.SetLabel(worst.map->mapName + ", " + std::to_string(worst.path.size()) + " dots drawn");
    for (auto _ : state) ask(*worst.map, worst.path);
}
BENCHMARK_CAPTURE(BM_HinterAfterDeadEnd, shipped, dd::bench::shippedMaps())->Unit(benchmark::kMicrosecond);

// The argument is the segment count of the generated boards.
void BM_HinterAfterDeadEndOnGeneratedMaps(benchmark::State& state) {
    BM_HinterAfterDeadEnd(
        state, dd::bench::generatedMaps(static_cast<int>(state.range(0)), dd::bench::Growth::Trail));
}
BENCHMARK(BM_HinterAfterDeadEndOnGeneratedMaps)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Arg(56)
    ->Unit(benchmark::kMicrosecond);

// A board's hinter is made once, with the board; this is its one full search, for a fresh stroke.
void BM_HinterForAFreshStrokeOnGeneratedMaps(benchmark::State& state) {
    const auto maps = dd::bench::generatedMaps(static_cast<int>(state.range(0)), dd::bench::Growth::Trail);
    const dd::MapData* slowest = dd::bench::slowestOf(
        maps, [](const dd::MapData& map) { benchmark::DoNotOptimize(dd::StrokeHinter(map).route({})); });
    state.SetLabel(slowest->mapName);
    for (auto _ : state) benchmark::DoNotOptimize(dd::StrokeHinter(*slowest).route({}));
}
BENCHMARK(BM_HinterForAFreshStrokeOnGeneratedMaps)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Arg(56)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
