#include "presentation/ui_controller.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

#include "audio/sound_controller.h"
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/net/url_opener.h"
#include "platform/resources/settings.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"
#include "presentation/rate_game.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "services/reward_notice.h"

namespace dd {

namespace {
// A notice's screen still shows: neither destroyed nor switched off, itself or above.
bool onScreen(const GameObject* screen) {
    return screen && !screen->destroyed() && screen->activeInHierarchy();
}
}  // namespace

void UIController::awake() {
    if (!claimInstance(instance, this)) {
        gameObject().destroy();
        return;
    }
    // The save, the level carrier, the sound and the ad service sit below the interface and reach it by
    // notice.
    Notices& notices = world().system<Notices>();
    notices.subscribe<GoldChanged>(*this, [this](const GoldChanged&) { setGold(); });
    notices.subscribe<FrameRateMeasured>(*this, [this](const FrameRateMeasured& n) {
        if (FPSText) FPSText->text = std::to_string(n.framesPerSecond);
    });
    notices.subscribe<SettingPanelWanted>(*this,
                                          [this](SettingPanelWanted& q) { q.settingPanel = settingPanel; });
    notices.subscribe<RewardVideoMissed>(*this, [this](const RewardVideoMissed& n) {
        const GameObject* screen = world().get(n.screen);
        // A screen that closed while its video ran leaves nothing on screen for the notice to speak of.
        if (n.screen.valid() && !onScreen(screen)) return;
        setNoticationText(std::string(missedVideoText(n.why)), screen);
    });
    notices.subscribe<ScreenResized>(*this, [this](const ScreenResized&) {
        if (!orthographicSize_) return;
        fitScreen();
        world().system<Notices>().publish(ScreenLaidOut{});
    });
}

void UIController::onDestroy() {
    releaseInstance(instance, this);
}

void UIController::start() {
    // The scale belongs to the world, not to this object, so a pause still in force is lifted
    // here.
    world().time().timeScale = 1;
    easeTypeOff = EaseType::easeOutQuint;
    if (blackBG) blackBG->setActive(true);
    setGold();
    if (SoundController::instance) SoundController::instance->loadSettingPanel();
    tellSetAsideSave();
}

// ---------------------------------------------------------------- screen, gold and notices

void UIController::setOrthographicSize(float size) {
    orthographicSize_ = size;
    fitScreen();
}

void UIController::fitScreen() {
    const float size = orthographicSize_.value_or(0);
    // The game's area of the window: all of it, or less the strip a banner needs (ScreenLayout).
    const Vec2 area = world().system<ScreenLayout>().contentArea().size;
    const float W = area.x;
    const float H = area.y;
    const float tall = H / W * size * 9;
    const bool portrait = H / (W / 9) >= 16;
    // On a wider screen the design's 9:16 column fills the height, like the height-matched interface
    // over it; growing the size with the width (W / H x 16 x 16 / 9) would shrink the world out of
    // step with the interface, to less than half the height on a landscape window.
    if (Camera* main = world().mainCamera()) main->orthographicSize = portrait ? tall : size * 16;
    // Listed cameras take the tall-screen value in both cases.
    for (Camera* c : cameras)
        if (c) c->orthographicSize = tall;
    for (Canvas* c : canvas)
        if (auto* scaler = c ? c->getComponent<CanvasScaler>() : nullptr)
            scaler->matchWidthOrHeight = portrait ? 0 : 1;
}

void UIController::setGold() {
    if (!SaveGame::instance) return;
    const std::string gold = std::to_string(SaveGame::instance->getKey("Gold", 0));
    // The number sits at a fixed place in a display: its first child's second child. Reordering
    // those children in the scene leaves that display without updates.
    for (GameObject* display : goldPos) {
        GameObject* holder = display ? display->child(0) : nullptr;
        GameObject* label = holder ? holder->child(1) : nullptr;
        if (Text* text = label ? label->getComponent<Text>() : nullptr) text->text = gold;
    }
}

void UIController::setNoticationText(const std::string& s, const GameObject* screen) {
    noticeScreen_ = screen ? screen->id() : ObjectId{};
    if (noticationText) {
        if (sceneNoticeFontSize_)
            noticationText->fontSize = *std::exchange(sceneNoticeFontSize_, std::nullopt);
        noticationText->text = s;
    }
    if (noticationTextPanel) noticationTextPanel->setActive(true);
}

void UIController::closeNotice() {
    noticeScreen_ = {};
    if (noticationTextPanel) noticationTextPanel->setActive(false);
}

// A screen's notice says nothing about the screens after it, however the screen went.
void UIController::update() {
    if (!noticeScreen_.valid()) return;
    if (!onScreen(world().get(noticeScreen_))) closeNotice();
}

// A save the store could not use was moved aside, never deleted: the player hears it once a run, with
// the place of the old file, in print small enough for a path to fit the panel.
void UIController::tellSetAsideSave() {
    const std::optional<std::filesystem::path> kept =
        SaveGame::instance ? SaveGame::instance->takeSetAside() : std::nullopt;
    if (!kept) return;
    constexpr int kSmallPrint = 30;
    setNoticationText("Your save could not be read, so a new one was started. The old one is kept at " +
                      kept->string());
    if (!noticationText) return;
    // Must follow setNoticationText: that call would use up a size stored earlier and undo the
    // small print.
    sceneNoticeFontSize_ = noticationText->fontSize;
    noticationText->fontSize = kSmallPrint;
}

void UIController::setColorText(Text* t) {
    if (t) t->color.a = 0;
}

// ---------------------------------------------------------------- time, input, delayed switching

void UIController::pause(bool b) {
    world().time().timeScale = b ? 0.0f : pace_;
}

void UIController::setPace(float pace) {
    pace_ = pace;
    float& scale = world().time().timeScale;
    if (scale > 0) scale = pace;
}

void UIController::setNotRaycast() {
    // While notRaycast is active further calls do nothing, so quick repeated taps neither stack
    // routines nor extend its half second.
    if (!notRaycast || notRaycast->activeSelf()) return;
    notRaycast->setActive(true);
    delaySetActive(notRaycast, 0.5f, false);
}

void UIController::delaySetActive(GameObject* g) {
    delaySetActive(g, 0.25f, true);
}

void UIController::delaySetActive(GameObject* g, float time, bool b) {
    startRoutine(delaySetActiveRoutine(g ? g->id() : ObjectId{}, time, b));
}

Routine UIController::delaySetActiveRoutine(ObjectId g, float time, bool b) {
    co_await realSeconds(time);
    GameObject* target = world().get(g);
    // Also skipped when the object is already in the wanted state, which may have changed during
    // the wait.
    if (target && !target->destroyed() && target->activeSelf() != b) target->setActive(b);
}

void UIController::delayInvoke(std::function<void()> e, float timeDelay) {
    // The routine owns e through the wait, but whatever e captures by pointer or reference must
    // last that long by itself.
    startRoutine(delayInvokeRoutine(std::move(e), timeDelay));
}

Routine UIController::delayInvokeRoutine(std::function<void()> e, float timeDelay) {
    co_await seconds(timeDelay);
    if (e) e();
}

// ---------------------------------------------------------------- scene loading

void UIController::reset(int i) {
    // Without a panel, text or bar the load runs the same way and shows no progress.
    if (i == 0) loadScene("Gameplay", nullptr, nullptr, nullptr);
}

void UIController::loadScene(const std::string& sceneName, GameObject* loadingPanel, Text* textProcess,
                             Image* imageProcess) {
    startRoutine(loadSceneRoutine(sceneName, loadingPanel ? loadingPanel->id() : ObjectId{},
                                  textProcess ? textProcess->gameObject().id() : ObjectId{},
                                  imageProcess ? imageProcess->gameObject().id() : ObjectId{}));
}

// sceneName is taken by value because the routine outlives the caller's string; a reference could
// dangle after the first wait.
Routine UIController::loadSceneRoutine(std::string sceneName, ObjectId loadingPanel, ObjectId textProcess,
                                       ObjectId imageProcess) {
    const auto text = [&] {
        GameObject* o = world().get(textProcess);
        return o ? o->getComponent<Text>() : nullptr;
    };
    const auto bar = [&] {
        GameObject* o = world().get(imageProcess);
        return o ? o->getComponent<Image>() : nullptr;
    };
    if (Text* t = text()) t->text = "0%";
    if (Image* b = bar()) b->fillAmount = 0;
    if (GameObject* panel = world().get(loadingPanel)) panel->setActive(true);
    co_await seconds(0.75);

    const auto load = world().scenes().loadSceneAsync(sceneName);
    if (!load) co_return;
    // Progress is scaled so that 0.9 counts as full: 0.45 shows 50% and fills half the bar, and
    // min caps anything beyond 100.
    while (!load->isDone()) {
        // nearbyint rounds ties to even.
        const float a = std::nearbyint(load->progress() / 0.9f * 100.0f);
        if (Text* t = text()) t->text = std::to_string(static_cast<int>(std::min(100.0f, a))) + "%";
        if (Image* b = bar()) b->fillAmount = std::min(1.0f, a / 100.0f);
        co_await nextFrame();
    }
}

// ---------------------------------------------------------------- sound, music, vibration

void UIController::setSound() {
    if (SoundController::instance) SoundController::instance->setSound();
}
void UIController::setMusic() {
    if (SoundController::instance) SoundController::instance->setMusic();
}
void UIController::setVibration() {
    if (SoundController::instance) SoundController::instance->setVibration();
}
void UIController::onSound(StaticVar::keySound i) {
    if (SoundController::instance) SoundController::instance->turnOnSound(i);
}
void UIController::onMusic(StaticVar::keyMusic i) {
    // A paused game starts no music.
    if (SoundController::instance && world().time().timeScale > 0.01f)
        SoundController::instance->turnOnMusic(i);
}

void UIController::onVibrate(int milliseconds) {
    if (!SoundController::instance) return;
    // A device driver may throw anything; the caller never hears of it.
    try {
        SoundController::instance->Vibrate(milliseconds);
    } catch (const std::exception& e) {
        log::info(std::string("vibration failed: ") + e.what());
    } catch (...) {
        log::info("vibration failed");
    }
}

void UIController::vibrate() {
    onVibrate(35);
}

void UIController::buttonMusic() {
    // Errors end here so that the action behind the button still runs, as in RateGame, which gives
    // this feedback first. onVibrate handles its own errors, so a failed vibration does not cost
    // the sound.
    try {
        vibrate();
        onSound(StaticVar::keySound::Button);
        setNotRaycast();
    } catch (const std::exception& e) {
        log::info(std::string("button feedback failed: ") + e.what());
    } catch (...) {
        log::info("button feedback failed");
    }
}

// ---------------------------------------------------------------- ads, analytics, links, rating

void UIController::showInter() {
    if (AdsController::instance) AdsController::instance->showInter();
}

void UIController::logEvent(const std::string& key) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(key);
}

