/*
 * Runs the gift meter and its offer through the scene's handlers and buttons. A meter video
 * started from the win or lost panel adds ten points, and reaching 100 opens the gift panel with
 * an outfit already revealed; claiming it takes another video, declining takes a tap. The saved
 * meter, the owned outfits and the texts on both result panels are shared state, so the tests
 * check that they change together.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rewards/rewards_scene_fixture.h"

namespace dd {
namespace {

using test::RewardsScene;

// The gift offer through its panel, with the scene's two result panels and their meter blocks.
struct GiftOffer : RewardsScene {
    // Both pointers refer into gc->views, so they are valid only as long as gc is; the constructor
    // sets them once the scene exists.
    const ResultPanelView* win = nullptr;
    const ResultPanelView* lost = nullptr;

    GiftOffer() {
        finishTutorial();
        win = &gc->views.win;
        lost = &gc->views.lost;
    }
    std::string percent(const ResultPanelView* panel) const { return textAt(panel->meterPercent); }
    float fill(const ResultPanelView* panel) const { return imageAt(panel->meterFill)->fillAmount; }
    GameObject* meterButton(const ResultPanelView* panel) const { return part(panel->giftVideo); }

    int meter() { return save().getKey("ProcessGiftAccumulation", 0); }
    GameObject* gift() const { return gc->processGiftPanel; }
    const GiftOfferView& offer() const { return gc->views.rewards.gift; }
    GameObject* claim() const { return part(offer().claim); }
    GameObject* decline() const { return part(offer().decline); }
    // Both halves are needed, the closed part hidden and the reveal part shown; otherwise a state
    // with both visible would pass.
    bool revealed() const {
        return !part(offer().closed)->activeSelf() && part(offer().reveal)->activeSelf();
    }
    const SpriteRef& giftHead() const { return imageAt(offer().head)->sprite; }
    void own(const std::string& list) { save().setKey(list, "CharacterSkinUnlock"); }
    // Stores a full meter and lets setProcessGift open the panel, which skips the meter video.
    void openOffer() {
        save().setKey(100, "ProcessGiftAccumulation");
        gc->setProcessGift();
        ASSERT_TRUE(gift()->activeSelf());
    }
};

TEST_F(GiftOffer, MeterVideosAddTenUpToAHundredAndAFullMeterOpensTheOffer) {
    struct Case {
        const char* name;
        int start;
        bool onWin;
        bool watched;
        int after;
    } cases[] = {
        {"95 on the win panel", 95, true, true, 100},
        {"80 on the lost panel", 80, false, true, 90},
        {"closed early", 95, true, false, 95},
        // A damaged save reads as within 0..100.
        {"stored below 0", -50, false, true, 10},
        {"stored far above 100", std::numeric_limits<int>::max(), true, true, 100},
    };
    own("Normal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene: a case that reaches 100 leaves the gift panel open, which
        // would spoil the next case's check.
        gift()->setActive(false);
        save().setKey(c.start, "ProcessGiftAccumulation");
        const ResultPanelView* panel = c.onWin ? win : lost;
        // A watched video hides its button, so it is shown again before each case; otherwise the
        // check after the video could pass on an old state.
        meterButton(panel)->setActive(true);
        const std::string event = c.onWin ? "A2_WatchRewardWin" : "A2_WatchRewardLost";
        const int logged = events(event);

        watchVideo(c.watched, [&] {
            if (c.onWin)
                gc->watchVideoProcessGiftAccumulationWin(meterButton(panel));
            else
                gc->watchVideoProcessGiftAccumulationLost(meterButton(panel));
        });
        EXPECT_EQ(meter(), c.after);
        EXPECT_EQ(meterButton(panel)->activeSelf(), !c.watched);
        EXPECT_EQ(events(event) - logged, c.watched ? 1 : 0);
        if (c.watched) {
            EXPECT_EQ(percent(panel), std::to_string(c.after) + "%");
            // The fill runs from 0 to 1, so 90 points fill 0.9 of the bar.
            EXPECT_FLOAT_EQ(fill(panel), c.after * 0.01f);
        }
        EXPECT_EQ(gift()->activeSelf(), c.after >= 100);
        if (c.after >= 100) {
            EXPECT_TRUE(revealed());
            EXPECT_EQ(gc->giftMeter().offer().second, "SkinRank1_1");
            EXPECT_EQ(giftHead(), StaticVar::getSpriteById("SkinRank1_1", "Head", false));
            EXPECT_TRUE(claim()->activeSelf() && decline()->activeSelf());
        }
    }
}

TEST_F(GiftOffer, TheGiftIsALockedOutfitByWeight) {
    struct Case {
        const char* owned;
        const char* gift;
    } cases[] = {
        {"Normal", "SkinRank1_1"},
        {"Normal,SkinRank1_2", "SkinRank1_1"},
        {"Normal,SkinRank1_1", "SkinRank1_2"},
        {"Normal,SkinRank1_1,SkinRank1_2,SkinRank2_1,SkinRank2_2,SkinRank2_3,SkinRank3_1,SkinRank3_2,"
         "SkinRank4_1,SkinRank4_2,SkinRank5_1,SkinRank5_2",
         "Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        own(c.owned);
        // Owned outfits are left out of the draw; with the whole list owned the result falls back
        // to Normal, although that is owned too.
        EXPECT_EQ(gc->randomGift(), (std::pair<int, std::string>{0, c.gift}));
    }
}

TEST_F(GiftOffer, ClaimingGrantsAndWearsTheOutfitAndEmptiesTheMeter) {
    own("Normal");
    openOffer();
    tw.stepSeconds(0.6);
    watchVideo(false, [&] { tap(*claim()); });
    // A video closed early costs nothing: the meter stays full and the claim button stays, so the
    // player can try again.
    EXPECT_EQ(meter(), 100);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal");
    EXPECT_TRUE(claim()->activeSelf());

    const int collects = sounds("Collect");
    watchVideo(true, [&] { tap(*claim()); });
    EXPECT_EQ(meter(), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_FALSE(claim()->activeSelf());
    EXPECT_FALSE(decline()->activeSelf());
    EXPECT_EQ(events("A2_WatchReward"), 1);
    EXPECT_EQ(sounds("Collect") - collects, 1);
    // Both panels show the same saved meter, so emptying it must redraw the two of them.
    for (const ResultPanelView* panel : {win, lost}) {
        EXPECT_EQ(percent(panel), "0%");
        EXPECT_FLOAT_EQ(fill(panel), 0);
    }
    tw.reopenStore();  // what a restart would find
    EXPECT_EQ(meter(), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");

    // 2.3 s falls short of the 2.5 s delay and the further 0.3 s passes it, which pins the closing
    // time between 2.3 and 2.6 s.
    tw.stepSeconds(2.3);
    EXPECT_TRUE(gift()->activeSelf());
    tw.stepSeconds(0.3);
    EXPECT_FALSE(gift()->activeSelf()) << "closes 2.5 s after the claim";

    // A second video for the same offer grants nothing more.
    watchVideo(true, [&] { gc->watchVideoEarnProcessGift(); });
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
}

TEST_F(GiftOffer, DecliningEmptiesTheMeterWithoutAGift) {
    own("Normal");
    openOffer();
    tw.stepSeconds(0.6);
    tap(*decline());
    EXPECT_EQ(meter(), 0);
    EXPECT_FALSE(gift()->activeSelf());
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal");
    EXPECT_EQ(percent(win), "0%");
    EXPECT_EQ(percent(lost), "0%");

    // Calls the handler directly, as the decline has closed the panel; a video finishing late must
    // not revive the offer.
    watchVideo(true, [&] { gc->watchVideoEarnProcessGift(); });
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal") << "a declined offer has nothing to claim";
}

}  // namespace
}  // namespace dd
