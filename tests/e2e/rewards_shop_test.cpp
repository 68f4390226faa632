#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "characters/character_controller.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/ads/ad_network.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "support/fake_sdks.h"
#include "support/first_match.h"
#include "support/loopback_http_server.h"
#include "support/pointer_drag.h"
#include "support/saved_keys.h"
#include "support/step_until_done.h"
#include "support/time_page.h"
#include "support/ui_taps.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

constexpr long long kNow = test::kJune17At8Utc;  // as the time page tells it

// The game scene as the game builds it over what an earlier run left in the store, with a web clock on
// a loopback time page and scriptable ad networks. Everything the player does goes through the screen.
struct RewardsShop : ::testing::Test, test::FakeSdks, test::SavedKeys {
    test::LoopbackHttpServer server;
    headless::TestWorld tw;
    World& w = tw.world();
    GameplayController* gc = nullptr;
    ShopController* shop = nullptr;

    RewardsShop() { server.route("/time", {200, test::timePageAnswer(kNow)}); }

    void start(const std::function<void(KeyValueStore&)>& earlierRun = {}) {
        if (earlierRun) {
            earlierRun(w.store());
            w.store().flush();
        }
        gc = test::startGameplay(tw, server.url("/time"));
        shop = ShopController::instance;
        ASSERT_TRUE(gc && shop);
        ASSERT_TRUE(test::stepUntilDone(
            tw, [] { return RealTime::instance && RealTime::instance->secondsOnline > 0; }));
        tw.stepSeconds(1.5);  // start-up: music, outfit, the first daily check
    }

    SaveGame& save() { return *SaveGame::instance; }
    int meter() { return save().getKey("ProcessGiftAccumulation", 0); }
    int tutorialStep() { return Tutorial::instance->checkTutorial(""); }

    GameObject& named(const char* name) {
        GameObject* o = w.find(name);
        if (!o) throw std::runtime_error(std::string("no ") + name + " in the scene");
        return *o;
    }
    void tap(const GameObject& o) { test::tap(tw, o); }
    // A tap, then the time a popup and the button feedback's touch block need.
    void tapAndSettle(const GameObject& o) {
        tap(o);
        tw.stepSeconds(0.6);
    }

    // The screen as the shop and the match controller address it.
    GameObject* part(ObjectId id) const { return w.get(id); }
    GameObject* cell(int i) const { return part(shop->view.cells.at(static_cast<std::size_t>(i)).cell); }
    GameObject* rollButton() const { return part(shop->view.roll); }
    std::vector<int> wornCells() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < shop->view.cells.size(); ++i)
            if (part(shop->view.cells[i].worn)->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    const DayView& day(int d) const {
        return gc->views.rewards.calendar.days.at(static_cast<std::size_t>(d));
    }
    GameObject* continueButton() const { return part(gc->views.win.onward); }
    std::string winPercent() const { return part(gc->views.win.meterPercent)->getComponent<Text>()->text; }
    GameObject* giftClaim() const { return part(gc->views.rewards.gift.claim); }
    Image* giftHead() const { return part(gc->views.rewards.gift.head)->getComponent<Image>(); }

    // Play, then the winning stroke of the first level over its three dots.
    void playAndWinTheFirstLevel() {
        tap(named("PlayButton"));
        ASSERT_TRUE(tw.stepUntil([&] { return gc->match().isCreateMap(); }, 60 * 3));
        ASSERT_EQ(gc->board().map()->level, 0);
        tw.stepSeconds(0.5);
        std::vector<Vec2> dots;
        for (int id : {1, 2, 3}) {
            const Vec3 s = gc->mainCam->worldToScreenPoint(gc->blueDotCell(id)->position());
            dots.push_back({s.x, s.y});
        }
        test::dragThrough(tw, dots);
    }

    // Presses a rewarded-video button with a video ready on both networks and watches it to the end.
    void pressAndWatch(const GameObject& button) {
        two.ready = {"rewardedVideo"};
        two.finishWith = AdShowResult::Finished;
        FakeAdObject* video = one.lastAd();
        ASSERT_TRUE(video) << "the ad wrappers have asked for a video";
        video->ready = true;
        const int shows = video->shows;
        tap(button);
        if (video->shows > shows) video->completeVideo();
    }
};

// Every part of a figure that draws (sprite renderers, and interface images named after a body part)
// and has art in the outfit's folder shows that art; a figure without such parts is not dressed.
::testing::AssertionResult dressedIn(const GameObject* figure, std::string_view outfit) {
    if (!figure) return ::testing::AssertionFailure() << "no figure";
    int parts = 0;
    std::vector<std::string> wrong;
    const auto check = [&](const GameObject& part, const SpriteRef& shown) {
        const SpriteRef art = StaticVar::getSpriteById(outfit, part.name(), false);
        if (!art) return;
        ++parts;
        if (shown != art) wrong.push_back(part.name());
    };
    std::vector<SpriteRenderer*> renderers;
    figure->getComponentsInChildren(renderers);
    for (const SpriteRenderer* r : renderers) check(r->gameObject(), r->sprite);
    std::vector<Image*> images;
    figure->getComponentsInChildren(images);
    for (const Image* i : images) check(i->gameObject(), i->sprite);
    if (parts == 0) return ::testing::AssertionFailure() << figure->name() << " shows no part of " << outfit;
    if (!wrong.empty())
        return ::testing::AssertionFailure()
               << figure->name() << " not in " << outfit << " at " << ::testing::PrintToString(wrong);
    return ::testing::AssertionSuccess();
}

