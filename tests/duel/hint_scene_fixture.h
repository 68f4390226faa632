#pragma once

#include "rewards/rewards_scene_fixture.h"

#include "config/level_carrier.h"

namespace dd::test {

inline constexpr const char* kHintEvent = "A2_WatchRewardHint";

// A board after the tutorial, the hint's parts and a finger in world terms.
struct HintScene : test::RewardsScene {
    HintScene() : RewardsScene(false) {}

    void build(int level) {
        LevelCarrier::instance->level = level;
        gc->initCreateMap();
        tw.stepSeconds(1.7);  // the board, then the talent roll
        ASSERT_TRUE(gc->match().isCreateMap());
    }
    const HintView& hint() const { return gc->views.hint; }
    GameObject* button() const { return part(hint().button); }
    bool highlighted() const { return part(hint().highlight)->activeSelf(); }
    Vec2 dot(int id) const { return gc->blueDotCell(id)->position().xy(); }
    Vec2 screenOf(Vec2 world) const {
        const Vec3 s = gc->mainCam->worldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    void press(int id) {
        finger = screenOf(dot(id));
        tw.pointerDown(finger);
        tw.step();
    }
    // Along the way in a few frames, as a finger goes.
    void moveTo(int id) {
        const Vec2 from = finger;
        const Vec2 to = screenOf(dot(id));
        for (int s = 1; s <= 6; ++s) {
            finger = from + (to - from) * (static_cast<float>(s) / 6);
            tw.pointerMove(finger);
            tw.step();
        }
    }
    void release() {
        tw.pointerUp(finger);
        tw.step();
    }

    Vec2 finger;
};

}  // namespace dd::test
