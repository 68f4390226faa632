/*
 * Checks what a won or lost match adds to the gold and the gift meter, and that the result panel's
 * texts say the same. A result is started by a direct call on the controller and runs as a timed
 * routine, so each test steps the world until the way onward appears, then compares the save with
 * the value read beforehand. The menu has to be hidden first, because nothing is shown or paid
 * while it is up. The second group adds the reward video, which brings the payment to three times
 * its size.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "config/save_game.h"
#include "duel_scene_fixture.h"
#include "rewards/rewards_scene_fixture.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

struct Payouts : test::DuelScene {
    SaveGame& save() { return *SaveGame::instance; }
    int gold() { return save().getKey("Gold", 0); }
    // The way onward appears once the gold is counted and paid, so after this the save and the
    // texts are final. It waits for at most 720 steps.
    void finish(const ResultPanelView& panel) {
        ASSERT_TRUE(tw.stepUntil([&] { return part(panel.onward)->activeInHierarchy(); }, 60 * 12));
    }
    void leaveMenu() { gc->menuPanel->setActive(false); }
};

TEST_F(Payouts, AWinPaysAHundredAndTheMeterNeverPassesAHundred) {
    finishTutorial();
    leaveMenu();
    LevelCarrier::instance->level = 6;
    // A win adds about ten to the meter, so from 95 it would pass 100 and has to be cut off there.
    save().setKey(95, "ProcessGiftAccumulation");
    const int before = gold();
    gc->win();
    const ResultPanelView& panel = gc->views.win;
    finish(panel);
    EXPECT_EQ(gold(), before + 100);
    EXPECT_EQ(save().getKey("ProcessGiftAccumulation", 0), 100);
    EXPECT_EQ(textAt(panel.levelNumber), "7");
    EXPECT_EQ(textAt(panel.multiplier), "x1");
    EXPECT_EQ(textAt(panel.coins), "+90");
    EXPECT_EQ(textAt(panel.bonus), "+10");
    // The total is the coins and the bonus together: 90 + 10 = 100, the same sum the save gained.
    EXPECT_EQ(textAt(panel.total), "Total  +100");
    // A full meter opens the gift offer instead of the meter video.
    EXPECT_FALSE(part(panel.giftVideo)->activeSelf());
    EXPECT_TRUE(part(panel.tripleVideo)->activeSelf());
}

TEST_F(Payouts, AStoredMeterOutsideZeroToAHundredReadsWithinIt) {
    finishTutorial();
    leaveMenu();
    const struct {
        // -40 counts as 0, so the win's gain alone leaves 8 to 12. The largest int counts as 100
        // and stays there; adding to it unbounded would overflow.
        int stored;
        int low, high;  // the meter after the win
    } cases[] = {{-40, 8, 12}, {std::numeric_limits<int>::max(), 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        save().setKey(c.stored, "ProcessGiftAccumulation");
        // The second round needs this: while the first win is still held, another win() is
        // ignored.
        gc->match().leaveWin();
        gc->win();
        ASSERT_TRUE(tw.stepUntil([&] { return gc->winPanel->activeSelf(); }, 60 * 2));
        const int after = save().getKey("ProcessGiftAccumulation", 0);
        EXPECT_GE(after, c.low);
        EXPECT_LE(after, c.high);
        EXPECT_EQ(textAt(gc->views.win.meterPercent), std::to_string(after) + "%");
        finish(gc->views.win);
        // Hidden again so that the next round's wait is met by its own panel and not by this one.
        gc->winPanel->setActive(false);
        if (gc->processGiftPanel) gc->processGiftPanel->setActive(false);
    }
}

TEST_F(Payouts, ALossPaysThirtyAndLeavesTheMeter) {
    leaveMenu();
    save().setKey(40, "ProcessGiftAccumulation");
    const int before = gold();
    gc->lostPanelOpen();
    const ResultPanelView& panel = gc->views.lost;
    finish(panel);
    EXPECT_EQ(gold(), before + 30);
    EXPECT_EQ(save().getKey("ProcessGiftAccumulation", 0), 40);
    EXPECT_EQ(textAt(panel.bonus), "+0");
    EXPECT_EQ(textAt(panel.total), "Total  +30");
    EXPECT_EQ(textAt(panel.meterPercent), "40%");
    // At 40% the meter is not full, so its video is offered, unlike after the win that fills it.
    EXPECT_TRUE(part(panel.giftVideo)->activeSelf());
}

// The result routine holds its panel by id: a panel torn down while the gold counts up ends the
// routine there, with nothing more paid or touched.
TEST_F(Payouts, AResultPanelGoneMidCountEndsItsRoutineQuietly) {
    finishTutorial();
    leaveMenu();
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lost");
        // A reference to the controller's own field, so that setting it to null below clears what
        // the controller sees and not just a local copy.
        GameObject*& panel = win ? gc->winPanel : gc->lostPanel;
        const int before = gold();
        if (win)
            gc->win();
        else
            gc->lostPanelOpen();
        ASSERT_TRUE(tw.stepUntil([&] { return panel->activeSelf(); }, 60 * 3));
        tw.stepSeconds(1.1);  // counting
        panel->destroy();
        panel = nullptr;  // as a scene taking the panel down leaves its field
        tw.stepSeconds(8);
        // Equal to the start, because the gold is paid when the count ends and not bit by bit
        // while it runs.
        EXPECT_EQ(gold(), before);
    }
}

TEST_F(Payouts, WithTheMenuShowingNothingIsShownOrPaid) {
    const int before = gold();
    gc->win();
    gc->match().leaveLoss();
    gc->lostPanelOpen();
    // Longer than a result takes to pay, so a late payment would show up in the checks.
    tw.stepSeconds(8);
    EXPECT_EQ(gold(), before);
    EXPECT_FALSE(gc->winPanel->activeSelf());
    EXPECT_FALSE(gc->lostPanel->activeSelf());
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

struct TripleReward : test::RewardsScene {};

TEST_F(TripleReward, PaysOnlyForAVideoWatchedToTheEndAndOnce) {
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    gc->menuPanel->setActive(false);
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lost");
        GameObject* panel = win ? gc->winPanel : gc->lostPanel;
        const ResultPanelView& view = gc->views.result(win);
        if (win)
            gc->win();
        else
            gc->lostPanelOpen();
        GameObject* onward = part(view.onward);
        ASSERT_TRUE(tw.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 12));
        GameObject* triple = part(view.tripleVideo);
        // Read after the normal pay, so the video's share is only the other two thirds: 100 + 200
        // = 300 for a win, 30 + 60 = 90 for a loss.
        const int paid = SaveGame::instance->getKey("Gold", 0);

        // The video is closed early: no gold, and the button stays for another try.
        watchVideo(false, [&] { tap(*triple); });
        // Lets the button's touch block run out, or the next tap would be lost.
        tw.stepSeconds(0.6);
        EXPECT_EQ(SaveGame::instance->getKey("Gold", 0), paid);
        EXPECT_TRUE(triple->activeSelf());

        watchVideo(true, [&] { tap(*triple); });
        tw.stepSeconds(0.6);
        EXPECT_EQ(SaveGame::instance->getKey("Gold", 0), paid + (win ? 200 : 60));
        EXPECT_EQ(textAt(view.total), win ? "Total  +300" : "Total  +90");
        // The button goes once the reward is paid, which keeps it from being paid twice.
        EXPECT_FALSE(triple->activeSelf());
        panel->setActive(false);
    }
}

// The multiplier pill beside the level reads what the total says: as paid, then tripled; a video
// closed early leaves both.
TEST_F(TripleReward, TheMultiplierPillAgreesWithTheTotal) {
    Tutorial::instance->setTutorial(StaticVar::maxTutorialStep);
    gc->menuPanel->setActive(false);
    const struct {
        bool win;
        const char* paid;  // pill, total once counted
        const char* paidTotal;
        const char* tripledTotal;
    } cases[] = {{true, "x1", "Total  +100", "Total  +300"}, {false, "x1", "Total  +30", "Total  +90"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "lost");
        const ResultPanelView& view = gc->views.result(c.win);
        if (c.win)
            gc->win();
        else
            gc->lostPanelOpen();
        ASSERT_TRUE(tw.stepUntil([&] { return part(view.onward)->activeInHierarchy(); }, 60 * 12));
        EXPECT_EQ(textAt(view.multiplier), c.paid);
        EXPECT_EQ(textAt(view.total), c.paidTotal);
        GameObject* triple = part(view.tripleVideo);

        watchVideo(false, [&] { tap(*triple); });
        tw.stepSeconds(0.6);
        // The pill must not change at the tap, only once the video has been seen to its end.
        EXPECT_EQ(textAt(view.multiplier), c.paid);

        watchVideo(true, [&] { tap(*triple); });
        tw.stepSeconds(0.6);
        EXPECT_EQ(textAt(view.total), c.tripledTotal);
        EXPECT_EQ(textAt(view.multiplier), "x3");
        // The loss comes next in the same scene, so the win's panel is put away first.
        part(view.panel)->setActive(false);
    }
}

}  // namespace
}  // namespace dd
