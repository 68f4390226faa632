// One frame of the game scene while a duel plays out on the largest board: logic, routines, tweens,
// animators and physics; nothing is drawn.
#include <benchmark/benchmark.h>

#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "scenes/scenes.h"
#include "start_duel.h"

namespace {

using dd::GameplayController;

void BM_DuelFrame(benchmark::State& state) {
    dd::headless::TestWorld tw;
    dd::World& w = tw.world();
    dd::Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock
    dd::registerGameScenes(w);
    w.scenes().loadScene("Gameplay");
    dd::bench::prepareDuel(tw);
    GameplayController& gc = *GameplayController::instance;
    dd::bench::startDuel(tw, gc);
    long duels = 1;
    for (auto _ : state) {
        tw.step();
        if (gc.match().isLost()) {
            state.PauseTiming();
            gc.replayMap();
            dd::bench::startDuel(tw, gc);
            ++duels;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = static_cast<double>(w.objectCount());
    state.counters["duels"] = static_cast<double>(duels);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
