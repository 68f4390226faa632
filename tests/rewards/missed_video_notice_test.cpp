// Every rewarded video the game offers: one that pays nothing says why on the notice panel, and the
// offer stays as it was; the notice goes when the player leaves the screen that asked.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/level_carrier.h"
#include "presentation/ui_controller.h"
#include "rewards/rewards_scene_fixture.h"
#include "services/reward_notice.h"

namespace dd {
namespace {

// One rewarded video offer as a row of data: reach brings its button up and leave walks away from
// it, so a single test body can serve offers that live on quite different screens. Reach may
// return nullptr, or a button that isn't showing, when the screen never came up; the test asserts
// on both.
struct VideoButton {
    const char* name;
    // Brings the button on screen in a scene whose tutorial is done; returns it.
    std::function<GameObject*(test::RewardsScene&)> reach;
    // Leaves the button's screen as the player does.
    std::function<void(test::RewardsScene&)> leave;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it, the struct's raw bytes would be printed instead of the name.
void PrintTo(const VideoButton& b, std::ostream* os) {
    *os << b.name;
}

void tapPart(test::RewardsScene& s, ObjectId id) {
    s.tap(*s.part(id));
}

// Plays out a result panel and hands back one of its two video buttons. The onward button becoming
// active is the sign that the panel has finished opening; if that doesn't happen within the step
// limit of 60 * 12 = 720, nullptr makes the caller's assertion fail.
GameObject* resultButton(test::RewardsScene& s, bool win, bool gift) {
    s.gc->menuPanel->setActive(false);
    win ? s.gc->win() : s.gc->lostPanelOpen();
    const ResultPanelView& view = s.gc->views.result(win);
    GameObject* onward = s.part(view.onward);
    if (!s.tw.stepUntil([&] { return onward->activeInHierarchy(); }, 60 * 12)) return nullptr;
    GameObject* button = s.part(gift ? view.giftVideo : view.tripleVideo);
    button->setActive(true);  // the meter's video shows only on some results
    return button;
}

// Each row becomes a test of its own. The lambdas look up the scene's singletons only when called,
// so building this table before a scene exists is harmless.
const VideoButton kButtons[] = {
    {"triple on the win panel", [](test::RewardsScene& s) { return resultButton(s, true, false); },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.win.onward); }},
    {"triple on the lost panel", [](test::RewardsScene& s) { return resultButton(s, false, false); },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.lost.onward); }},
    {"gift meter on the win panel", [](test::RewardsScene& s) { return resultButton(s, true, true); },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.win.onward); }},
    {"gift meter on the lost panel", [](test::RewardsScene& s) { return resultButton(s, false, true); },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.lost.onward); }},
    {"gift claim",
     [](test::RewardsScene& s) {
         s.save().setKey(100, "ProcessGiftAccumulation");
         s.gc->setProcessGift();
         s.tw.stepSeconds(0.6);
         return s.part(s.gc->views.rewards.gift.claim);
     },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.rewards.gift.decline); }},
    {"damage offer",
     [](test::RewardsScene& s) {
         s.gc->damageOffer().recordDefeat({4, 9, 7});
         s.gc->damageOffer().recordDefeat({4, 9, 8});
         // Matches the first number of both defeats recorded above.
         LevelCarrier::instance->level = 4;
         s.gc->initCreateMap();
         s.tw.stepSeconds(1.7);
         return s.part(s.gc->views.rewards.damage.video);
     },
     [](test::RewardsScene& s) { tapPart(s, s.gc->views.rewards.damage.close); }},
    {"shop gold video",
     [](test::RewardsScene& s) {
         s.tap(*ShopController::instance->buttonMenu);
         s.tw.stepSeconds(0.6);
         return s.part(ShopController::instance->view.video);
     },
     [](test::RewardsScene& s) { tapPart(s, ShopController::instance->view.close); }},
    {"hint",
     [](test::RewardsScene& s) {
         LevelCarrier::instance->level = 2;
         s.gc->play();  // the menu's Play
         GameObject* hint = s.part(s.gc->views.hint.button);
         // The result of the wait isn't checked here: if time runs out, the button comes back
         // inactive and the test's assertion reports it.
         s.tw.stepUntil([&] { return hint->activeInHierarchy(); }, 60 * 5);
         return hint;
     },
     [](test::RewardsScene& s) { s.gc->backMenu(); }},  // the pause panel's Menu
};

// GoogleTest builds a new fixture for each parameter, so offers don't share a save, while both
// passes of the loop below run in the same scene.
struct MissedVideo : test::RewardsScene, ::testing::WithParamInterface<VideoButton> {
    MissedVideo() : RewardsScene(false) {}
};

TEST_P(MissedVideo, SaysWhyAndGivesNothing) {
    finishTutorial();
    tw.stepSeconds(1.2);  // the ad wrappers have asked for their first videos
    GameObject* button = GetParam().reach(*this);
    ASSERT_TRUE(button && button->activeInHierarchy());
    // The baselines are read after reach, which may itself change the save: the gift claim row
    // writes 100 to the meter, and that must count as the starting value.
    const int goldBefore = gold();
    const std::string meterBefore = stored("ProcessGiftAccumulation");
    const std::string outfitsBefore = stored("CharacterSkinUnlock");
    // A copy of the whole list, so an event of whatever name added by a missed video breaks the
    // comparison.
    const std::vector<std::string> eventsBefore = analytics.events;

    // The same button is pressed in both passes, so the second also depends on the offer having
    // survived the first.
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "closed early" : "none ready");
        // Hides the notice left by the first pass, so the text read below has to come from a panel
        // opened by this press.
        UIController::instance->noticationTextPanel->setActive(false);
        if (ready) {
            watchVideo(false, [&] { tap(*button); });
        } else {
            // Both fake networks are emptied, so that neither has a video left to offer when the
            // button is tapped.
            two.ready.clear();
            one.lastAd()->ready = false;
            tap(*button);
        }
        tw.stepSeconds(0.6);
        EXPECT_EQ(notice(), std::string(missedVideoText(ready ? RewardVideoMissed::Why::ClosedEarly
                                                              : RewardVideoMissed::Why::NoneReady)));
        EXPECT_EQ(gold(), goldBefore);
        EXPECT_EQ(stored("ProcessGiftAccumulation"), meterBefore);
        EXPECT_EQ(stored("CharacterSkinUnlock"), outfitsBefore);
        EXPECT_EQ(analytics.events, eventsBefore) << "no reward's event";
        EXPECT_TRUE(button->activeInHierarchy()) << "still on offer";
    }
    // The notice from the closed-early pass is still up at this point, which is what gives the
    // check after leaving something to prove.
    GetParam().leave(*this);
    tw.stepSeconds(1);
    EXPECT_EQ(notice(), "<no notice>") << "the notice outlived its screen";
}

INSTANTIATE_TEST_SUITE_P(EveryRewardedVideo, MissedVideo, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<VideoButton>& info) {
                             std::string name;
                             // Test names may not contain spaces, so only letters and digits are
                             // kept: "gift claim" becomes "giftclaim". Names in the table must
                             // therefore still differ once their spaces are gone. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
}  // namespace dd
