#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rewards/rewards_scene_fixture.h"

namespace dd {
namespace {

using test::RewardsScene;

constexpr int kClaimable = 0;
constexpr int kClaimed = 2;
constexpr int kNotYet = 3;

std::vector<int> calendar(int claimed, bool withClaimable) {
    std::vector<int> out;
    for (int d = 0; d < 7; ++d)
        out.push_back(d < claimed ? kClaimed : (d == claimed && withClaimable) ? kClaimable : kNotYet);
    return out;
}

TEST_F(RewardsScene, TheFirstClaimIsTutorialStepTen) {
    goOnline();
    tutorialAtDaily();
    ASSERT_EQ(tutorialStep(), 10);
    const int before = gold();

    gc->checkDaily();
    tw.stepSeconds(0.45);
    EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "opens half a second after the check";
    tw.stepSeconds(0.1);
    ASSERT_TRUE(gc->dailyPanel->activeSelf());
    EXPECT_EQ(marks(), calendar(0, true));
    EXPECT_FALSE(dailyClose()->activeSelf());
    tw.stepSeconds(4.3);
    EXPECT_FALSE(dailyClose()->activeSelf());
    tw.stepSeconds(0.2);
    EXPECT_TRUE(dailyClose()->activeSelf()) << "the close button comes 5 s after the calendar is drawn";

    tap(*day(1));  // not yet
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), -1);

    const int collects = sounds("Collect");
    tap(*day(0));
    EXPECT_EQ(gold(), before + 200);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), 0);
    EXPECT_EQ(stored("DateEarnDaily"), today());
    EXPECT_EQ(events("A6_EarnDaily_1"), 1);
    EXPECT_EQ(sounds("Collect") - collects, 1);
    EXPECT_EQ(tutorialStep(), 11);
    EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "with the tutorial at step 11 the calendar closes at once";

    // The same date: no calendar, and a press on the next day pays nothing.
    gc->checkDaily();
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
    gc->earnDailyPanel(day(1));
    EXPECT_EQ(gold(), before + 200);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), 0);

    // What a restart finds on disk.
    tw.reopenStore();
    EXPECT_EQ(gold(), before + 200);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), 0);
    EXPECT_EQ(stored("DateEarnDaily"), today());
}

TEST_F(RewardsScene, EachLaterDatePaysTheNextDayUntilTheSeventh) {
    struct Day {
        int dateOffset;  // days after the first claim; gaps neither skip nor reset
        int gold;
        const char* outfit;  // worn after the claim, or nullptr
        const char* event;
    };
    const Day days[] = {
        {0, 200, nullptr, "A6_EarnDaily_1"},     {1, 500, nullptr, "A6_EarnDaily_2"},
        {5, 600, nullptr, "A6_EarnDaily_3"},     {6, 0, "SkinRank2_3", "A6_EarnDaily_4"},
        {-30, 500, nullptr, "A6_EarnDaily_5"},   {7, 800, nullptr, "A6_EarnDaily_6"},
        {8, 0, "SkinRank4_2", "A6_EarnDaily_7"},
    };
    goOnline();
    finishTutorial();
    // Day 3's outfit is owned already: the claim grants and dresses it again.
    save().setKey("Normal,SkinRank2_3", "CharacterSkinUnlock");

    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE("day " + std::to_string(d));
        laterDate(days[d].dateOffset);
        const int before = gold();
        const std::string unlock = stored("CharacterSkinUnlock");
        gc->checkDaily();
        tw.stepSeconds(0.6);
        ASSERT_TRUE(gc->dailyPanel->activeSelf());
        EXPECT_EQ(marks(), calendar(d, true));

        tap(*day(d));
        EXPECT_EQ(gold(), before + days[d].gold);
        EXPECT_EQ(save().getKey("CountEarnDaily", 0), d);
        EXPECT_EQ(stored("DateEarnDaily"), today());
        EXPECT_EQ(events(days[d].event), 1);
        if (days[d].outfit) {
            EXPECT_EQ(stored("CharacterSkinUnlock"), unlock + "," + days[d].outfit);
            EXPECT_EQ(stored("CharacterSkinChoose"), days[d].outfit);
        } else {
            EXPECT_EQ(stored("CharacterSkinUnlock"), unlock);
        }
        tap(*day(d));  // a second press the same date
        EXPECT_EQ(gold(), before + days[d].gold);
        EXPECT_EQ(save().getKey("CountEarnDaily", 0), d);

        tw.stepSeconds(1);
        EXPECT_EQ(marks(), calendar(d + 1, false)) << "nothing claimable after the claim";
        EXPECT_TRUE(gc->dailyPanel->activeSelf());
        tw.stepSeconds(9.1);
        EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "closes 10 s after the claim";
    }

    laterDate(20);
    gc->checkDaily();
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "the calendar is over after the seventh claim";
}

