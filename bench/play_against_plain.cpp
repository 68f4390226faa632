// CPU per frame of the game drawn by the software renderer, at 540 x 960 and 1080 x 1920, against a
// minimal SDL2 program drawing the same pictures (bench/plain_frame.h):
//   duel     the duel on the largest board, frame after frame, replayed when lost;
//   session  the game played from the loading screen by the autoplay (boards, duels, panels).
// Ours is the whole frame (logic and drawing), plain only the drawing of what ours drew; both are
// processor time of this thread, so other work on the machine does not count. Every `every`-th frame
// is drawn by plain as well; ratio is ours over plain summed over those frames.
#include <benchmark/benchmark.h>

#include <ctime>
#include <sstream>

#include "app/autoplay.h"
#include "duel/gameplay_controller.h"
#include "offscreen_game.h"
#include "plain_frame.h"
#include "platform/ui/ui.h"
#include "start_duel.h"

namespace dd {
namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Work>
double cpu(Work&& work) {
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// Plain's drawing of the frame ours just drew, with its textures made beforehand.
double plainSeconds(bench::OffscreenGame& game) {
    bench::PlainFrame plain(game.target->sdlRenderer(), game.target->renderer().lastFrame());
    const SDL_Color background = bench::opaqueColor(game.world().mainCamera()->background);
    plain.draw(background);  // first use of each texture
    return cpu([&] { plain.draw(background); });
}

struct Totals {
    double ours = 0, plain = 0, allOurs = 0;
    long frames = 0, compared = 0;

    template <typename Frame>
    void frame(bench::OffscreenGame& game, Frame&& step, long every) {
        const double mine = cpu(step);
        allOurs += mine;
        if (frames++ % every != 0) return;
        ours += mine;
        plain += plainSeconds(game);
        ++compared;
    }

    void report(benchmark::State& state) const {
        state.counters["ours_ms"] = allOurs / static_cast<double>(frames) * 1e3;
        state.counters["plain_ms"] = plain / static_cast<double>(compared) * 1e3;
        state.counters["ratio"] = ours / plain;
        state.counters["frames"] = static_cast<double>(frames);
    }
};

void duel(benchmark::State& state) {
    bench::OffscreenGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "Gameplay",
                              0);
    bench::prepareDuel(game.tw);
    GameplayController& gc = *GameplayController::instance;
    bench::startDuel(game.tw, gc);
    Totals totals;
    for (auto _ : state) {
        if (gc.match().isLost()) {
            gc.replayMap();
            bench::startDuel(game.tw, gc);
        }
        totals.frame(
            game, [&] { game.tw.step(); }, 1);
    }
    totals.report(state);
}
BENCHMARK(duel)->Args({540, 960})->Args({1080, 1920})->Iterations(600)->Unit(benchmark::kMillisecond);

void session(benchmark::State& state) {
    bench::OffscreenGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), "Loading",
                              0);
    std::ostringstream lines;
    AutoplayOptions options;
    options.matches = 3;
    Autoplay autoplay(game.tw.world(), options, lines);
    Totals totals;
    long frame = 0;
    for (auto _ : state) {
        while (!autoplay.finished() && frame < 60 * 60 * 10)
            totals.frame(
                game,
                [&] {
                    autoplay.feed(frame++);
                    game.tw.step();
                },
                5);
    }
    if (autoplay.exitCode() != 0) state.SkipWithError("the autoplay did not finish its matches");
    totals.report(state);
}
BENCHMARK(session)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dd
