#pragma once

// The duel the frame benchmarks time: the last board and a one-segment stroke, so the dots fly, both
// archers shoot and the hero falls.
#include "config/level_carrier.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/math.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "tutorial/tutorial.h"

namespace dd::bench {

// The game scene just loaded in `tw`, brought to the menu a player past the tutorial sees, at the
// view's size the boards are played at.
inline void prepareDuel(headless::TestWorld& tw) {
    tw.step(2);
    UIController::instance->setOrthographicSize(0.6f);
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    tw.stepSeconds(1.5);
}

// Builds the last board and makes a one-segment stroke through it.

inline void startDuel(headless::TestWorld& tw, GameplayController& gc) {
    gc.menuPanel->setActive(false);
    LevelCarrier::instance->level = StaticVar::LevelMax;
    gc.initCreateMap();
    tw.stepSeconds(2);
    const auto& segment = gc.board().map()->listStraightSegment.front();
    const auto screen = [&](int id) {
        const Vec3 s = gc.mainCam->worldToScreenPoint(gc.blueDotCell(id)->position());
        return Vec2{s.x, s.y};
    };
    tw.pointerDown(screen(segment.a));
    tw.step();
    tw.pointerMove(screen(segment.b));
    tw.step();
    tw.pointerUp(screen(segment.b));
    tw.step();
}

}  // namespace dd::bench
