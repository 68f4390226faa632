#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_overlay.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "scenes/scenes.h"
#include "support/pointer_drag.h"
#include "support/ui_taps.h"

namespace dd::test {

// A time page nobody answers: no web clock, so no calendar opens over the menu.
inline constexpr const char* kNoTimePage = "http://127.0.0.1:1/";

// The game scene loaded as the app loads it, over whatever the store already holds, and its first
// frames run; the scene's controller.
inline GameplayController* startGameplay(headless::TestWorld& tw, const std::string& timePage = kNoTimePage) {
    World& w = tw.world();
    Settings::of(w).set("timePage", timePage);
    registerGameScenes(w);
    w.scenes().loadScene("Gameplay");
    tw.step(2);
    return GameplayController::instance;
}

// What an earlier run that finished the tutorial left in the store.
inline void tutorialFinishedBefore(KeyValueStore& store) {
    std::string tutorial = StaticVar::turtorialKey;
    for (int step = 0; step <= StaticVar::maxTutorialStep; ++step) tutorial[2 * step] = '1';
    store.setString("Turtorial", tutorial);
    store.setInt("IsDoneTurtorial", 0);
}

// The simulated ad network's banner strip; nullptr until it is up.
inline GameObject* bannerStrip(const World& w) {
    GameObject* root = w.find(AdOverlay::kBannerName);
    return root ? root->find("Strip") : nullptr;
}

// Started up to the menu: the banner up and the menu slid in.
inline void waitForMenu(headless::TestWorld& tw) {
    ASSERT_TRUE(tw.stepUntil([&] { return bannerStrip(tw.world()) != nullptr; }, 60 * 5)) << "no banner";
    tw.stepSeconds(2);
}

// Play tapped on the menu: the first board built and settled.
inline void playToFirstBoard(headless::TestWorld& tw, GameplayController& gc) {
    tap(tw, *tw.world().get(gc.views.menu.play));
    ASSERT_TRUE(tw.stepUntil([&] { return gc.match().isCreateMap(); }, 60 * 3));
    tw.stepSeconds(1.5);
}

// The first level's stroke drawn through blue dots 1 to 3.
inline void strokeFirstLevel(headless::TestWorld& tw, GameplayController& gc) {
    std::vector<Vec2> points;
    for (int id : {1, 2, 3}) points.push_back(ui_layout::screenPoint(*gc.blueDotCell(id)).value_or(Vec2{}));
    dragThrough(tw, points);
}

// That stroke, and the camera come to rest on the duellists.
inline void strokeToFirstDuel(headless::TestWorld& tw, GameplayController& gc) {
    strokeFirstLevel(tw, gc);
    GameObject& camera = tw.world().mainCamera()->gameObject();
    ASSERT_TRUE(tw.stepUntil([&] { return tween::isTweening(camera); }, 60 * 10)) << "no duel";
    ASSERT_TRUE(tw.stepUntil([&] { return !tween::isTweening(camera); }, 60 * 5));
}

}  // namespace dd::test