TEST_F(RewardsScene, TheCalendarWaitsForTheTutorialAndTheDate) {
    goOnline();
    gc->checkDaily();  // fresh store, tutorial at step 0
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
    EXPECT_EQ(tutorialStep(), 0);

    finishTutorial();
    save().setKey(today(), "DateEarnDaily");
    gc->checkDaily();
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "claimed today already";
}

// Two checks close together (the tutorial's calendar step can be reached from more than one place)
// open the calendar once; once its day is claimed the later check's delayed show does not bring it
// back.
TEST_F(RewardsScene, ACalendarClaimedBeforeASecondCheckShowsStaysClosed) {
    goOnline();
    tutorialAtDaily();
    gc->checkDaily();
    tw.stepSeconds(0.2);
    gc->checkDaily();
    ASSERT_TRUE(tw.stepUntil([&] { return gc->dailyPanel->activeSelf(); }, 60));
    tap(*day(0));
    ASSERT_EQ(save().getKey("CountEarnDaily", 0), 0);
    ASSERT_FALSE(gc->dailyPanel->activeSelf());
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
}

// A stored day count below "none claimed" reads as none claimed, so the calendar still leads to day 0
// (and the tutorial past its step) instead of opening empty on every check; one above the last day
// reads as the calendar done.
TEST_F(RewardsScene, AStoredDayCountOutsideTheCalendarReadsAsItsNearestEnd) {
    goOnline();
    for (const int stored : {-2, -40, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(stored);
        save().setKey(StaticVar::turtorialKey, "Turtorial");
        tutorialAtDaily();
        save().setKey(stored, "CountEarnDaily");
        save().setKey("", "DateEarnDaily");
        const int before = gold();
        gc->checkDaily();
        tw.stepSeconds(0.6);
        ASSERT_TRUE(gc->dailyPanel->activeSelf());
        EXPECT_EQ(marks(), calendar(0, true));
        tap(*day(0));
        EXPECT_EQ(gold(), before + 200);
        EXPECT_EQ(save().getKey("CountEarnDaily", 0), 0);
        EXPECT_EQ(tutorialStep(), 11);
        tw.stepSeconds(10.5);  // the claim's later redraw and close
    }
    // Far above the last day: the calendar is over, and a stray press claims nothing.
    save().setKey(std::numeric_limits<int>::max(), "CountEarnDaily");
    save().setKey("", "DateEarnDaily");
    const int before = gold();
    gc->checkDaily();
    tw.stepSeconds(0.6);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
    gc->earnDailyPanel(day(0));
    EXPECT_EQ(gold(), before);
}

// The calendar's delayed steps hold their objects by id: a calendar taken down before it shows is
// left alone, and nothing is claimed or marked done for it.
TEST_F(RewardsScene, ACalendarTakenDownBeforeItShowsIsLeftAlone) {
    goOnline();
    tutorialAtDaily();
    gc->checkDaily();
    gc->dailyPanel->destroy();
    gc->dailyPanel = nullptr;  // as a scene taking the panel down leaves its field
    tw.stepSeconds(6);         // past the delayed show and the close button's 5 s
    EXPECT_EQ(tutorialStep(), 10);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), -1);
}

struct OfflineRewardsScene : RewardsScene {
    OfflineRewardsScene() : RewardsScene(false) {}
};

TEST_F(OfflineRewardsScene, WithoutAWebClockStepTenIsDoneWithoutTheCalendar) {
    tw.stepSeconds(1);
    ASSERT_EQ(RealTime::instance->secondsOnline, 0);
    tutorialAtDaily();
    gc->checkDaily();
    tw.stepSeconds(1);
    EXPECT_FALSE(gc->dailyPanel->activeSelf());
    EXPECT_EQ(tutorialStep(), 11);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), -1);
}

}  // namespace
}  // namespace dd