// A new player through the tutorial by pointer: the first win pays for the first roll, an owned
// outfit is chosen back, and leaving the shop brings up the calendar the next hint asks for.
TEST_F(RewardsShop, ANewPlayerWinsRollsChoosesAnOutfitAndClaimsTheFirstDay) {
    start();
    playAndWinTheFirstLevel();
    ASSERT_TRUE(tw.stepUntil([&] { return continueButton()->activeInHierarchy(); }, 60 * 15));
    tw.stepSeconds(0.6);
    tapAndSettle(*continueButton());
    ASSERT_TRUE(tw.stepUntil([&] { return named("PlayButton").activeInHierarchy(); }, 60 * 5));
    ASSERT_EQ(gold(), 300) << "200 to start and 100 for the win";
    ASSERT_EQ(tutorialStep(), 6);

    tapAndSettle(*shop->buttonMenu);
    ASSERT_TRUE(shop->skinPanel->activeInHierarchy());
    tap(*rollButton());
    ASSERT_TRUE(shop->isRolling());
    ASSERT_TRUE(tw.stepUntil([&] { return !shop->isRolling(); }, 60 * 10));
    tw.stepSeconds(0.6);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_EQ(wornCells(), std::vector<int>{1});
    EXPECT_TRUE(dressedIn(part(shop->view.preview), "SkinRank1_1"));
    EXPECT_TRUE(dressedIn(part(gc->views.menu.figure), "SkinRank1_1"));
    EXPECT_EQ(tutorialStep(), 9);

    tapAndSettle(*cell(2));  // locked
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    tapAndSettle(*cell(0));
    EXPECT_EQ(stored("CharacterSkinChoose"), "Normal");
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(wornCells(), std::vector<int>{0});
    EXPECT_TRUE(dressedIn(part(shop->view.preview), "Normal"));
    EXPECT_TRUE(dressedIn(part(gc->views.menu.figure), "Normal"));

    tapAndSettle(*part(shop->view.close));
    EXPECT_FALSE(shop->skinPanel->activeSelf());
    ASSERT_EQ(tutorialStep(), 10);
    ASSERT_TRUE(tw.stepUntil([&] { return gc->dailyPanel->activeInHierarchy(); }, 60 * 2))
        << "the hint says: claim your daily reward";
    ASSERT_TRUE(part(day(0).claimable)->activeSelf()) << "day 1 claimable";
    tw.stepSeconds(1);  // the calendar's entrance
    tap(*part(day(0).cell));
    EXPECT_EQ(gold(), 200);
    EXPECT_EQ(save().getKey("CountEarnDaily", 0), 0);
    EXPECT_EQ(stored("DateEarnDaily"), localDateText(kNow).value_or("?"));
    EXPECT_FALSE(gc->dailyPanel->activeSelf()) << "closes at once within the tutorial";
    ASSERT_EQ(tutorialStep(), 11);

    tw.stepSeconds(0.6);
    tap(named("PlayButton"));
    EXPECT_TRUE(save().checkTutorialDone());
    EXPECT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && gc->board().map()->level == 1; }, 60 * 3));
}

// A returning player whose gift meter stands at 95: the next win fills it, the offer shows the gift,
// a watched video grants it, and the next duel is fought in it.
TEST_F(RewardsShop, AWinThatFillsTheGiftMeterOffersAnOutfitThatAVideoGrants) {
    start([](KeyValueStore& store) {
        test::tutorialFinishedBefore(store);
        store.setInt("ProcessGiftAccumulation", 95);
        store.setInt("CountEarnDaily", 0);
        store.setString("DateEarnDaily", localDateText(kNow).value_or(""));  // today's day is taken
    });
    ASSERT_TRUE(save().checkTutorialDone());
    ASSERT_FALSE(gc->dailyPanel->activeSelf());

    playAndWinTheFirstLevel();
    ASSERT_TRUE(tw.stepUntil([&] { return gc->processGiftPanel->activeInHierarchy(); }, 60 * 15));
    EXPECT_EQ(meter(), 100) << "95 and a win's 8..12 stop at 100";
    EXPECT_EQ(winPercent(), "100%");
    EXPECT_EQ(giftHead()->sprite, StaticVar::getSpriteById("SkinRank1_1", "Head", false));

    tw.stepSeconds(1.2);  // the offer settles; the ad wrappers have asked for their videos
    pressAndWatch(*giftClaim());
    EXPECT_EQ(meter(), 0);
    EXPECT_EQ(stored("CharacterSkinUnlock"), "Normal,SkinRank1_1");
    EXPECT_EQ(stored("CharacterSkinChoose"), "SkinRank1_1");
    EXPECT_EQ(winPercent(), "0%");
    ASSERT_TRUE(tw.stepUntil([&] { return !gc->processGiftPanel->activeInHierarchy(); }, 60 * 3));

    ASSERT_TRUE(tw.stepUntil([&] { return continueButton()->activeInHierarchy(); }, 60 * 5));
    tw.stepSeconds(0.6);
    tap(*continueButton());
    ASSERT_TRUE(
        tw.stepUntil([&] { return gc->match().isCreateMap() && gc->board().map()->level == 1; }, 60 * 3));
    ASSERT_TRUE(gc->playerCharacter());
    EXPECT_TRUE(dressedIn(&gc->playerCharacter()->gameObject(), "SkinRank1_1"));
}

}  // namespace
}  // namespace dd
