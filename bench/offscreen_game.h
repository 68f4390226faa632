#pragma once

// The game scene on a fresh save with no web clock, drawn by the software renderer into a picture of
// the window's size: what the drawing benchmarks time.
#include <memory>

#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "scenes/scenes.h"

namespace dd::bench {

struct OffscreenGame {
    headless::TestWorld tw;
    std::unique_ptr<OffscreenTarget> target;

    // `scene` loaded and played for `settleSeconds`: by default the menu, come in and settled.
    OffscreenGame(int width, int height, const char* scene = "Gameplay", double settleSeconds = 3)
        : tw([&] {
              headless::TestWorld::Options o;
              o.screenWidth = width;
              o.screenHeight = height;
              return o;
          }()),
          target(OffscreenTarget::create(width, height)) {
        World& w = tw.world();
        Settings::of(w).set("timePage", "http://127.0.0.1:1/");  // no web clock
        w.setRenderer(target.get());
        registerGameScenes(w);
        w.scenes().loadScene(scene);
        tw.stepSeconds(settleSeconds);
    }

    World& world() { return tw.world(); }
};

}  // namespace dd::bench
