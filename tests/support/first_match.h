#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_layout.h"
#include "support/pointer_drag.h"
#include "support/ui_taps.h"

namespace dd::test {

// Play tapped on the menu: the first board built and settled.
inline void playToFirstBoard(headless::TestWorld& tw, GameplayController& gc) {
    tap(tw, *tw.world().get(gc.views.menu.play));
    ASSERT_TRUE(tw.stepUntil([&] { return gc.match().isCreateMap(); }, 60 * 3));
    tw.stepSeconds(1.5);
}

// The first level's stroke drawn through blue dots 1 to 3, and the camera come to rest on the duellists.
inline void strokeToFirstDuel(headless::TestWorld& tw, GameplayController& gc) {
    std::vector<Vec2> points;
    for (int id : {1, 2, 3}) points.push_back(ui_layout::screenPoint(*gc.blueDotCell(id)).value_or(Vec2{}));
    dragThrough(tw, points);
    GameObject& camera = tw.world().mainCamera()->gameObject();
    ASSERT_TRUE(tw.stepUntil([&] { return tween::isTweening(camera); }, 60 * 10)) << "no duel";
    ASSERT_TRUE(tw.stepUntil([&] { return !tween::isTweening(camera); }, 60 * 5));
}

}  // namespace dd::test
