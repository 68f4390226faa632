// The game's own screens drawn by the software renderer at 540 x 960, each timed in turn with a
// minimal SDL2 program drawing the same pictures (bench/plain_frame.h); ratio is ours over plain:
//   boardFrame   one frame of a level's board, drawing only;
//   menuIdle     a whole frame of the game idling at the menu (logic, routines, tweens and drawing)
//                against drawing what the menu shows.
// The drawn_quads counter is what our renderer drew after leaving out what a covering picture hides,
// all_quads what the scene asked for; differing_pixels compares the two pictures.
#include <benchmark/benchmark.h>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "offscreen_game.h"
#include "plain_frame.h"
#include "platform/ui/ui.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// A level of the campaign with the tutorial done, its board built and waiting for the stroke.
void openBoard(bench::OffscreenGame& game, int level) {
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    LevelCarrier::instance->level = level;
    GameplayController::instance->play();
    game.tw.stepSeconds(3);
}

// Ours, timed in turn with a plain drawing of what ours drew first; the two pictures are compared.
template <typename Ours>
void againstPlain(benchmark::State& state, bench::OffscreenGame& game, Ours ours) {
    ours();
    const auto mine = game.target->capture();
    bench::PlainFrame plain(game.target->sdlRenderer(), game.target->renderer().lastFrame());
    const SDL_Color background = bench::opaqueColor(game.world().mainCamera()->background);
    plain.draw(background);
    const auto theirs = game.target->capture();
    if (mine && theirs) state.counters["differing_pixels"] = bench::differingPixels(*mine, *theirs);
    bench::timeAgainstPlain(state, ours, [&] { plain.draw(background); });
    const DrawList& frame = game.target->renderer().lastFrame();
    state.counters["drawn_quads"] = frame.drawnCount();
    state.counters["all_quads"] = static_cast<double>(frame.items().size());
}

void boardFrame(benchmark::State& state) {
    bench::OffscreenGame game(kWidth, kHeight);
    openBoard(game, 30);
    againstPlain(state, game, [&] { game.target->draw(game.world()); });
}
BENCHMARK(boardFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void menuIdle(benchmark::State& state) {
    bench::OffscreenGame game(kWidth, kHeight);
    againstPlain(state, game, [&] { game.tw.step(); });
}
BENCHMARK(menuIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace dd
