/*
 * Checks how AdsController passes requests for interstitials, rewarded videos and the banner
 * through the wrappers to two ad networks, and what it does with the outcome. AdsWorld puts the
 * services on one object over scripted fakes: a test sets what each fake has ready, asks for an
 * ad, lets the fake report the end, then reads the fakes' counters, the analytics events and the
 * save. The network is drawn at random for each request, so a test that needs a certain one
 * repeats the request or accepts either. The last test runs the same services on the simulated
 * networks instead.
 */
#include "services/ads_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/mode.h"
#include "config/save_game.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_overlay.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/core/json.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"
#include "services/adnetone.h"
#include "services/adnetonevideo.h"
#include "services/adnettwo.h"
#include "services/analytics_logger.h"
#include "services/reward_notice.h"
#include "support/fake_sdks.h"

namespace dd {
namespace {

using headless::TestWorld;

// The defaults describe a game in which ads are allowed; a test overrides just the field it is
// about. The seed goes to the world, so a run's random draws can be repeated.
struct Options {
    bool adnetone = true;
    bool tutorialDone = true;
    std::uint64_t seed = 1;
};

// The ad service and its wrappers on scriptable networks; the fakes outlive the world.
struct AdsWorld : test::FakeSdks {
    // The fakes are a base class, so they exist before tw is built and are still there when it is
    // torn down.
    explicit AdsWorld(Options o = {}) : tw(worldOptions(o.seed)) {
        GameObject& services = tw.world().createObject("Services");
        services.addComponent<SaveGame>();
        services.addComponent<Mode>();
        services.addComponent<AnalyticsLogger>();
        ads = &services.addComponent<AdsController>();
        if (o.adnetone) services.addComponent<adnetone>();
        services.addComponent<adnetonevideo>();
        services.addComponent<adnettwo>();
        // setKey takes the value first, then the key. The 0 marks the tutorial as done here; it
        // does not mean "not done". SaveGame has to be on the object already, since the call goes
        // through its instance.
        if (o.tutorialDone) SaveGame::instance->setKey(0, "IsDoneTurtorial");
        // The game clock therefore stands at about 1.1 s when a test begins, which is why the
        // cooldown test works out its steps from the world's time.
        tw.stepSeconds(1.1);  // every wrapper has run its init
    }
    // Static because it is called in the initialiser of tw, before the members exist.
    static TestWorld::Options worldOptions(std::uint64_t seed) {
        TestWorld::Options w;
        w.seed = seed;
        return w;
    }

    // Network 1 is counted by requests and network 2 by actual shows. A draw of network 2 is thus
    // counted only if the test has put "interstitial" in its ready set.
    int interstitials() const {
        return one.interstitialRequests +
               static_cast<int>(std::count(two.shows.begin(), two.shows.end(), "interstitial"));
    }
    int rewardDone() const {
        const auto text = SaveGame::instance->getKey("AnalyticsData");
        // No record or an empty one counts as zero videos; an empty text must not reach the
        // parser, because it is not valid JSON.
        if (!text || text->empty()) return 0;
        return Json::parse(*text).value("RewardDone", 0);
    }
    // Relies on the ad that the video wrapper has requested during the constructor's 1.1 s, so it
    // cannot be used before that step.
    FakeAdObject& video1() { return *one.lastAd(); }
    // Asks for videos until the given network shows one (the other has none ready).
    bool showRewardOn(int network, std::function<void()> isDone) {
        // Network 1 is the rarer draw for videos, at 25 %. Missing it 40 times in a row has a
        // chance of 0.75^40, about 1 in 100,000. Each try hands over the callback again, and tries
        // that land on a network with nothing ready send their own missed notices.
        for (int i = 0; i < 40; ++i) {
            const int before = network == 1 ? video1().shows : static_cast<int>(two.shows.size());
            ads->showReward(isDone);
            const int after = network == 1 ? video1().shows : static_cast<int>(two.shows.size());
            if (after > before) return true;
        }
        return false;
    }

