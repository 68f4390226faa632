/*
 * Plays the damage offer inside a full scene, from two recorded defeats to the panel's video and
 * close buttons. Each test first calls openOffer, which leaves the panel open with a bonus of 2
 * and the hero at HP 1. A watched video raises the match's hero, the character object and the
 * label together, while closing the panel changes none of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/character_controller.h"
#include "config/level_carrier.h"
#include "rewards/rewards_scene_fixture.h"
#include "support/floating_texts.h"

namespace dd {
namespace {

using test::RewardsScene;

using test::shownText;
using test::textOf;

struct DamageOffer : RewardsScene {
    // Level 5 after two defeats by 2 and 1: the attempt opens with the offer of 2.
    void openOffer() {
        finishTutorial();
        gc->damageOffer().recordDefeat({4, 9, 7});
        gc->damageOffer().recordDefeat({4, 9, 8});
        // Levels count from 0 here, so 4 is level 5; it must equal the level in the two records,
        // since only a defeat on the same level sets the bonus.
        LevelCarrier::instance->level = 4;
        gc->initCreateMap();
        tw.stepSeconds(1.7);
        // ASSERT macros return from the enclosing function, which is why openOffer has to return
        // void.
        ASSERT_TRUE(gc->rewardDamagePanel->activeSelf());
        ASSERT_EQ(gc->damageOffer().bonus(), 2);
        ASSERT_EQ(gc->match().hero().HP, 1);
        ASSERT_TRUE(gc->playerCharacter());
    }
    const DamageOfferView& offer() const { return gc->views.rewards.damage; }
    std::string heroLabel() const { return textAt(gc->views.status.sides[kHeroSide].level); }
};

TEST_F(DamageOffer, AWatchedVideoAddsTheBonusToThisAttempt) {
    openOffer();
    // Closed early: nothing, and the offer stays.
    watchVideo(false, [&] { tap(*part(offer().video)); });
    tw.stepSeconds(0.6);
    EXPECT_EQ(gc->match().hero().HP, 1);
    EXPECT_TRUE(gc->rewardDamagePanel->activeSelf());
    EXPECT_EQ(events("A2_WatchRewardDamage"), 0);

    const int receives = sounds("Receive");
    const int clicks = sounds("Button");
    watchVideo(true, [&] { tap(*part(offer().video)); });
    EXPECT_EQ(sounds("Button"), clicks) << "a video button, like the others: the video is the feedback";
    EXPECT_EQ(gc->match().hero().HP, 3);
    EXPECT_EQ(gc->playerCharacter()->HP, 3) << "the hero itself is stronger at once, not only its label";
    EXPECT_EQ(heroLabel(), "Lv.3");
    EXPECT_FALSE(gc->rewardDamagePanel->activeSelf());
    EXPECT_EQ(sounds("Receive") - receives, 1);
    EXPECT_EQ(events("A2_WatchRewardDamage"), 1);
    const GameObject* large = shownText(*gc->textEffectPool, "GreenTextLarge");
    const GameObject* plus = shownText(*gc->textEffectPool, "GreenText");
    ASSERT_TRUE(large && plus);
    EXPECT_EQ(textOf(large->child(0))->text, "Reward Bonus");
    EXPECT_EQ(textOf(plus->child(0))->text, "+2");

    // The same offer pays once, and the next attempt starts afresh.
    watchVideo(true, [&] { gc->watchVideoRewardDamage(); });
    // The handler is called directly because the panel holding the button is closed; paying twice
    // would give 1 + 2 + 2 = 5.
    EXPECT_EQ(gc->match().hero().HP, 3);
}

TEST_F(DamageOffer, NoThanksClosesTheOfferWithoutABonus) {
    openOffer();
    tap(*part(offer().close));
    EXPECT_FALSE(gc->rewardDamagePanel->activeSelf());
    EXPECT_EQ(gc->match().hero().HP, 1);
    EXPECT_EQ(heroLabel(), "Lv.1");
}

}  // namespace
}  // namespace dd
