/*
 * Runs the UI controller in a headless world, from camera fitting and gold labels to timers,
 * popups, scene loading and notices. A shared fixture builds the save, level carrier, analytics
 * logger, camera and controller, and sends analytics events and opened pages to recorders that the
 * tests read back. A test hangs the widgets it needs on the controller's public fields and calls
 * the controller directly. Where a delay or tween is involved, it then steps the world by frames
 * or seconds, so time passes only as far as the test lets it.
 */
#include "presentation/ui_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "audio/sound_controller.h"
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/audio/vibrator.h"
#include "platform/headless/test_world.h"
#include "platform/net/url_opener.h"
#include "platform/resources/settings.h"
#include "platform/testing/recording_analytics_sdk.h"
#include "platform/testing/recording_url_opener.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/rate_game.h"
#include "services/analytics_logger.h"

namespace dd {
namespace {

// Member order matters here: the analytics recorder and its override are declared before the
// world, so they are destroyed after it and anything the world still does while going down finds
// them alive.
struct UIControllerTest : ::testing::Test {
    RecordingAnalyticsSdk sdk;
    AnalyticsSdks::Override route{&sdk};
    RecordingUrlOpener browser;
    headless::TestWorld tw;
    World& w = tw.world();
    UIController* ui = nullptr;

    // The controller's object is created last, after the services and the camera. Nothing is
    // stepped here, so a test can fill the controller's fields before the first frame.
    UIControllerTest() {
        UrlOpener::install(&browser);
        w.createObject("SaveGame").addComponent<SaveGame>();
        w.createObject("LevelCarrier").addComponent<LevelCarrier>();
        w.createObject("AnalyticsLogger").addComponent<AnalyticsLogger>();
        w.createObject("Main Camera").addComponent<Camera>();
        ui = &w.createObject("UIController").addComponent<UIController>();
    }
    // The destructor body runs before the members are destroyed, so the global opener stops
    // pointing at the browser recorder while that recorder still exists.
    ~UIControllerTest() override { UrlOpener::install(nullptr); }

    GameObject& panel(const char* name, bool active) {
        GameObject& o = w.createObject(name);
        o.setActive(active);
        return o;
    }

