// The gameplay-like frame of bench/render_scene.h drawn by the software renderer, at two screen sizes
// and with a label that changes every frame. Set DOTDUEL_RENDER_PNG=file to keep the last frame as a
// picture. The comparison with plain SDL2 drawing is bench_render_against_plain: its counters differ,
// and one program's runs must share theirs for the CSV output.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "render_scene.h"

namespace dd {
namespace {

using bench::Scene;

void drawFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!scene.target) {
        state.SkipWithError("no offscreen target");
        return;
    }
    // The two 1080 x 1920 runs differ only in this flag, so the gap between their times is the
    // cost of a label that changes every frame.
    const bool countingGold = state.range(2) != 0;
    int frame = 0;
    for (auto _ : state) {
        // A counting label makes a new text every frame, as the payout count-up does.
        if (countingGold) scene.gold->text = std::to_string(1250 + frame++);
        scene.target->draw(scene.tw.world());
    }
    state.counters["quads"] = scene.target->renderer().stats().quads;
    // Saved after the loop, so writing the file is not part of the measured time.
    if (const char* file = std::getenv("DOTDUEL_RENDER_PNG")) scene.target->savePng(file);
}
BENCHMARK(drawFrame)
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dd
