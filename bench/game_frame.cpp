// The game's own screens drawn by the software renderer at 540 x 960, each timed in turn with a
// minimal SDL2 program drawing the same pictures (bench/plain_frame.h); ratio is ours over plain:
//   boardFrame   one frame of a level's board, drawing only;
//   menuIdle     a whole frame of the game idling at the menu (logic, routines, tweens and drawing)
//                against drawing what the menu shows.
// The drawn_quads counter is what our renderer drew after leaving out what a covering picture hides,
// all_quads what the scene asked for; differing_pixels compares the two pictures.
#include <benchmark/benchmark.h>

#include <memory>

#include "config/level_carrier.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "plain_frame.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// The game scene on a fresh save, drawn into a picture of the window's size.
struct Game {
    headless::TestWorld tw{[] {
        headless::TestWorld::Options o;
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        return o;
    }()};
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(kWidth, kHeight);

    Game() {
        World& w = tw.world();
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock
        w.setRenderer(target.get());
        registerGameScenes(w);
        w.scenes().loadScene("Gameplay");
        tw.stepSeconds(3);  // the menu has come in and settled
    }

    World& world() { return tw.world(); }

    // A level of the campaign with the tutorial done, its board built and waiting for the stroke.
    void openBoard(int level) {
        Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
        LevelCarrier::instance->level = level;
        GameplayController::instance->play();
        tw.stepSeconds(3);
    }

    void count(benchmark::State& state) const {
        const DrawList& frame = target->renderer().lastFrame();
        state.counters["drawn_quads"] = frame.drawnCount();
        state.counters["all_quads"] = static_cast<double>(frame.items().size());
    }
};

// Ours, timed in turn with a plain drawing of what ours drew first; the two pictures are compared.
template <typename Ours>
void againstPlain(benchmark::State& state, Game& game, Ours ours) {
    ours();
    const auto mine = game.target->capture();
    bench::PlainFrame plain(game.target->sdlRenderer(), game.target->renderer().lastFrame());
    const SDL_Color background = bench::opaqueColor(game.world().mainCamera()->background);
    plain.draw(background);
    const auto theirs = game.target->capture();
    if (mine && theirs) state.counters["differing_pixels"] = bench::differingPixels(*mine, *theirs);
    bench::timeAgainstPlain(state, ours, [&] { plain.draw(background); });
    game.count(state);
}

void boardFrame(benchmark::State& state) {
    Game game;
    game.openBoard(30);
    againstPlain(state, game, [&] { game.target->draw(game.world()); });
}
BENCHMARK(boardFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void menuIdle(benchmark::State& state) {
    Game game;
    againstPlain(state, game, [&] { game.tw.step(); });
}
BENCHMARK(menuIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace dd
