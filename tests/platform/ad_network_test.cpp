/*
 * Runs two simulated ad networks in a headless world and checks what they draw, what they report
 * and when. A test puts fill rate and durations into the world's settings, loads an ad, steps the
 * world past the loading time, shows the ad, and then reads the overlay and the recorded
 * callbacks. Both networks share one full-screen overlay, so a video from one makes the other
 * refuse to show. Time has to be stepped between load and show, and again before the overlay is
 * inspected. The last test swaps the networks for fakes and checks that the swap ends with its
 * scope.
 */
#include "platform/ads/ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/ad_overlay.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/settings.h"
#include "platform/testing/ad_fake_network_one.h"
#include "platform/testing/ad_fake_network_two.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

using headless::TestWorld;

// The networks keep their ID under different keys, so key and value are both parameters. The
// tests' steps are chosen to land just past these durations, such as 0.6 after a load of 0.5 and
// 2.1 after an interstitial of 2, so change them together.
Json networkSettings(double fillRate, const char* idField = "appRegistration", const char* id = "test-app") {
    return Json{{idField, id},
                {"fillRate", fillRate},
                {"loadSeconds", 0.5},
                {"videoSeconds", 3},
                {"interstitialSeconds", 2}};
}

// A world whose simulated networks load in half a second and fill at the given rate.
struct AdWorld {
    // The seed goes in through the options because the world is built before this body runs. The
    // settings are written here, before a test can ask for either network.
    explicit AdWorld(double fillRate = 1, std::uint64_t seed = 1) : tw(options(seed)) {
        Settings::of(world()).set("adNetworkOne", networkSettings(fillRate));
        Settings::of(world()).set("adNetworkTwo", networkSettings(fillRate, "gameId", "1234567"));
    }
    // Static because it runs in the initialiser list, to make the argument from which tw is built.
    static TestWorld::Options options(std::uint64_t seed) {
        TestWorld::Options o;
        o.seed = seed;
        return o;
    }
    World& world() { return tw.world(); }
    AdNetworkOne& one() { return AdNetworks::one(world()); }
    AdNetworkTwo& two() { return AdNetworks::two(world()); }
    // Looked up afresh on each call, since the overlay comes and goes with the ad; null means no
    // full-screen ad is up.
    GameObject* overlay() { return AdOverlay::fullScreen(world()); }
    std::string overlayText(const char* path) {
        GameObject* o = overlay() ? overlay()->find(path) : nullptr;
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : "<none>";
    }
    TestWorld tw;
};

// Records callbacks in the order they arrive. The lambdas capture this, so the object must stay
// where it is for as long as the ad may call back.
struct AdEvents {
    std::vector<std::string> log;
    void attach(AdObject& ad) {
        ad.onLoaded([this] { log.push_back("loaded"); });
        ad.onLoadingFailed([this] { log.push_back("failed"); });
        ad.onShown([this] { log.push_back("shown"); });
        ad.onVideoCompleted([this] { log.push_back("completed"); });
        ad.onClosed([this] { log.push_back("closed"); });
    }
};

