/*
 * Checks the daily calendar, the gift meter and the gift offer through the public calls of the
 * reward offers. State lives in the room's save: the tests seed keys there, call an offer, step
 * time or play a reward video, and read back gold, keys, panel texts and events. The calendar
 * depends on the last claimed day index together with the date of that claim. The gift depends on
 * the meter, which opens the offer at 100 and goes back to 0 once the gift is taken or declined.
 */
#include "duel/reward_offers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_room_fixture.h"
#include "support/reward_video.h"

namespace dd {
namespace {

// The reward offers driven on their own: the panels, the save and the shop, no match controller.
struct RewardOffersAlone : test::MatchRoomAlone {
    std::vector<int> boosts;
    RewardOffers offers{room, [this] { return &offers; },
                        [this](int bonus, const std::string&) { boosts.push_back(bonus); }};

    const CalendarView& calendar() const { return views.rewards.calendar; }
    const GiftOfferView& gift() const { return views.rewards.gift; }
    // Each day's one mark: 'c' claimable, 'v' claimed, '.' not yet, '?' none or several.
    std::string marks() const {
        std::string out;
        for (const DayView& d : calendar().days) {
            // The three flags add up as 0 or 1, so any sum but 1 means a day shows no mark or
            // several, and the string comparison then fails with a '?' at that day.
            const int n = shown(d.claimable) + shown(d.claimed) + shown(d.notYet);
            out += n != 1 ? '?' : shown(d.claimable) ? 'c' : shown(d.claimed) ? 'v' : '.';
        }
        return out;
    }
    // Days count from 0 here and in the save, while the event names count from 1: claim(0) logs
    // A6_EarnDaily_1. A day outside the calendar throws from at().
    void claim(int d) { offers.earnDailyPanel(part(calendar().days.at(static_cast<std::size_t>(d)).cell)); }
    void finishTutorial() { save.setKey(0, "IsDoneTurtorial"); }
};

TEST_F(RewardOffersAlone, TheCalendarOffersOneDayADateAndPaysItOnce) {
    finishTutorial();
    const int before = gold();
    offers.checkDaily();
    tw.stepSeconds(0.6);
    ASSERT_TRUE(shown(calendar().panel));
    EXPECT_EQ(marks(), "c......");
    EXPECT_EQ(textAt(calendar().note), "Tap today's reward to claim it!");
    EXPECT_FALSE(shown(calendar().close)) << "the close button comes late";
    tw.stepSeconds(5);
    EXPECT_TRUE(shown(calendar().close));

    claim(2);  // not the next day
    EXPECT_EQ(gold(), before);
    // The -1 default stands for a key that was never written, so this shows the refused claim
    // stored no day at all.
    EXPECT_EQ(save.getKey("CountEarnDaily", -1), -1);

    claim(0);
    EXPECT_EQ(gold(), before + 200);
    EXPECT_EQ(save.getKey("CountEarnDaily", -1), 0);
    EXPECT_EQ(stored("DateEarnDaily"), "17:06:2021");
    EXPECT_EQ(events("A6_EarnDaily_1"), 1);
    // The marks are read only after a wait of 1.1 seconds, while the gold and the save were
    // checked right after the claim.
    tw.stepSeconds(1.1);
    EXPECT_EQ(marks(), "v......");
    EXPECT_EQ(textAt(calendar().note), "A new reward every day: come back tomorrow!");
    // Day 0 is already claimed and day 1 is next in order but on the same date, so both refusals
    // are covered.
    claim(0);
    claim(1);
    EXPECT_EQ(gold(), before + 200) << "one claim a date";
    tw.stepSeconds(9);
    EXPECT_FALSE(shown(calendar().panel));

    offers.checkDaily();
    tw.stepSeconds(0.6);
    EXPECT_FALSE(shown(calendar().panel)) << "today's day is claimed";

    // The clock and the date text move together by one day; the stored 17:06:2021 no longer
    // matches, and day 1 opens.
    setDate(test::kJune17At8Utc + test::kDay, "18:06:2021");
    offers.checkDaily();
    tw.stepSeconds(0.6);
    EXPECT_EQ(marks(), "vc.....");
    claim(1);
    // The second day pays 500 on top of the first day's 200.
    EXPECT_EQ(gold(), before + 700);
}

// Through the shop's one grant: owned first, then worn, even when the day's outfit is already owned.
TEST_F(RewardOffersAlone, AnOutfitDayGrantsAndDressesItsOutfitEvenWhenOwned) {
    finishTutorial();
    // Index 2 is the last claimed day, so days 0 to 2 show as claimed and index 3 is next. The
    // stored date is the day before the fixture's 17:06:2021, which lets the calendar open.
    save.setKey(2, "CountEarnDaily");
    save.setKey("16:06:2021", "DateEarnDaily");
    save.setKey("Normal,SkinRank2_3", "CharacterSkinUnlock");
    const int before = gold();
    offers.checkDaily();
    tw.stepSeconds(0.6);
    ASSERT_EQ(marks(), "vvvc...");
    claim(3);
    // The grant appends without looking for a duplicate, so the owned outfit is listed twice. The
    // day pays no gold in its place.
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank2_3,SkinRank2_3");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank2_3");
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(events("A6_EarnDaily_4"), 1);
}

TEST_F(RewardOffersAlone, AMeterVideoFillsTheMeterAndAFullMeterOffersALockedOutfit) {
    const ResultPanelView& win = views.win;
    // Starting at 95 makes the cap visible: the watched video ends at exactly 100, and the closed
    // one must leave 95.
    save.setKey(95, "ProcessGiftAccumulation");
    part(win.giftVideo)->setActive(true);

    test::watchRewardVideo(*this, tw, false, [&] { offers.watchMeterVideo(part(win.giftVideo), true); });
    EXPECT_EQ(save.getKey("ProcessGiftAccumulation", 0), 95) << "a video closed early pays nothing";
    EXPECT_TRUE(shown(win.giftVideo));

    test::watchRewardVideo(*this, tw, true, [&] { offers.watchMeterVideo(part(win.giftVideo), true); });
    EXPECT_EQ(save.getKey("ProcessGiftAccumulation", 0), 100) << "never past full";
    EXPECT_EQ(textAt(win.meterPercent), "100%");
    EXPECT_FLOAT_EQ(imageAt(win.meterFill)->fillAmount, 1.0f);
    EXPECT_FALSE(shown(win.giftVideo));
    EXPECT_EQ(events("A2_WatchRewardWin"), 1);

    ASSERT_TRUE(shown(gift().panel));
    EXPECT_EQ(offers.giftMeter().offer().second, "SkinRank1_1");
    EXPECT_TRUE(imageAt(gift().head)->sprite) << "the drawn outfit's head";
    EXPECT_TRUE(shown(gift().reveal));
    EXPECT_FALSE(shown(gift().closed));
    EXPECT_TRUE(shown(gift().claim));
    EXPECT_TRUE(shown(gift().decline));

    // Taking the gift unlocks and wears the outfit drawn above, then empties the meter on both the
    // win and the lost panel.
    test::watchRewardVideo(*this, tw, true, [&] { offers.watchVideoEarnProcessGift(); });
    EXPECT_EQ(save.getKey("ProcessGiftAccumulation", 0), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_FALSE(shown(gift().claim));
    EXPECT_FALSE(shown(gift().decline));
    EXPECT_EQ(textAt(views.win.meterPercent), "0%");
    EXPECT_EQ(textAt(views.lost.meterPercent), "0%");
    EXPECT_EQ(events("A2_WatchReward"), 1);
}

TEST_F(RewardOffersAlone, ADeclinedGiftEmptiesTheMeterAndALateVideoGrantsNothing) {
    save.setKey(100, "ProcessGiftAccumulation");
    // With 100 already saved, this call opens the gift panel without any video for the meter.
    offers.setProcessGift();
    ASSERT_TRUE(shown(gift().panel));
    offers.lostRewardProcessGift();
    // The video is watched to its end after the decline, yet with no gift left on offer it neither
    // unlocks an outfit nor logs its event.
    test::watchRewardVideo(*this, tw, true, [&] { offers.watchVideoEarnProcessGift(); });
    EXPECT_EQ(save.getKey("ProcessGiftAccumulation", 0), 0);
    EXPECT_EQ(textAt(views.win.meterPercent), "0%");
    EXPECT_EQ(textAt(views.lost.meterPercent), "0%");
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal");
    EXPECT_EQ(stored("CharacterSkinChoose"), "Normal");
    EXPECT_EQ(events("A2_WatchReward"), 0);
}

}  // namespace
}  // namespace dd
