#include <gtest/gtest.h>

#include <algorithm>

#include "duel/duel_scene_fixture.h"
#include "platform/ui/ui_layout.h"
#include "shop/shop_controller.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

// The tutorial's hints point at what to press, wherever it is, and nod at it.
struct TutorialPointers : test::DuelScene {
    GameObject* hint(int step) {
        return w.get(Tutorial::instance->view.hints.at(static_cast<std::size_t>(step)));
    }
    GameObject* arrow(int step) { return hint(step)->find("Pointer/Arrow"); }
    std::optional<ScreenRect> rect(const GameObject* o) {
        return o ? ui_layout::screenRect(*o) : std::nullopt;
    }
};

TEST_F(TutorialPointers, PlayAndTheFirstDotArePointedAtWithANod) {
    tw.stepSeconds(1.5);
    ASSERT_TRUE(hint(0)->activeInHierarchy());
    GameObject* play = w.find("PlayButton");
    ASSERT_NE(play, nullptr);
    const auto button = rect(play);
    ASSERT_TRUE(button);

    // Beside Play, on its right, at its height; over a second it moves, only towards the button.
    float nearest = 1e9f, furthest = -1e9f;
    for (int f = 0; f < 60; ++f) {
        tw.step();
        ASSERT_TRUE(arrow(0)->activeInHierarchy());
        const auto a = rect(arrow(0));
        ASSERT_TRUE(a);
        EXPECT_NEAR(a->pivotPoint.y, button->pivotPoint.y, 2);
        const float gap = a->corner(0, 0.5f).x - button->corner(1, 0.5f).x;
        nearest = std::min(nearest, gap);
        furthest = std::max(furthest, gap);
    }
    EXPECT_GE(nearest, 0) << "never over the button";
    EXPECT_LT(furthest, 80) << "close enough to read as pointing at it";
    EXPECT_GT(furthest - nearest, 8) << "nods";

    test::tap(tw, *play);
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && hint(2)->activeInHierarchy(); }, 60 * 5));
    tw.step(2);
    const Vec2 dot1 = screenOf(dot(1));
    const auto a = rect(arrow(2));
    ASSERT_TRUE(a && arrow(2)->activeInHierarchy());
    EXPECT_NEAR(a->pivotPoint.x, dot1.x, 2);
    EXPECT_GT(a->corner(0.5f, 0).y, dot1.y) << "above the dot, tip down";
    EXPECT_LT(a->corner(0.5f, 0).y, dot1.y + 120);
}

TEST_F(TutorialPointers, TheHintGoesClearWhileItsTargetIsAway) {
    const auto clear = [&](int step) { return hint(step)->getComponent<CanvasGroup>()->alpha == 0; };
    tw.stepSeconds(1.5);
    ASSERT_TRUE(hint(0)->activeInHierarchy());
    EXPECT_FALSE(clear(0));

    // The shop covers Play: no Play hint over it.
    ShopController::instance->openShop();
    tw.stepSeconds(0.5);
    EXPECT_TRUE(clear(0));
    ShopController::instance->closeShop();
    tw.stepSeconds(0.5);
    EXPECT_FALSE(clear(0));

    // A player who leaves the first match half-way finds no board hint over the menu.
    gc->play();
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && hint(2)->activeInHierarchy(); }, 60 * 5));
    tw.step();
    EXPECT_FALSE(clear(2));
    UIController::instance->pause(true);  // the pause panel covers the board
    tw.step();
    EXPECT_TRUE(clear(2));
    UIController::instance->pause(false);
    gc->backMenu();
    tw.step(2);
    EXPECT_TRUE(hint(2)->activeInHierarchy()) << "still the step to do";
    EXPECT_TRUE(clear(2));

    Tutorial::instance->setTutorial(4);  // the Continue hint is next, with no win panel up
    tw.stepSeconds(0.5);
    ASSERT_TRUE(hint(5)->activeInHierarchy());
    EXPECT_FALSE(arrow(5)->activeSelf());
    EXPECT_TRUE(clear(5));
}

}  // namespace
}  // namespace dd