void UIController::openUrl(const std::string& url) {
    UrlOpener::active().open(url);
}

std::string UIController::storePage() {
    return Settings::of(world()).getString("storePage");
}

// Unlike rateGame(bool), this leaves IsRateGame untouched.
void UIController::rateGame() {
    openUrl(storePage());
    logEvent(std::string(StaticVar::name(StaticVar::eventKey::C1_OpenLinkGame)));
}

void UIController::rateGame(bool isRate) {
    if (!isRate) return;
    openUrl(storePage());
    // Writes the key that checkRateGame tests before it offers the dialog.
    if (SaveGame::instance) SaveGame::instance->setKey(0, "IsRateGame");
    logEvent(std::string(StaticVar::name(StaticVar::eventKey::C1_OpenRateGame)));
}

void UIController::checkRateGame() {
    if (!SaveGame::instance || SaveGame::instance->checkKey("IsRateGame") || !LevelCarrier::instance) return;
    const int level = LevelCarrier::instance->level;
    // The dialog is offered only at levels listed in rateLevels; an empty list keeps it closed.
    if (std::find(rateLevels.begin(), rateLevels.end(), level) == rateLevels.end()) return;
    if (rateGamePanel) rateGamePanel->setActive(true);
    if (rateGameScript) rateGameScript->Init();
}

}  // namespace dd
