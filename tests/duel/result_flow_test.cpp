/*
 * Runs the win and loss coroutines of the result flow directly in the room and checks what they
 * leave in gold, save, panel texts and events. Each test starts a routine, steps the world until
 * some part of the panel appears, then reads the results. The flow is built on the same reward
 * offers object the fixture holds, and both work on the room's views and save.
 */
#include "duel/result_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "duel/reward_offers.h"
#include "match_room_fixture.h"
#include "support/reward_video.h"

namespace dd {
namespace {

// The result flow driven on its own, on bare result panels: no match controller, no scene.
struct ResultFlowAlone : test::MatchRoomAlone {
    // The lambda reads the member's address when it is called, so it can be handed over while the
    // member is still being built. Members initialise in declaration order, so offers and hurry
    // have to stay above flow.
    RewardOffers offers{room, [this] { return &offers; }, [](int, const std::string&) {}};
    DuelHurry hurry;
    ResultFlow flow{room, offers, hurry, [this] { return &flow; }};

    void finish(const ResultPanelView& panel) {
        // The onward button marks the end of the routine's payout. A failed ASSERT here leaves
        // this helper but not the calling test.
        ASSERT_TRUE(tw.stepUntil([&] { return shown(panel.onward); }, 60 * 12));
    }
};

TEST_F(ResultFlowAlone, AWinCountsUpThenPaysAndOffersItsVideos) {
    LevelCarrier::instance->level = 6;
    const int before = gold();
    const ResultPanelView& win = views.win;
    room.start(flow.winRoutine());
    ASSERT_TRUE(tw.stepUntil([&] { return shown(win.panel); }, 60 * 3));
    EXPECT_EQ(textAt(win.coins), "+0");
    ASSERT_TRUE(tw.stepUntil([&] { return textAt(win.coins) != "+0"; }, 60 * 3));
    EXPECT_NE(textAt(win.coins), "+90") << "counted up over frames";
    EXPECT_EQ(gold(), before) << "paid after the count";

    finish(win);
    EXPECT_EQ(gold(), before + 100);
    EXPECT_EQ(textAt(win.levelNumber), "7");
    EXPECT_EQ(textAt(win.multiplier), "x1");
    EXPECT_EQ(textAt(win.coins), "+90");
    EXPECT_EQ(textAt(win.bonus), "+10");
    EXPECT_EQ(textAt(win.total), "Total  +100");
    // One win adds between 8 and 12 to an empty meter, so the label is compared with the saved
    // value, not a fixed number.
    const int meter = save.getKey("ProcessGiftAccumulation", 0);
    EXPECT_GE(meter, 8);
    EXPECT_LE(meter, 12);
    EXPECT_EQ(textAt(win.meterPercent), std::to_string(meter) + "%");
    EXPECT_TRUE(shown(win.giftVideo));
    EXPECT_TRUE(shown(win.tripleVideo));
    EXPECT_FALSE(shown(views.rewards.gift.panel));
}

TEST_F(ResultFlowAlone, APanelGoneDuringTheCountPaysNothing) {
    const int before = gold();
    room.start(flow.winRoutine());
    ASSERT_TRUE(
        tw.stepUntil([&] { return shown(views.win.panel) && textAt(views.win.coins) != "+0"; }, 60 * 3));
    // The counter has left "+0" but gold is paid only after the count, so the panel goes away
    // between the two.
    part(views.win.panel)->destroy();
    tw.stepSeconds(5);
    EXPECT_EQ(gold(), before);
}

TEST_F(ResultFlowAlone, ALossPaysThirtyAndItsTripleVideoPaysOnce) {
    save.setKey(40, "ProcessGiftAccumulation");
    const int before = gold();
    const ResultPanelView& lost = views.lost;
    room.start(flow.lostRoutine());
    finish(lost);
    EXPECT_EQ(gold(), before + 30);
    EXPECT_EQ(textAt(lost.multiplier), "x1");
    EXPECT_EQ(textAt(lost.total), "Total  +30");
    EXPECT_EQ(textAt(lost.meterPercent), "40%");
    EXPECT_EQ(save.getKey("ProcessGiftAccumulation", 0), 40);

    // The loss has already paid 30, so the video adds the missing 60: 30 x 3 = 90.
    test::watchRewardVideo(*this, tw, true, [&] { flow.watchVideoX3(part(lost.tripleVideo), false); });
    EXPECT_EQ(gold(), before + 90);
    EXPECT_EQ(textAt(lost.total), "Total  +90");
    EXPECT_EQ(textAt(lost.multiplier), "x3");
    EXPECT_FALSE(shown(lost.tripleVideo));
    EXPECT_EQ(events("A2_WatchX3Lost"), 1);

    // The button is hidden by now, so the call goes straight to the flow to show that the flow
    // itself refuses a second triple.
    test::watchRewardVideo(*this, tw, true, [&] { flow.watchVideoX3(part(lost.tripleVideo), false); });
    EXPECT_EQ(gold(), before + 90) << "one triple a result";
}

}  // namespace
}  // namespace dd
