// The motion of the game scene's panels and rewards, as a player would see it on the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "rewards/rewards_scene_fixture.h"

namespace dd {
namespace {

struct PanelMotion : test::RewardsScene {
    UIController& ui() { return *UIController::instance; }
    static float alphaOf(const GameObject& o) {
        const Image* image = o.getComponent<Image>();
        return image ? image->color.a : -1;
    }
    static float widthOnScreen(const GameObject& o) {
        const auto rect = ui_layout::screenRect(o);
        return rect ? rect->size.x : -1;
    }
};

struct Opening {
    const char* panel;
    std::function<GameObject*(PanelMotion&)> find;
    // What pops: a card over a dim backdrop, or (no backdrop) the panel itself.
    std::function<GameObject*(PanelMotion&)> content;
    bool backdrop = true;
};

GameObject* part(PanelMotion& t, ObjectId id) {
    return t.w.get(id);
}

const Opening kOpenings[] = {
    {"win", [](PanelMotion& t) { return t.gc->winPanel; },
     [](PanelMotion& t) { return part(t, t.gc->views.win.body); }},
    {"lost", [](PanelMotion& t) { return t.gc->lostPanel; },
     [](PanelMotion& t) { return part(t, t.gc->views.lost.body); }},
    {"calendar", [](PanelMotion& t) { return t.gc->dailyPanel; },
     [](PanelMotion& t) { return part(t, t.gc->views.rewards.calendar.card); }},
    {"gift offer", [](PanelMotion& t) { return t.gc->processGiftPanel; },
     [](PanelMotion& t) { return part(t, t.gc->views.rewards.gift.card); }},
    {"damage offer", [](PanelMotion& t) { return t.gc->rewardDamagePanel; },
     [](PanelMotion& t) { return part(t, t.gc->views.rewards.damage.card); }},
    {"pause", [](PanelMotion& t) { return part(t, t.gc->views.pause.panel); },
     [](PanelMotion& t) { return part(t, t.gc->views.pause.card); }},
    {"rating", [](PanelMotion& t) { return t.ui().rateGamePanel; },
     [](PanelMotion& t) { return t.ui().rateGamePanel->find("Card"); }},
    {"notice", [](PanelMotion& t) { return t.ui().noticationTextPanel; },
     [](PanelMotion& t) { return t.ui().noticationTextPanel; }, false},
};

// Every opening grows the card and fades the dim in, settles at full size, and plays again on the next
// opening; all of it while the game is paused, as the pause panel is.
TEST_F(PanelMotion, EveryPanelPopsInEachTimeItOpensEvenWhileTheGameIsPaused) {
    ui().pause(true);
    for (const Opening& o : kOpenings) {
        SCOPED_TRACE(o.panel);
        GameObject* panel = o.find(*this);
        ASSERT_TRUE(panel);
        GameObject* content = o.content(*this);
        ASSERT_TRUE(content);
        ASSERT_FALSE(panel->activeSelf());
        const float dim = alphaOf(*panel);
        tw.stepSeconds(0.2);
        const float full = widthOnScreen(*content);

        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening + 1));
            panel->setActive(true);
            tw.step();
            EXPECT_LT(widthOnScreen(*content), full * 0.9f);
            if (o.backdrop) {
                EXPECT_LT(alphaOf(*panel), dim * 0.5f);
            }
            tw.stepSeconds(0.8);
            EXPECT_NEAR(widthOnScreen(*content), full, 0.5f);
            if (o.backdrop) {
                EXPECT_FLOAT_EQ(alphaOf(*panel), dim);
            }
            panel->setActive(false);
            tw.step();
        }
    }
    ui().pause(false);
}

// The glow behind the win panel's reward turns in the screen's plane while the panel shows.
TEST_F(PanelMotion, TheRewardGlowTurnsOnTheScreen) {
    GameObject* glow = gc->winPanel->find("Body/Information/Reward/Glow");
    ASSERT_TRUE(glow);
    gc->winPanel->setActive(true);
    tw.stepSeconds(0.5);
    const float before = ui_layout::screenRect(*glow)->rotation;
    tw.stepSeconds(1);
    const float after = ui_layout::screenRect(*glow)->rotation;
    EXPECT_GT(std::fabs(std::remainder(after - before, 360.0f)), 20);
}

// The reward burst of a claimed day plays over the calendar, centred on the day, and goes back to its
// pool by itself.
TEST_F(PanelMotion, TheRewardBurstShowsOverTheCalendarOnTheClaimedDay) {
    gc->dailyPanel->setActive(true);
    tw.stepSeconds(1);
    GameObject* cell = w.get(gc->views.rewards.calendar.days[2].cell);
    gc->setEffect("RewardOpenEffect", cell->position());
    tw.step();
    GameObject* group = gc->effectPool->find("RewardOpenEffect");
    ASSERT_TRUE(group);
    GameObject* burst = group->child(0);
    ASSERT_TRUE(burst->activeSelf());

    const Canvas* over = ui_layout::canvasOf(*burst);
    const Canvas* calendar = ui_layout::canvasOf(*cell);
    ASSERT_TRUE(over && calendar);
    EXPECT_EQ(over->renderMode, RenderMode::ScreenSpace);
    EXPECT_GT(over->sortingOrder, calendar->sortingOrder);
    const Vec2 at = test::centreOf(*burst), target = test::centreOf(*cell);
    EXPECT_NEAR(at.x, target.x, 1);
    EXPECT_NEAR(at.y, target.y, 1);

    tw.stepSeconds(2);
    EXPECT_FALSE(burst->activeSelf());
}

// A floating text rises clear of the point it was shown at, then returns to its pool.
TEST_F(PanelMotion, AFloatingTextRisesOffItsPointAndSwitchesItselfOff) {
    const Vec3 at{-3, 5, 0};
    gc->setEffectText(gc->textEffectPool, "GreenText", "+1", at);
    tw.step();
    GameObject* instance = gc->textEffectPool->find("GreenText")->child(0);
    ASSERT_TRUE(instance->activeSelf());
    GameObject* label = instance->child(0);
    tw.stepSeconds(0.9);
    EXPECT_GT(label->position().y, at.y + 1.2f);
    EXPECT_NEAR(label->position().x, at.x, 1e-3);
    tw.stepSeconds(0.6);
    EXPECT_FALSE(instance->activeSelf());
}

}  // namespace
}  // namespace dd