// Writes each callback as one line, such as "finished rewardedVideo skipped". Errors are logged
// without their message, so tests depend only on an error having come.
struct TwoListener : AdNetworkTwoListener {
    std::vector<std::string> log;
    void onAdReady(const std::string& p) override { log.push_back("ready " + p); }
    void onAdStarted(const std::string& p) override { log.push_back("started " + p); }
    void onAdError(const std::string&) override { log.push_back("error"); }
    void onAdFinished(const std::string& p, AdShowResult r) override {
        log.push_back("finished " + p + " " + toString(r));
    }
    // Matches a whole entry, not part of one, and says nothing about order or repeats.
    bool saw(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// ---------------------------------------------------------------- network 1

enum class Ending { Countdown, CloseButton, TapOnClose, TapBesideClose };

TEST(SimulatedAdNetworkOne, RewardedVideoIsShownAndOnlyAWatchedOneCompletes) {
    struct Case {
        Ending ending;
        bool completes;
    };
    // Two endings close the video early and two let it run out. A tap beside the button must count
    // as watching on.
    for (const Case c : {Case{Ending::Countdown, true}, Case{Ending::CloseButton, false},
                         Case{Ending::TapOnClose, false}, Case{Ending::TapBesideClose, true}}) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        AdWorld w;
        auto ad = w.one().createAd();
        AdEvents events;
        events.attach(*ad);
        ad->load(AdType::Rewarded);
        w.tw.step();
        EXPECT_FALSE(ad->isReady()) << "a load takes its time";
        w.tw.stepSeconds(0.5);
        ASSERT_TRUE(ad->isReady());

        ad->show();
        w.tw.step();
        ASSERT_NE(w.overlay(), nullptr);
        EXPECT_EQ(w.overlayText("Card/Title"), "Ad \u00b7 network 1");
        EXPECT_EQ(w.overlayText("Card/Countdown"), "Reward in 3");
        EXPECT_FALSE(ad->isReady());
        Button* close = AdOverlay::closeButton(w.world(), w.overlay()->id());
        ASSERT_NE(close, nullptr);

        // One second into a three-second video, so the endings below come well before the reward
        // is due.
        w.tw.stepSeconds(1);
        switch (c.ending) {
            case Ending::Countdown:
                break;
            case Ending::CloseButton:
                // Calls the button directly, whereas the tap cases go through pointer input and so
                // also test what lies under the pointer.
                close->click();
                break;
            case Ending::TapOnClose:
            case Ending::TapBesideClose: {
                Vec2 at = AdOverlay::screenCenter(w.world(), close->gameObject());
                // Screen y grows upward, so this lands 300 below the button's centre.
                if (c.ending == Ending::TapBesideClose) at.y -= 300;
                w.tw.pointerDown(at);
                // The step between down and up lets the world handle the press before the release
                // arrives.
                w.tw.step();
                w.tw.pointerUp(at);
                break;
            }
        }
        // Brings the total to just over 3.2 seconds, past the full video. A video closed early
        // thus gets the time in which a wrong, late completion would show up in the log.
        w.tw.stepSeconds(2.2);
        EXPECT_EQ(w.overlay(), nullptr);
        // Watched or not, the ad says when it leaves the screen, after any completion.
        const std::vector<std::string> watched{"loaded", "shown", "completed", "closed"};
        const std::vector<std::string> closed{"loaded", "shown", "closed"};
        // Comparing the whole log also catches wrong order, repeats and extra events.
        EXPECT_EQ(events.log, c.completes ? watched : closed);
    }
}

TEST(SimulatedAdNetworkOne, FillFollowsTheSettings) {
    struct Case {
        double fillRate;
        const char* registration;
        bool fills;
    };
    for (const Case c : {Case{1, "test-app", true}, Case{0, "test-app", false}, Case{1, "", false}}) {
        SCOPED_TRACE(c.registration);
        // A bare world, because AdWorld always uses the default registration and this test varies
        // it.
        TestWorld tw;
        Settings::of(tw.world())
            .set("adNetworkOne", networkSettings(c.fillRate, "appRegistration", c.registration));
        auto ad = AdNetworks::one(tw.world()).createAd();
        AdEvents events;
        events.attach(*ad);
        ad->load(AdType::Rewarded);
        tw.stepSeconds(1);
        EXPECT_EQ(ad->isReady(), c.fills);
        // One load must give exactly one event, either loaded or failed.
        EXPECT_EQ(events.log, std::vector<std::string>{c.fills ? "loaded" : "failed"});
    }
}

TEST(SimulatedAdNetworkOne, SameSeedSameFills) {
    // Makes 24 loads at a fill rate of one half and returns a digit for each: '1' for a fill, '0'
    // for none. Each call builds its own world, so equal strings can come only from the seed.
    const auto outcomes = [](std::uint64_t seed) {
        AdWorld w(0.5, seed);
        auto ad = w.one().createAd();
        std::string seen;
        ad->onLoaded([&] { seen += '1'; });
        ad->onLoadingFailed([&] { seen += '0'; });
        for (int i = 0; i < 24; ++i) {
            ad->load(AdType::Rewarded);
            w.tw.stepSeconds(0.6);
            if (ad->isReady()) {  // consume it so the next load draws again
                ad->show();
                w.tw.step();
                // An ad left open would still cover the screen when the next one is due, so it is
                // closed straight away.
                AdOverlay::closeButton(w.world(), w.overlay()->id())->click();
                w.tw.step();
            }
        }
        return seen;
    };
    const std::string a = outcomes(7);
    EXPECT_EQ(a, outcomes(7));
    // Without both digits in the string, a network that ignored the fill rate would pass the
    // comparison above.
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
}

TEST(SimulatedAdNetworkOne, InterstitialClosesItselfAndReloads) {
    AdWorld w;
    // With nothing loaded, the first call only starts a load and hands back the ad, which the test
    // keeps to watch its state.
    auto first = w.one().showInterstitial(AdType::Automatic);
    w.tw.step();
    EXPECT_EQ(w.overlay(), nullptr) << "nothing loaded yet";
    w.tw.stepSeconds(0.6);
    ASSERT_TRUE(first->isReady());

    // The second call finds the ad loaded and shows it.
    w.one().showInterstitial(AdType::Automatic);
    w.tw.step();
    ASSERT_NE(w.overlay(), nullptr);
    EXPECT_EQ(AdOverlay::closeButton(w.world(), w.overlay()->id()), nullptr);
    EXPECT_EQ(w.overlayText("Card/Countdown"), "Closes in 2");
    w.tw.stepSeconds(2.1);
    EXPECT_EQ(w.overlay(), nullptr);
    // No load is requested here: the interstitial fetches its successor after closing, and the
    // same ad object becomes ready again.
    w.tw.stepSeconds(0.6);
    EXPECT_TRUE(first->isReady());
}

TEST(SimulatedAdNetworkOne, BannerStripAtTheBottomWhileShown) {
    AdWorld w;
    auto banner = w.one().createBanner();
    // Searches the world's roots each time and skips destroyed ones, so a banner already on its
    // way out doesn't count as showing.
    const auto strip = [&]() -> GameObject* {
        for (GameObject* root : w.world().roots())
            if (root->name() == AdOverlay::kBannerName && !root->destroyed()) return root->find("Strip");
        return nullptr;
    };
    banner->preload();
    w.tw.stepSeconds(0.6);
    EXPECT_EQ(strip(), nullptr) << "preloaded, not shown";

    banner->show(AdPosition::Bottom);
    EXPECT_TRUE(banner->isShowing(AdPosition::Bottom));
    EXPECT_FALSE(banner->isShowing(AdPosition::Top));
    w.tw.step();
    ASSERT_NE(strip(), nullptr);
    // Screen y starts at the bottom, so the strip's centre must be in the lowest tenth.
    EXPECT_LT(AdOverlay::screenCenter(w.world(), *strip()).y, w.world().input().screenHeight() * 0.1f);
    EXPECT_FALSE(AdOverlay::fullScreenShowing(w.world())) << "a banner does not cover the game";

    banner->hide();
    w.tw.step(2);
    EXPECT_EQ(strip(), nullptr);
    // Showing again without another preload checks that hide leaves the banner usable.
    banner->show(AdPosition::Bottom);
    w.tw.step();
    ASSERT_NE(strip(), nullptr);
    banner.reset();  // the owner let go of it
    w.tw.step(2);
    EXPECT_EQ(strip(), nullptr);
}

TEST(SimulatedAdNetworkOne, OverlayTakesTheTouchesMeantForTheGame) {
    AdWorld w;
    // A game button over the whole screen, on an ordinary canvas.
    GameObject& canvas = w.world().createObject("GameCanvas");
    canvas.addComponent<Canvas>().sortingOrder = 100;
    canvas.addComponent<CanvasScaler>();
    canvas.addComponent<RectTransform>().size = {1080, 1920};
    GameObject& play = w.world().createObject("Play", &canvas);
    play.addComponent<RectTransform>().size = {1080, 1920};
    play.addComponent<Image>();
    int presses = 0;
    play.addComponent<Button>().addListener([&] { ++presses; });
    const auto tap = [&] {
        w.tw.pointerDown({540, 300});
        w.tw.step();
        w.tw.pointerUp({540, 300});
        w.tw.step();
    };

    auto ad = w.one().createAd();
    ad->load(AdType::Rewarded);
    w.tw.stepSeconds(0.6);
    ad->show();
    w.tw.step();
    ASSERT_TRUE(AdOverlay::fullScreenShowing(w.world()));
    EXPECT_TRUE(w.overlay()->persistent()) << "a scene load does not take the ad away";
    // The tap hits the spot where the game button lies, so a press that got through the overlay
    // would be counted.
    tap();
    EXPECT_EQ(presses, 0);
    w.tw.stepSeconds(3);
    ASSERT_FALSE(AdOverlay::fullScreenShowing(w.world()));
    // The same tap now reaches the button, which proves that the earlier zero was the overlay's
    // doing and not a badly placed tap.
    tap();
    EXPECT_EQ(presses, 1);
}

// ---------------------------------------------------------------- network 2

TEST(SimulatedAdNetworkTwo, PlacementsLoadOnlyWithAValidGameId) {
    // The valid ID has seven digits. The others include one digit too few, one too many, and a
    // letter among seven characters.
    for (const char* id : {"1234567", "123456", "12345678", "12a4567", ""}) {
        SCOPED_TRACE(id);
        const bool valid = std::string(id) == "1234567";
        AdWorld w;
        TwoListener listener;
        w.two().addListener(&listener);
        w.two().initialize(id);
        w.tw.stepSeconds(0.6);
        EXPECT_EQ(w.two().isInitialized(), valid);
        // Without a name the question is about the default placement, which the refused show
        // further down reports as "interstitial".
        EXPECT_EQ(w.two().isReady(), valid);
        EXPECT_EQ(w.two().isReady("rewardedVideo"), valid);
        EXPECT_EQ(listener.saw("ready rewardedVideo"), valid);
        EXPECT_EQ(listener.saw("error"), !valid);
        // The listener is declared after the world and so is destroyed first; it is taken off the
        // network before that.
        w.two().removeListener(&listener);
    }
}

TEST(SimulatedAdNetworkTwo, RewardedVideoFinishesOrIsSkipped) {
    for (const bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly);
        AdWorld w;
        TwoListener listener;
        w.two().addListener(&listener);
        w.two().initialize("1234567");
        w.tw.stepSeconds(0.6);
        ASSERT_TRUE(w.two().isReady("rewardedVideo"));

        w.two().show("rewardedVideo");
        // Showing uses up the loaded ad at once, before the world takes another step.
        EXPECT_FALSE(w.two().isReady("rewardedVideo"));
        w.tw.step();
        ASSERT_NE(w.overlay(), nullptr);
        EXPECT_EQ(w.overlayText("Card/Title"), "Ad \u00b7 network 2");
        EXPECT_TRUE(listener.saw("started rewardedVideo"));
        w.tw.stepSeconds(1);
        if (closeEarly) AdOverlay::closeButton(w.world(), w.overlay()->id())->click();
        // Lets the click take effect, so a skip is reported now and not only when the video would
        // have ended.
        w.tw.step();
        EXPECT_EQ(listener.saw("finished rewardedVideo skipped"), closeEarly);
        w.tw.stepSeconds(2.2);
        EXPECT_EQ(w.overlay(), nullptr);
        EXPECT_EQ(listener.saw("finished rewardedVideo finished"), !closeEarly);
        w.tw.stepSeconds(0.6);
        EXPECT_TRUE(w.two().isReady("rewardedVideo")) << "the next one loads on its own";
        w.two().removeListener(&listener);
    }
}