    TestWorld tw;
    // Points to a component owned by the world, so it is valid only while the "Services" object
    // lives.
    AdsController* ads = nullptr;
};

// ---------------------------------------------------------------- interstitials

TEST(AdsController, InterstitialsWaitForTheGameTimeCooldown) {
    AdsWorld w;
    w.two.ready = {"interstitial"};
    EXPECT_EQ(AdsController::instance, w.ads);

    for (double t : {0.0, 8.0, 18.0}) {  // within the first 20 s of game time
        // Steps to an absolute game time: from 1.1 s the second pass steps 6.9 s to reach 8, the
        // third 10 s to reach 18. The first pass must not step, because 0 - 1.1 would be negative.
        w.tw.stepSeconds(t > 0 ? t - w.tw.world().time().time : 0);
        w.ads->showInter();
    }
    EXPECT_EQ(w.interstitials(), 0);
    EXPECT_TRUE(w.analytics.events.empty());

    w.tw.stepSeconds(20 - w.tw.world().time().time + 0.05);
    w.ads->showInter();
    EXPECT_EQ(w.interstitials(), 1);
    ASSERT_EQ(w.analytics.events.size(), 1u);
    // Read the flag against its name: true means an ad may be shown, false means the cooldown is
    // running.
    EXPECT_FALSE(w.ads->isCooldownShowAds);

    w.tw.stepSeconds(5);
    w.ads->showInter();
    EXPECT_EQ(w.interstitials(), 1) << "5 s later the gate is still closed";

    // A paused game does not run the cooldown down.
    w.tw.world().time().timeScale = 0;
    w.tw.stepSeconds(30);
    w.ads->showInter();
    EXPECT_EQ(w.interstitials(), 1);
    w.tw.world().time().timeScale = 1;

    // Only unpaused time counts: 5 s before the pause and 15.05 s now make 20.05 s since the first
    // ad, just past the limit.
    w.tw.stepSeconds(15.05);  // 20 s of game time after the first
    w.ads->showInter(0.5f);
    EXPECT_EQ(w.interstitials(), 1) << "the delayed request waits";
    w.tw.stepSeconds(0.55);
    EXPECT_EQ(w.interstitials(), 2);
    EXPECT_EQ(w.analytics.events.size(), 2u);
}

TEST(AdsController, NoInterstitialBeforeTheTutorialIsDone) {
    AdsWorld w({.tutorialDone = false});
    w.two.ready = {"interstitial"};
    // Past the 20 s cooldown, so the unfinished tutorial is the one thing left that can refuse the
    // request.
    w.tw.stepSeconds(21);
    for (int i = 0; i < 50; ++i) w.ads->showInter();
    EXPECT_EQ(w.interstitials(), 0);
    EXPECT_TRUE(w.analytics.events.empty());
    // A refused request does not use up the cooldown.
    EXPECT_TRUE(w.ads->isCooldownShowAds);
}

TEST(AdsController, NetworkOneWithoutItsWrapperLeavesTheGateOpen) {
    AdsWorld w({.adnetone = false});
    w.two.ready = {"interstitial"};
    w.tw.stepSeconds(21);
    int unserved = 0, served = 0;
    for (int i = 0; i < 40; ++i) {
        const auto shows = w.two.shows.size();
        // A copy, not a reference, so the list from before the call can be compared with the one
        // after it.
        const auto events = w.analytics.events;
        w.ads->showInter();
        if (w.two.shows.size() == shows) {
            ++unserved;
            // A draw of network 1 finds no wrapper, so nothing is logged and the gate stays open
            // for an immediate new try.
            EXPECT_TRUE(w.ads->isCooldownShowAds);
            EXPECT_EQ(w.analytics.events, events);
        } else {
            ++served;
            EXPECT_FALSE(w.ads->isCooldownShowAds);
            EXPECT_EQ(w.analytics.events.back(), "D1_ShowInterAdnettwo");
            // Opens the gate by hand, so that the next pass need not wait 20 s of game time.
            w.ads->isCooldownShowAds = true;
        }
    }
    // Both branches must have been taken, or the checks inside the loop would have proved nothing
    // about one of them.
    EXPECT_GT(unserved, 0);
    EXPECT_GT(served, 0);
}

TEST(AdsController, ARequestHandedToANetworkCountsEvenWithNothingToShow) {
    AdsWorld w;
    w.one.interstitialReady = false;  // and network 2 has nothing ready either
    w.tw.stepSeconds(21);
    w.ads->showInter();
    // What closes the gate is that a wrapper took the request, not that an ad appeared. Compare
    // the test above, where the wrapper itself is absent.
    EXPECT_FALSE(w.ads->isCooldownShowAds);
    EXPECT_EQ(w.one.interstitialShows, 0);
    EXPECT_TRUE(w.two.shows.empty());
    ASSERT_EQ(w.analytics.events.size(), 1u);
    EXPECT_TRUE(w.analytics.events[0] == "D1_ShowInterAdnetone" ||
                w.analytics.events[0] == "D1_ShowInterAdnettwo");
}

TEST(AdsController, NetworksArePickedFortySixtyAndTwentyFiveSeventyFive) {
    AdsWorld w({.seed = 42});
    // Network 2 has both kinds ready throughout, so every draw of it leaves a show that can be
    // counted.
    w.two.ready = {"interstitial", "rewardedVideo"};
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        w.ads->isCooldownShowAds = true;
        w.ads->showInter();
    }
    const int interTwo = static_cast<int>(std::count(w.two.shows.begin(), w.two.shows.end(), "interstitial"));
    EXPECT_EQ(interTwo + w.one.interstitialRequests, kDraws);
    // Expects 1200 of 2000 with 100 either way, so 1100 to 1300 pass. The standard deviation is
    // about 22, which leaves the margin wide enough for chance but too narrow for an even split.
    EXPECT_NEAR(interTwo, 0.60 * kDraws, 0.05 * kDraws);
    EXPECT_EQ(std::count(w.analytics.events.begin(), w.analytics.events.end(), "D1_ShowInterAdnettwo"),
              interTwo);
    EXPECT_EQ(std::count(w.analytics.events.begin(), w.analytics.events.end(), "D1_ShowInterAdnetone"),
              w.one.interstitialRequests);