    // A rating dialog with five stars, each lit by one child.
    RateGame& ratingDialog() {
        // The dialog starts closed so that a test can tell when the controller opens it. Nothing
        // is wired to the controller unless a test calls this method.
        GameObject& dialog = panel("RateGamePanel", false);
        RateGame& rate = dialog.addComponent<RateGame>();
        for (int k = 0; k < 5; ++k) {
            GameObject& star = w.createObject("Star" + std::to_string(k), &dialog);
            w.createObject("Lit", &star).setActive(false);
            rate.starButton.push_back(&star.addComponent<Button>());
        }
        rate.acceptButton = &w.createObject("Accept", &dialog).addComponent<Button>();
        ui->rateGamePanel = &dialog;
        ui->rateGameScript = &rate;
        return rate;
    }
    // Reads the first child of each star, which is the "Lit" object made by ratingDialog. It asks
    // for the child's own flag, so the answer does not depend on whether the dialog itself is
    // open.
    std::vector<bool> litStars(const RateGame& rate) const {
        std::vector<bool> lit;
        for (Button* star : rate.starButton) lit.push_back(star->gameObject().child(0)->activeSelf());
        return lit;
    }
};

// The listed camera follows 5.4 times height over width: 5.4 * 2340 / 1080 is 11.7, and 5.4 * 2048
// / 1536 is 7.2. The main camera takes the same value but does not go below 9.6, which is what
// 9:16 gives.
TEST_F(UIControllerTest, OrthographicSizeFitsTheScreenAspect) {
    struct Case {
        int w, h;
        float main, listed, match;
    } cases[] = {
        {1080, 1920, 9.6f, 9.6f, 0},    // 9:16 exactly: the tall branch
        {1080, 2340, 11.7f, 11.7f, 0},  // taller
        {1536, 2048, 9.6f, 7.2f, 1},    // wider: the 9:16 column fills the height; listed cameras keep
        {800, 600, 9.6f, 4.05f, 1},     //   the tall value
    };
    GameObject& extra = w.createObject("Extra Camera");
    Camera& listed = extra.addComponent<Camera>();
    GameObject& canvasObject = w.createObject("Canvas");
    Canvas& canvas = canvasObject.addComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.addComponent<CanvasScaler>();
    ui->cameras = {&listed};
    ui->canvas = {&canvas};
    for (const Case& c : cases) {
        // The argument stays 0.6 in every case, so the differing results can only come from the
        // screen size set here.
        w.input().setScreenSize(c.w, c.h);
        ui->setOrthographicSize(0.6f);
        EXPECT_NEAR(w.mainCamera()->orthographicSize, c.main, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(listed.orthographicSize, c.listed, 1e-3) << c.w << "x" << c.h;
        EXPECT_EQ(scaler.matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
}

// The label sits two levels below the display and beside an icon without text, so the controller
// has to search deeper than direct children. The time scale is set to 0.5 first to show that
// starting the scene puts it back to 1.
TEST_F(UIControllerTest, StartShowsTheGoldInEveryDisplay) {
    GameObject& display = w.createObject("Gold");
    GameObject& holder = w.createObject("Holder", &display);
    w.createObject("Icon", &holder);
    Text& label = w.createObject("Value", &holder).addComponent<Text>();
    ui->goldPos = {&display};
    ui->blackBG = &panel("BlackBG", false);
    w.time().timeScale = 0.5f;
    tw.step();
    EXPECT_EQ(label.text, "200");
    EXPECT_TRUE(ui->blackBG->activeSelf());
    EXPECT_EQ(w.time().timeScale, 1);
    // The new save starts with 200 gold, so adding 1234567 gives 1234767. Taking 2000000 away
    // would go below zero; that change is refused and the label keeps its value.
    SaveGame::instance->changeGold(1234567);  // the save refreshes the displays itself
    EXPECT_EQ(label.text, "1234767");
    EXPECT_FALSE(SaveGame::instance->changeGold(-2000000));
    EXPECT_EQ(label.text, "1234767");
}

TEST_F(UIControllerTest, LevelCarrierWritesTheFrameRateReadout) {
    ui->FPSText = &w.createObject("FPS").addComponent<Text>();
    tw.step(2);
    // The integer part: 1 / (1/60 in single precision) falls just short of 60.
    EXPECT_EQ(ui->FPSText->text, "59");
    // The dash is a marker that no frame rate could produce, so any write during the paused frame
    // would show.
    ui->FPSText->text = "-";
    w.time().timeScale = 0;  // a paused frame has no rate to show
    tw.step();
    EXPECT_EQ(ui->FPSText->text, "-");
}

// The blocker is raised at 0 s and again at 0.25 s, is still up at 0.25 s and is down by 0.5 s.
// Its lifetime is therefore longer than 0.25 s, and a second call that restarted the timer would
// have kept it up past the last check.
TEST_F(UIControllerTest, TouchBlockerExpiresInRealTimeEvenWhilePaused) {
    ui->notRaycast = &panel("NotRaycast", false);
    tw.step();
    ui->pause(true);
    ui->setNotRaycast();
    tw.stepSeconds(0.25);
    ui->setNotRaycast();  // already up: the first call's timer still decides
    EXPECT_TRUE(ui->notRaycast->activeSelf());
    tw.stepSeconds(0.25);
    EXPECT_FALSE(ui->notRaycast->activeSelf());
    EXPECT_EQ(w.time().timeScale, 0);
}

// The switch takes effect between 0.2 s and 0.3 s after the call. One target is destroyed while
// its switch is still pending, so the delayed step must cope with an object that is gone by then.
TEST_F(UIControllerTest, DelayedSwitchesAndCalls) {
    GameObject& on = panel("On", true);
    GameObject& off = panel("Off", false);
    GameObject& gone = panel("Gone", false);
    ui->delaySetActive(&on);  // already on: nothing changes
    ui->delaySetActive(&off);
    ui->delaySetActive(&gone);
    gone.destroy();
    tw.stepSeconds(0.2);
    EXPECT_FALSE(off.activeSelf());
    tw.stepSeconds(0.1);
    EXPECT_TRUE(off.activeSelf());
    EXPECT_TRUE(on.activeSelf());

    int calls = 0;
    ui->delayInvoke([&calls] { ++calls; }, 1.0f);
    w.time().timeScale = 0;  // game time: waits while paused
    tw.stepSeconds(2);
    EXPECT_EQ(calls, 0);
    w.time().timeScale = 1;
    // The two seconds spent paused did not count, so the full second is still to run; the extra
    // 0.02 s covers about one frame of rounding.
    tw.stepSeconds(1.02);
    EXPECT_EQ(calls, 1);
}

// A vibrator whose device call fails with whatever it is given to throw.
struct FailingVibrator : Vibrator {
    // Each case supplies its own throw. The call is counted before the throw, so a failed attempt
    // still shows in the count.
    std::function<void()> fail;
    int calls = 0;
    void vibrate(std::int64_t) override {
        ++calls;
        fail();
    }
};

TEST_F(UIControllerTest, AFailingVibrationNeverReachesTheCallerAndTheButtonFeedbackGoesOn) {
    GameObject& sound = w.createObject("SoundController");
    w.createObject("AudioSources", &sound);
    sound.addComponent<SoundController>();
    ui->notRaycast = &panel("NotRaycast", false);
    tw.step();
    struct Case {
        const char* what;
        std::function<void()> fail;
    } cases[] = {
        {"a standard exception", [] { throw std::runtime_error("motor busy"); }},
        {"any other thrown value", [] { throw 7; }},
    };
    for (const Case& c : cases) {
        auto vibrator = std::make_unique<FailingVibrator>();
        vibrator->fail = c.fail;
        // The reference is taken before ownership passes to Haptics. Moving the pointer does not
        // move the object, so the count stays readable until the next case installs another
        // vibrator.
        FailingVibrator& device = *vibrator;
        w.system<Haptics>().setVibrator(std::move(vibrator));
        // The blocker is switched off again for each case; otherwise the one raised by the
        // previous case would satisfy the last check.
        ui->notRaycast->setActive(false);
        EXPECT_NO_THROW(ui->onVibrate(40)) << c.what;
        EXPECT_NO_THROW(ui->vibrate()) << c.what;
        EXPECT_NO_THROW(ui->buttonMusic()) << c.what;
        // One device call for each of the three methods above, which shows that an earlier failure
        // does not stop later attempts.
        EXPECT_EQ(device.calls, 3) << c.what;
        EXPECT_TRUE(ui->notRaycast->activeSelf()) << c.what;  // the touch blocker still went up
    }
}

// Follows one player through the dialog: it opens at certain levels, a low rating closes it
// without a trace, a high one opens the store page and is remembered. The steps build on each
// other, so their order matters.
TEST_F(UIControllerTest, RatingDialogOpensAtRatingLevelsUntilTheStoreWasVisited) {
    RateGame& rate = ratingDialog();
    struct Case {
        int level;
        bool opens;
    } cases[] = {{4, true}, {8, true}, {9, false}, {100, true}, {101, false}};
    for (const Case& c : cases) {
        // Closed before each level, so an open panel can only come from this check.
        ui->rateGamePanel->setActive(false);
        LevelCarrier::instance->level = c.level;
        ui->checkRateGame();
        EXPECT_EQ(ui->rateGamePanel->activeSelf(), c.opens) << c.level;
    }
    EXPECT_EQ(litStars(rate), std::vector<bool>(5, true));

    // Three stars leave the accept button disabled, but the test calls the handler directly, which
    // must still close the dialog without opening a page.
    rate.RateApplication(3);
    EXPECT_FALSE(rate.acceptButton->interactable);
    EXPECT_EQ(litStars(rate), (std::vector<bool>{true, true, true, false, false}));
    rate.AcceptRating();  // three stars: later, nothing stored
    EXPECT_FALSE(ui->rateGamePanel->activeSelf());
    EXPECT_TRUE(browser.opened().empty());

    // Level 8 opened the dialog above, and opening it here shows that the three-star answer did
    // not silence it.
    LevelCarrier::instance->level = 8;
    ui->checkRateGame();
    rate.RateApplication(4);
    EXPECT_TRUE(rate.acceptButton->interactable);
    rate.AcceptRating();
    ASSERT_EQ(browser.opened().size(), 1u);
    EXPECT_EQ(browser.opened()[0], Settings::of(w).getString("storePage"));
    EXPECT_TRUE(SaveGame::instance->checkKey("IsRateGame"));
    EXPECT_EQ(sdk.events.back(), "C1_OpenRateGame");

    // The level is still 8, so only the key stored by the accepted rating can keep the dialog
    // closed now.
    ui->rateGamePanel->setActive(false);
    ui->checkRateGame();
    EXPECT_FALSE(ui->rateGamePanel->activeSelf());

    // Accepting the rating opened one page; these two calls together add just one more.
    ui->rateGame();
    EXPECT_EQ(sdk.events.back(), "C1_OpenLinkGame");
    ui->rateGame(false);
    EXPECT_EQ(browser.opened().size(), 2u);
}

TEST_F(UIControllerTest, SceneReloadShowsItsProgress) {
    int builds = 0;
    w.scenes().registerScene("Gameplay", [&builds](World&) { ++builds; }, {"Data", "Data/MapText", "Config"});
    GameObject& loadingPanel = panel("Loading", false);
    // The panel must outlive the scene change, because the text and the bar under it are still
    // read after the new scene has been built.
    loadingPanel.dontDestroyOnLoad();
    Text& text = w.createObject("Percent", &loadingPanel).addComponent<Text>();
    Image& bar = w.createObject("Bar", &loadingPanel).addComponent<Image>();

    ui->reset(1);
    tw.stepSeconds(1);
    EXPECT_EQ(builds, 0);

    ui->loadScene("Gameplay", &loadingPanel, &text, &bar);
    EXPECT_EQ(text.text, "0%");
    EXPECT_TRUE(loadingPanel.activeSelf());
    // No scene is built in this time, and the text still reads 0% when the recording below begins.
    tw.stepSeconds(0.75);
    EXPECT_EQ(builds, 0);

    std::vector<std::string> shown;
    // The text is recorded before the build count is tested, so the value shown in the frame that
    // finishes the load is kept. Repeated values are dropped, so the list does not depend on how
    // many frames each one lasts.
    tw.stepUntil([&] {
        if (shown.empty() || shown.back() != text.text) shown.push_back(text.text);
        return builds == 1;
    });
    // One preload folder a frame: 0.3, 0.6 and 0.9 of the way, shown as 33, 67 and 100 percent.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "33%", "67%", "100%"}));
    EXPECT_FLOAT_EQ(bar.fillAmount, 1);
    EXPECT_EQ(UIController::instance, nullptr);  // the reload replaced the scene, the service with it
}

// Opening and closing run as tweens on one panel, and each is given time to finish before the next
// starts, so that two tweens do not drive the same scale.
TEST_F(UIControllerTest, PopupsGrowBackAndClosingsSwitchOff) {
    tw.step();
    GameObject& p = panel("Panel", true);
    ui->popupScale(&p);
    EXPECT_EQ(p.localScale(), (Vec3{0, 0, 0}));
    float peak = 0;
    // The peak is sampled on each frame because the overshoot is gone by the time the scale
    // settles at 1.
    for (int i = 0; i < 30; ++i) {
        tw.step();
        peak = std::max(peak, p.localScale().x);
    }
    EXPECT_GT(peak, 1.01f);  // ease-out-back overshoots
    EXPECT_NEAR(p.localScale().x, 1, 1e-4);

    ui->popupScaleHorizontal(&p);
    EXPECT_EQ(p.localScale(), (Vec3{1, 0, 0}));
    tw.stepSeconds(0.55);

    ui->popupScaleOff(&p);
    tw.stepSeconds(0.45);
    EXPECT_EQ(p.localScale(), (Vec3{0, 0, 1}));
    EXPECT_FALSE(p.activeSelf());

    GameObject& shaken = panel("Shaken", true);
    // The shake starts from a tilted, off-centre pose, so ending at zero instead of at the
    // original pose would be noticed.
    shaken.setLocalEulerAngles({0, 0, 30});
    shaken.setLocalPosition({5, 6, 0});
    ui->ShakeRotation(&shaken);
    tw.step(3);
    EXPECT_EQ(shaken.localPosition().y, 6);
    tw.stepSeconds(0.3);
    EXPECT_EQ(shaken.localPosition(), (Vec3{5, 6, 0}));
    EXPECT_EQ(shaken.localEulerAngles(), (Vec3{0, 0, 30}));

    Scrollbar& bar = w.createObject("Scroll").addComponent<Scrollbar>();
    ui->setScroll0_75f(&bar);
    EXPECT_FLOAT_EQ(bar.value, 0.75f);
}

TEST_F(UIControllerTest, NoticeAndSecondServiceDestroysItself) {
    ui->noticationTextPanel = &panel("Notice", false);
    ui->noticationText = &w.createObject("NoticeText", ui->noticationTextPanel).addComponent<Text>();
    ui->setNoticationText("You not enough 300 gold !!!");
    EXPECT_TRUE(ui->noticationTextPanel->activeSelf());
    EXPECT_EQ(ui->noticationText->text, "You not enough 300 gold !!!");

    // The second controller's object is removed once the world steps, and the first stays the
    // shared instance.
    w.createObject("Second").addComponent<UIController>();
    tw.step();
    EXPECT_EQ(UIController::instance, ui);
    EXPECT_EQ(w.find("Second"), nullptr);
}

// A notice raised by a screen goes when the screen does, however it goes; a notice of no screen, or
// of a screen still open, stays until something hides it.
TEST_F(UIControllerTest, AScreensNoticeClosesWithTheScreen) {
    // Each case opens a fresh screen, raises a notice with or without that screen as its owner,
    // applies one action and checks whether the notice remains.
    const struct {
        const char* what;
        bool ownedByShop;
        std::function<void(GameObject& shop)> then;
        bool stays;
    } cases[] = {
        {"the screen closes as a popup", true, [&](GameObject& shop) { ui->popupScaleOff(&shop); }, false},
        {"the screen is switched off", true, [](GameObject& shop) { shop.setActive(false); }, false},
        {"the screen is destroyed", true, [](GameObject& shop) { shop.destroy(); }, false},
        {"the screen stays open", true, [](GameObject&) {}, true},
        {"another screen closes", true, [&](GameObject&) { ui->popupScaleOff(&panel("Other", true)); }, true},
        {"no screen's notice", false, [&](GameObject& shop) { ui->popupScaleOff(&shop); }, true},
    };
    ui->noticationTextPanel = &panel("Notice", false);
    ui->noticationText = &w.createObject("NoticeText", ui->noticationTextPanel).addComponent<Text>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& shop = panel("SkinPanel", true);
        // Some cases destroy the screen, so its id is kept and the object is looked up again later
        // instead of using the reference.
        const ObjectId shopId = shop.id();
        ui->setNoticationText("You not enough 700 gold !!!", c.ownedByShop ? &shop : nullptr);
        tw.step();
        ASSERT_TRUE(ui->noticationTextPanel->activeSelf());
        c.then(shop);
        tw.step(2);
        EXPECT_EQ(ui->noticationTextPanel->activeSelf(), c.stays);
        // A later notice of no screen is not taken down with the earlier one's screen.
        ui->setNoticationText("Level 3 cannot be played.");
        // Where the earlier screen is still there, it is closed now, while the ownerless notice is
        // showing. A leftover link to that screen would take the new notice down.
        if (GameObject* open = w.get(shopId)) open->setActive(false);
        tw.step();
        EXPECT_TRUE(ui->noticationTextPanel->activeSelf());
        ui->noticationTextPanel->setActive(false);
    }
}

}  // namespace
}  // namespace dd
