// The game's own screens drawn by the software renderer at 540 x 960, each beside a minimal SDL2
// program drawing the same pictures (bench/plain_frame.h):
//   boardFrame / plainBoardFrame   one frame of a level's board, drawing only;
//   menuIdle / plainMenuFrame      a whole frame of the game idling at the menu (logic, routines,
//                                  tweens and drawing) against drawing what the menu shows.
// The drawn_quads counter is what our renderer drew after leaving out what a covering picture hides,
// all_quads what the scene asked for.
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

// Plain drawing of what the game drew last, checked to give the same picture.
void plainReplay(benchmark::State& state, Game& game) {
    const auto ours = game.target->capture();
    bench::PlainFrame plain(game.target->sdlRenderer(), game.target->renderer().lastFrame());
    const SDL_Color background = bench::opaqueColor(game.world().mainCamera()->background);
    for (auto _ : state) plain.draw(background);
    const auto theirs = game.target->capture();
    if (ours && theirs) state.counters["differing_pixels"] = bench::differingPixels(*ours, *theirs);
    state.counters["quads"] = static_cast<double>(plain.size());
}

constexpr int kBoardLevel = 30;

void boardFrame(benchmark::State& state) {
    Game game;
    game.openBoard(kBoardLevel);
    for (auto _ : state) game.target->draw(game.world());
    game.count(state);
}
BENCHMARK(boardFrame)->Unit(benchmark::kMillisecond);

void plainBoardFrame(benchmark::State& state) {
    Game game;
    game.openBoard(kBoardLevel);
    plainReplay(state, game);
}
BENCHMARK(plainBoardFrame)->Unit(benchmark::kMillisecond);

void menuIdle(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.tw.step();
    game.count(state);
}
BENCHMARK(menuIdle)->Unit(benchmark::kMillisecond);

void plainMenuFrame(benchmark::State& state) {
    Game game;
    plainReplay(state, game);
}
BENCHMARK(plainMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dd
