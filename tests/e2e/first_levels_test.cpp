#include <gtest/gtest.h>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "duel/duel_scene_fixture.h"
#include "support/pointer_drag.h"
#include "support/ui_taps.h"

namespace dd {
namespace {

// A new player, by pointer alone: Play, the first stroke, the duel, the win panel, Continue, and the
// second level from the menu.
struct FirstLevels : test::DuelScene {
    GameObject& named(const char* name) {
        GameObject* o = w.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void dragThrough(std::initializer_list<int> ids) {
        std::vector<Vec2> points;
        for (int id : ids) points.push_back(screenOf(dot(id)));
        test::dragThrough(tw, points);
    }
};

TEST_F(FirstLevels, PlayTheFirstLevelToTheWinPanelAndStartTheNext) {
    tw.stepSeconds(1.5);  // start-up: menu music, outfit, the daily check finds no web clock
    test::tap(tw, named("PlayButton"));
    ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isCreateMap(); }, 60 * 3));
    ASSERT_EQ(gc->board().map()->level, 0);
    tw.stepSeconds(0.5);

    dragThrough({1, 2, 3});
    GameObject* onward = w.get(gc->views.win.onward);
    ASSERT_TRUE(tw.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 15));
    EXPECT_TRUE(gc->match().isWin());
    EXPECT_EQ(SaveGame::instance->getKey("LevelCampaign", 0), 0);  // not saved before Continue

    tw.stepSeconds(0.6);
    test::tap(tw, *onward);
    tw.stepSeconds(1);
    EXPECT_EQ(SaveGame::instance->getKey("LevelCampaign", 0), 1);
    EXPECT_EQ(LevelCarrier::instance->level, 1);
    // During the tutorial Continue leads back to the menu; Play starts level 2 from there.
    ASSERT_TRUE(tw.stepUntil([&] { return named("PlayButton").activeInHierarchy(); }, 60 * 5));
    tw.stepSeconds(0.6);
    test::tap(tw, named("PlayButton"));
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && gc->board().map()->level == 1; }, 60 * 3));
}

}  // namespace
}  // namespace dd