TEST(SimulatedAdNetworkTwo, RefusedShowsFinishAsFailed) {
    AdWorld w;
    TwoListener listener;
    w.two().addListener(&listener);
    w.two().show("rewardedVideo");  // not initialised
    w.tw.step();
    EXPECT_TRUE(listener.saw("finished rewardedVideo failed"));

    w.two().initialize("1234567");
    auto ad = w.one().createAd();
    ad->load(AdType::Rewarded);
    // Long enough for both networks to load, so the refusal below comes from the occupied screen
    // and not from a missing ad.
    w.tw.stepSeconds(0.6);
    ad->show();
    w.tw.step();
    ASSERT_NE(w.overlay(), nullptr);
    w.two().show();  // network 1's video is on screen
    w.tw.step();
    EXPECT_TRUE(listener.saw("finished interstitial failed"));
    EXPECT_FALSE(listener.saw("started interstitial"));
    w.two().removeListener(&listener);
}

TEST(SimulatedAdNetworkTwo, InterstitialHasNoCloseButtonAndFinishes) {
    AdWorld w;
    TwoListener listener;
    w.two().addListener(&listener);
    w.two().initialize("1234567");
    w.tw.stepSeconds(0.6);
    w.two().show();
    w.tw.step();
    ASSERT_NE(w.overlay(), nullptr);
    EXPECT_EQ(AdOverlay::closeButton(w.world(), w.overlay()->id()), nullptr);
    // With no close button, the two-second countdown is the only way out, and it counts as
    // finished, not skipped.
    w.tw.stepSeconds(2.1);
    EXPECT_EQ(w.overlay(), nullptr);
    EXPECT_TRUE(listener.saw("finished interstitial finished"));
    w.two().removeListener(&listener);
}

TEST(AdNetworks, OverrideRoutesLookupsUntilItEnds) {
    TestWorld tw;
    FakeAdNetworkOne fakeOne;
    FakeAdNetworkTwo fakeTwo;
    {
        // Lookups go to the fakes for as long as this object lives. The fakes are declared before
        // it, so they outlive the routing.
        AdNetworks::Override route(&fakeOne, &fakeTwo);
        EXPECT_EQ(&AdNetworks::one(tw.world()), &fakeOne);
        EXPECT_EQ(&AdNetworks::two(tw.world()), &fakeTwo);
        {
            // A null leaves the lookup as it was, so the nested override still finds the outer
            // fake.
            AdNetworks::Override onlyTwo(nullptr, nullptr);
            EXPECT_EQ(&AdNetworks::one(tw.world()), &fakeOne);
        }
    }
    // With both overrides gone, lookups no longer reach the fakes.
    EXPECT_NE(&AdNetworks::one(tw.world()), &fakeOne);
    EXPECT_NE(&AdNetworks::two(tw.world()), &fakeTwo);
}

}  // namespace
}  // namespace dd
