/*
 * Runs the whole Gameplay scene in a headless world and drives it by taps, direct calls and
 * stepped frames, reading results from the services' static instances, the scene's objects and
 * recorders put in place of the browser and the analytics. Settings and options go in before the
 * scene loads, because services start while it loads. Game time advances with the steps a test
 * asks for, but the web clock's answer arrives in its own time, so that one is waited for by
 * condition and not by a fixed number of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_controller.h"
#include "config/developer_options.h"
#include "config/level_carrier.h"
#include "config/mode.h"
#include "config/save_game.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/headless/test_world.h"
#include "platform/net/url_opener.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_analytics_sdk.h"
#include "platform/testing/recording_url_opener.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "presentation/ui_controller.h"
#include "scenes/scenes.h"
#include "services/adnetone.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "services/real_time.h"
#include "support/loopback_http_server.h"
#include "support/step_until_done.h"
#include "support/ui_taps.h"
#include "tutorial/tutorial.h"

namespace dd {
namespace {

// The game's own scene, built and started.
void loadGameplay(headless::TestWorld& tw) {
    // Must come before the load, which asks for the scene by name.
    registerGameScenes(tw.world());
    tw.world().scenes().loadScene("Gameplay");
    tw.step(2);  // built at the end of the first frame, started in the second
}

// The real services in the game's own scene assembly, with the time page on a loopback server.
struct ServicesScene : ::testing::Test {
    // Declared before the world, so it is destroyed after it and outlasts any request the world
    // still has running.
    test::LoopbackHttpServer server;
    headless::TestWorld tw;
    // Bound from `tw`, so it has to stay declared below it: members are initialised in declaration
    // order.
    World& w = tw.world();

    ServicesScene() {
        server.route("/stamp", {200, R"(<input type="hidden" name="stamp" value="1623916800">)"});
        Settings::of(w).set("timePage", server.url("/stamp"));
        loadGameplay(tw);
    }

    void tap(const GameObject& o) { test::tap(tw, o); }
};

TEST_F(ServicesScene, EveryServiceStartsWithItsRealImplementation) {
    // Fatal on a null instance, since the lines below dereference several of these.
    ASSERT_TRUE(SaveGame::instance && LevelCarrier::instance && Mode::instance && UIController::instance &&
                SoundController::instance && AdsController::instance && AnalyticsLogger::instance &&
                RealTime::instance && Tutorial::instance);

    // Down from the first gold position to its pill, then to the pill's second child, the number;
    // a new save starts at 200.
    GameObject* value = UIController::instance->goldPos[0]->child(0)->child(1);
    EXPECT_EQ(value->getComponent<Text>()->text, "200");

    // The first hint appears after the first poll; the web clock answers from the loopback page.
    ASSERT_TRUE(test::stepUntilDone(tw, [] { return RealTime::instance->secondsOnline > 0; }));
    EXPECT_EQ(RealTime::instance->secondsOnline, 1623916800);
    // The answer may come before the poll (0.3 s of game time), however fast the frames run.
    tw.stepSeconds(0.35);
    EXPECT_TRUE(w.get(Tutorial::instance->view.hints[0])->activeSelf());

    // The banner is up a little after start.
    tw.stepSeconds(3);
    ASSERT_TRUE(adnetone::instance);
    EXPECT_TRUE(adnetone::instance->check());
}

TEST_F(ServicesScene, SettingsRowsTogglePressByPress) {
    GameObject* panel = UIController::instance->settingPanel;
    tap(*w.find("SettingsButton"));
    tw.stepSeconds(0.6);  // the popup settles and the touch blocker times out
    ASSERT_TRUE(panel->activeInHierarchy());
    // The row swaps two objects, and the one showing is the one to press.
    const SettingsView::Toggle& sound = SoundController::instance->settingsView.rows[0];
    GameObject* off = w.get(sound.off);
    GameObject* on = w.get(sound.on);
    ASSERT_TRUE(off && on);
    ASSERT_TRUE(on->activeSelf());

    tap(*on);
    // The stored value runs opposite to the label: 1 goes with `off` showing, 0 with `on`. A
    // missing key reads as 0 here, the same as sound on.
    EXPECT_EQ(SaveGame::instance->getKey("Sound", 0), 1);
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(on->activeSelf());

    // The first press blocks touches for a moment; without this wait the second tap could be lost.
    tw.stepSeconds(0.6);
    tap(*off);
    EXPECT_EQ(SaveGame::instance->getKey("Sound", 0), 0);
    EXPECT_TRUE(on->activeSelf());
}

TEST_F(ServicesScene, TheRateRowOpensTheStorePageAndLogsIt) {
    RecordingAnalyticsSdk sdk;
    // Declared after `sdk`, so the route is undone before the recorder it points to is destroyed.
    AnalyticsSdks::Override route{&sdk};
    struct Browser : RecordingUrlOpener {
        Browser() { install(this); }
        ~Browser() override { install(nullptr); }
    } browser;
    tap(*w.find("SettingsButton"));
    tw.stepSeconds(0.6);
    GameObject* rate = w.find("RateButton");
    ASSERT_TRUE(rate && rate->isChildOf(*UIController::instance->settingPanel));

    // Needed because the check below compares the whole list, which also proves that one press
    // logs one event.
    sdk.events.clear();  // the opening's own events
    tap(*rate);
    EXPECT_EQ(browser.opened(), std::vector<std::string>{Settings::of(w).getString("storePage")});
    EXPECT_EQ(sdk.events, std::vector<std::string>{"C1_OpenLinkGame"});
    EXPECT_FALSE(SaveGame::instance->checkKey("IsRateGame"))
        << "only the rating dialog keeps it from coming back";
}

TEST(GameScene, TheFrameRateReadoutShowsOnlyInDeveloperRuns) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        headless::TestWorld tw;
        // Keeps the clock's request on this machine; nothing below depends on an answer.
        Settings::of(tw.world()).set("timePage", "http://127.0.0.1:1/");
        tw.world().system<DeveloperOptions>().enabled = developer;
        loadGameplay(tw);
        tw.step(3);
        const Text* readout = UIController::instance->FPSText;
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->gameObject().activeInHierarchy(), developer);
        // An empty text would pass the digits check below, as nothing in it is a non-digit. Both
        // runs are checked, so the text is filled even while the readout is hidden.
        EXPECT_FALSE(readout->text.empty());
        EXPECT_EQ(readout->text.find_first_not_of("0123456789"), std::string::npos) << readout->text;
    }
}

TEST_F(ServicesScene, APausedGameStartsNoMusicButStillPlaysSounds) {
    auto& audio = dynamic_cast<HeadlessAudio&>(w.system<Audio>().backend());
    UIController& ui = *UIController::instance;
    // Counts are compared with these starting values: a menu that began its music once gives 1,
    // still 1 while paused, then 2.
    const int menuMusic = audio.starts("BGMenu");  // the menu's own start of the music
    const int buttons = audio.starts("Button");
    ui.pause(true);
    ui.onMusic(StaticVar::keyMusic::BGMenu);
    ui.onSound(StaticVar::keySound::Button);
    EXPECT_EQ(audio.starts("BGMenu"), menuMusic);
    EXPECT_EQ(audio.starts("Button"), buttons + 1);
    ui.pause(false);
    ui.onMusic(StaticVar::keyMusic::BGMenu);
    EXPECT_EQ(audio.starts("BGMenu"), menuMusic + 1);
}

TEST_F(ServicesScene, ReloadKeepsTheLevelCarrierAndRebuildsTheServices) {
    LevelCarrier* carrier = LevelCarrier::instance;
    // The id is kept, not the pointer, because the reload replaces this object and a new one could
    // reuse its address.
    const ObjectId before = UIController::instance->gameObject().id();
    UIController::instance->reset(0);
    ASSERT_TRUE(tw.stepUntil(
        [&] { return UIController::instance && UIController::instance->gameObject().id() != before; }, 300));
    EXPECT_EQ(LevelCarrier::instance, carrier);
    EXPECT_EQ(w.find("LevelCarrier"), &carrier->gameObject());
    tw.step(2);
    // Finding by name returns a single object and would not reveal a second carrier brought in by
    // the reloaded scene, so the roots are counted.
    int carriers = 0;
    for (GameObject* root : w.roots()) carriers += root->name() == "LevelCarrier";
    EXPECT_EQ(carriers, 1);
}

}  // namespace
}  // namespace dd
