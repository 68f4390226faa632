// The gameplay-like frame of bench/render_scene.h timed in turn with the same pictures drawn the way a
// minimal SDL2 program would (bench/plain_frame.h); its ratio is what our renderer costs.
#include <benchmark/benchmark.h>

#include "plain_frame.h"
#include "render_scene.h"

namespace dd {
namespace {

using bench::Scene;

// The same scene, our drawing timed in turn with the plain drawing of what ours drew.
void drawFrameAgainstPlain(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!scene.target) {
        state.SkipWithError("no offscreen target");
        return;
    }
    World& world = scene.tw.world();
    scene.target->draw(world);
    const auto ours = scene.target->capture();
    bench::PlainFrame plain(scene.target->sdlRenderer(), scene.target->renderer().lastFrame());
    const SDL_Color background = bench::opaqueColor(world.mainCamera()->background);
    plain.draw(background);
    const auto theirs = scene.target->capture();
    if (!ours || !theirs) {
        state.SkipWithError("no picture to compare");
        return;
    }
    state.counters["differing_pixels"] = bench::differingPixels(*ours, *theirs);
    bench::timeAgainstPlain(
        state, [&] { scene.target->draw(world); }, [&] { plain.draw(background); });
    state.counters["quads"] = static_cast<double>(plain.size());
}
BENCHMARK(drawFrameAgainstPlain)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace dd