    for (int i = 0; i < kDraws; ++i) {
        // Made ready again before each request, so that no draw of network 1 ends without a show
        // and the two counts add up to 2000.
        w.video1().ready = true;
        w.ads->showReward();
    }
    const int videoTwo =
        static_cast<int>(std::count(w.two.shows.begin(), w.two.shows.end(), "rewardedVideo"));
    EXPECT_EQ(videoTwo + w.video1().shows, kDraws);
    // For videos the centre is 1500, with 1400 to 1600 accepted.
    EXPECT_NEAR(videoTwo, 0.75 * kDraws, 0.05 * kDraws);
}

// ---------------------------------------------------------------- rewarded videos

TEST(AdsController, OnlyAVideoWatchedToTheEndPaysAndIsCountedFirst) {
    enum class End { Finished, Skipped, Failed, OtherPlacementFinished, Completed, Closed };
    struct Case {
        const char* name;
        int network;
        End end;
        bool pays;
    };
    const Case cases[] = {
        {"network 2 finished", 2, End::Finished, true},
        {"network 2 skipped", 2, End::Skipped, false},
        {"network 2 failed", 2, End::Failed, false},
        {"network 2 interstitial finished while a reward is pending", 2, End::OtherPlacementFinished, false},
        {"network 1 completed", 1, End::Completed, true},
        {"network 1 closed early", 1, End::Closed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        if (c.network == 2)
            w.two.ready = {"rewardedVideo"};
        else
            w.video1().ready = true;
        std::vector<int> recordSeenByReward;
        // The callback notes the saved count at the moment it runs. A list of {1} shows two things
        // at once: it ran a single time, and the video had already been counted by then.
        ASSERT_TRUE(w.showRewardOn(c.network, [&] { recordSeenByReward.push_back(w.rewardDone()); }));

        testing::internal::CaptureStderr();
        for (int twice = 0; twice < 2; ++twice) {  // a repeated notice pays no more
            switch (c.end) {
                case End::Finished:
                    w.two.finish("rewardedVideo", AdShowResult::Finished);
                    break;
                case End::Skipped:
                    w.two.finish("rewardedVideo", AdShowResult::Skipped);
                    break;
                case End::Failed:
                    w.two.finish("rewardedVideo", AdShowResult::Failed);
                    break;
                case End::OtherPlacementFinished:
                    // The result belongs to the other placement, so it must not release the reward
                    // that is waiting for the video.
                    w.two.finish("interstitial", AdShowResult::Finished);
                    break;
                case End::Completed:
                    w.video1().completeVideo();
                    break;
                case End::Closed:
                    // unused
                    break;
            }
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w.rewardDone(), c.pays ? 1 : 0);
        EXPECT_EQ(recordSeenByReward, c.pays ? std::vector<int>{1} : std::vector<int>{});
        // The message has to appear for a failed show and stay away in the other cases, a skipped
        // video included.
        EXPECT_EQ(err.find("The ad did not finish due to an error.") != std::string::npos,
                  c.end == End::Failed);
        if (c.network == 1 && c.pays) {
            EXPECT_EQ(w.video1().lastLoadType, AdType::Rewarded);
            // One load comes from start-up and one from this video. The repeated completion must
            // not add a third.
            EXPECT_EQ(w.video1().loads, 2) << "the next video is requested";
        }
    }
}

TEST(AdsController, AVideoThatPaysNothingTellsThePlayerWhy) {
    using Why = RewardVideoMissed::Why;
    enum class End { NothingReady, Finished, Skipped, Failed, ClosedEarly, ClosedWatched };
    struct Case {
        const char* name;
        int network;
        End end;
        // An empty list also means that the video pays, which the last check of the loop uses. A
        // failed show is told as NoneReady, the same reason as having no video, and not as
        // ClosedEarly.
        std::vector<Why> told;  // for every request that missed
    };
    const Case cases[] = {
        {"network 2 has nothing ready", 2, End::NothingReady, {Why::NoneReady}},
        {"network 1 has nothing ready", 1, End::NothingReady, {Why::NoneReady}},
        {"network 2 skipped", 2, End::Skipped, {Why::ClosedEarly}},
        {"network 2 failed", 2, End::Failed, {Why::NoneReady}},
        {"network 1 closed early", 1, End::ClosedEarly, {Why::ClosedEarly}},
        {"network 2 finished", 2, End::Finished, {}},
        {"network 1 watched and closed", 1, End::ClosedWatched, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        std::vector<Why> told;
        auto listening = w.tw.world().system<Notices>().subscribe<RewardVideoMissed>(
            [&](const RewardVideoMissed& n) { told.push_back(n.why); });
        int paid = 0;
        if (c.end == End::NothingReady) {
            // The other network always has a video: only the requests that pick this one miss.
            int missed = 0;
            for (int i = 0; i < 20; ++i) {
                // The ready state is set anew on each pass, so the other network can serve every
                // request it gets and a miss can come only from the network under test.
                w.two.ready =
                    c.network == 1 ? std::set<std::string>{"rewardedVideo"} : std::set<std::string>{};
                w.video1().ready = c.network == 2;
                const std::size_t shows = w.two.shows.size() + static_cast<std::size_t>(w.video1().shows);
                w.ads->showReward([&] { ++paid; });
                // If neither counter moved, the request was missed.
                if (w.two.shows.size() + static_cast<std::size_t>(w.video1().shows) == shows) ++missed;
            }
            ASSERT_GT(missed, 0) << "the draw never picked network " << c.network;
            // One notice for each miss: 3 misses must give NoneReady three times, neither fewer
            // nor more.
            EXPECT_EQ(told, std::vector<Why>(static_cast<std::size_t>(missed), c.told.front()));
            EXPECT_EQ(paid, 0);
            // The checks after the branch expect the outcome of a single video, while this case
            // has made 20 requests and gathered a varying number of notices.
            continue;
        } else {
            if (c.network == 2)
                w.two.ready = {"rewardedVideo"};
            else
                w.video1().ready = true;
            ASSERT_TRUE(w.showRewardOn(c.network, [&] { ++paid; }));
            told.clear();  // the requests that picked the other network, which had nothing ready
            testing::internal::CaptureStderr();
            switch (c.end) {
                case End::Finished:
                    w.two.finish("rewardedVideo", AdShowResult::Finished);
                    break;
                case End::Skipped:
                    w.two.finish("rewardedVideo", AdShowResult::Skipped);
                    break;
                case End::Failed:
                    w.two.finish("rewardedVideo", AdShowResult::Failed);
                    break;
                case End::ClosedWatched:
                    // The completion comes before the close. A close that follows a completed
                    // video must not be told as closed early; the next case sends the close alone.
                    w.video1().completeVideo();
                    w.video1().closeVideo();
                    break;
                case End::ClosedEarly:
                    w.video1().closeVideo();
                    break;
                case End::NothingReady:
                    break;
            }
            testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(paid, c.told.empty() ? 1 : 0);
    }
}

TEST(AdsController, ASkippedVideoLeavesItsRewardPendingUntilTheNextOneFinishes) {
    AdsWorld w;
    w.two.ready = {"rewardedVideo"};
    int first = 0, second = 0;
    ASSERT_TRUE(w.showRewardOn(2, [&] { ++first; }));
    w.two.finish("rewardedVideo", AdShowResult::Skipped);
    ASSERT_TRUE(w.showRewardOn(2, [&] { ++second; }));
    w.two.finish("rewardedVideo", AdShowResult::Finished);
    EXPECT_EQ(first, 0) << "replaced by the newer request";
    EXPECT_EQ(second, 1);
    // Two videos were shown, but the skipped one is not counted.
    EXPECT_EQ(w.rewardDone(), 1);
}

TEST(AdsController, AVideoWithoutACallbackStillCounts) {
    AdsWorld w;
    w.video1().ready = true;
    // Calling an empty std::function throws std::bad_function_call, so the missing callback must
    // not get in the way of the count.
    ASSERT_TRUE(w.showRewardOn(1, {}));
    w.video1().completeVideo();
    EXPECT_EQ(w.rewardDone(), 1);
}

TEST(AdsController, NothingReadyMeansNoVideoNoCountAndNetworkOneLoadsAgain) {
    AdsWorld w;
    ASSERT_EQ(w.video1().loads, 1) << "the first ad was requested at start-up";
    int rewards = 0;
    for (int i = 0; i < 20; ++i) w.ads->showReward([&] { ++rewards; });
    // Both networks now report a finished video although none was shown. Nothing may be paid, so
    // the 20 unserved requests must not have left a reward waiting.
    w.video1().completeVideo();
    w.two.finish("rewardedVideo", AdShowResult::Finished);
    EXPECT_TRUE(w.two.shows.empty());
    EXPECT_EQ(w.video1().shows, 0);
    EXPECT_GT(w.video1().loads, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(w.rewardDone(), 0);
}

TEST(AdsController, AFailingRewardIsSwallowedAndTheVideoStaysCounted) {
    AdsWorld w;
    w.video1().ready = true;
    ASSERT_TRUE(w.showRewardOn(1, [] { throw std::runtime_error("grant failed"); }));
    // The exception must not travel back into the network's own callback, and the failed reward
    // must not undo the count.
    EXPECT_NO_THROW(w.video1().completeVideo());
    EXPECT_EQ(w.rewardDone(), 1);
}

// What another reader of the save file sees: the last commit, not the writes still under way.
std::optional<std::string> committedText(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT text_value FROM kv WHERE key = ?1", -1, &select, nullptr);
        // SQLITE_STATIC makes SQLite use the caller's string without copying it, which holds
        // because key outlives the statement.
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW && sqlite3_column_text(select, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The text belongs to the statement and was copied into value before this. Finalizing must
        // come before closing, since sqlite3_close refuses while a statement is open.
        sqlite3_finalize(select);
    }
    // Runs after a failed open as well, because SQLite usually hands out a handle even then;
    // closing a null one does nothing.
    sqlite3_close(db);
    return value;
}

// The count and the reward are one commit: a crash between two commits would keep a video counted
// whose reward was lost.
TEST(AdsController, AWatchedVideoIsCountedAndPaidInOneCommit) {
    for (int network : {1, 2}) {
        SCOPED_TRACE("network " + std::to_string(network));
        AdsWorld w;
        // Both networks have a video here, so a try that draws the other one shows its video too.
        // Only the network under test is made to finish below.
        w.two.ready = {"rewardedVideo"};
        w.video1().ready = true;
        const std::filesystem::path file = w.tw.dataDir() / "save.db";
        std::optional<std::string> seenDuringReward;
        ASSERT_TRUE(w.showRewardOn(network, [&] {
            // Changes the gold and then looks at the file from outside while the reward is still
            // running, so a count committed ahead of the reward would show up in seenDuringReward.
            SaveGame::instance->changeGold(150);
            seenDuringReward = committedText(file, "AnalyticsData");
        }));
        if (network == 1)
            w.video1().completeVideo();
        else
            w.two.finish("rewardedVideo", AdShowResult::Finished);
        EXPECT_EQ(seenDuringReward, std::optional<std::string>("")) << "the count was committed alone";
        EXPECT_EQ(committedText(file, "AnalyticsData"), std::optional<std::string>(R"({"RewardDone":1})"));
        // The 200 gold of a new save plus the 150 granted in the callback.
        EXPECT_EQ(SaveGame::instance->getKey("Gold", 0), 350);
    }
}

// ---------------------------------------------------------------- banner and start-up

TEST(AdsController, BannerIsShownAtTheBottomAfterStartUpAndHidesSafely) {
    AdsWorld w;
    FakeAdBanner* banner = w.one.lastBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(w.one.banners.size(), 1u);
    EXPECT_EQ(banner->preloads, 1);
    EXPECT_TRUE(banner->isShowing(AdPosition::Bottom));

    banner->throwOnHide = true;
    EXPECT_NO_THROW(w.ads->showBanner(false));
    banner->throwOnHide = false;
    // The hide that threw has to leave the banner marked as showing, or this second call would
    // skip it.
    w.ads->showBanner(false);
    EXPECT_FALSE(banner->showing);
    const int hides = banner->hides;
    w.ads->showBanner(false);
    EXPECT_EQ(banner->hides, hides) << "only a banner showing at the bottom is hidden";
    w.ads->showBannerInvoke();
    EXPECT_TRUE(banner->showing);
}

TEST(AdsController, NetworkTwoIsInitialisedWithTheBuildsGameIdAndLetGoOnDestroy) {
    AdsWorld w;
    EXPECT_EQ(w.two.initializations, std::vector<std::string>{"4126731"});
    ASSERT_EQ(w.two.listeners.size(), 1u);
    EXPECT_EQ(w.two.listeners[0], adnettwo::instance);
    // The services share one object, so this takes the controller with it and w.ads must not be
    // used from here on. The checks follow after a frame, which gives the destruction time to run.
    adnettwo::instance->gameObject().destroy();
    w.tw.step();
    EXPECT_TRUE(w.two.listeners.empty());
    EXPECT_EQ(AdsController::instance, nullptr) << "the whole services object went";
}

TEST(AdsController, ALaterControllerDoesNotReplaceTheFirst) {
    AdsWorld w;
    AdsController& later = w.tw.world().createObject("More").addComponent<AdsController>();
    EXPECT_EQ(AdsController::instance, w.ads);
    // The later controller stays alive beside the first; it just does not take over the instance
    // pointer.
    EXPECT_FALSE(later.gameObject().destroyed());
}

// ---------------------------------------------------------------- on the simulated networks

TEST(AdsController, EndToEndOnTheSimulatedNetworks) {
    TestWorld tw;
    GameObject& services = tw.world().createObject("Services");
    services.addComponent<SaveGame>();
    services.addComponent<Mode>();
    services.addComponent<AnalyticsLogger>();
    AdsController& ads = services.addComponent<AdsController>();
    services.addComponent<adnetone>();
    services.addComponent<adnetonevideo>();
    services.addComponent<adnettwo>();
    tw.stepSeconds(4);  // settings: network 1 loads in 1.5 s, network 2 in 2 s, 90 % fill

    int paid = 0;
    int watched = 0;
    // Two videos have to be seen, the first closed early and the second left to run out. Requests
    // that find nothing loaded use up attempts as well, hence the limit of 20.
    for (int attempt = 0; attempt < 20 && watched < 2; ++attempt) {
        ads.showReward([&] { ++paid; });
        tw.step();
        if (!AdOverlay::fullScreenShowing(tw.world())) {
            // Longer than the slower network's 2 s load time, so either one can have a video by
            // the next attempt.
            tw.stepSeconds(2.5);  // that network had nothing loaded; let it load
            continue;
        }
        if (watched == 0) {
            // Close the first one early: no pay.
            GameObject* overlay = AdOverlay::fullScreen(tw.world());
            AdOverlay::closeButton(tw.world(), overlay->id())->click();
        }
        ASSERT_TRUE(tw.stepUntil([&] { return !AdOverlay::fullScreenShowing(tw.world()); }, 60 * 10));
        tw.step();
        ++watched;
        tw.stepSeconds(2.5);
    }
    ASSERT_EQ(watched, 2);
    // Both videos were given the same paying callback, so a total of 1 means that the one closed
    // early paid nothing.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(SaveGame::instance->getKey("AnalyticsData"), std::optional<std::string>(R"({"RewardDone":1})"));
}

}  // namespace
}  // namespace dd
