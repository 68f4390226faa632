#include <string>

#include "audio/sound_controller.h"
#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "duel/gameplay_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "shop/shop_controller.h"

namespace dd {

namespace {

void music(StaticVar::keyMusic on, StaticVar::keyMusic off) {
    if (UIController::instance) UIController::instance->onMusic(on);
    if (SoundController::instance) SoundController::instance->turnOffMusic(off);
}

void showBlackOverlay() {
    if (UIController::instance) GameObject::setActive(UIController::instance->blackBG, true);
}

Routine afterSeconds(double delay, std::function<void()> action) {
    co_await seconds(delay);
    action();
}

}  // namespace

void GameplayController::start() {
    stage_.fitBoardCamera();
    if (UIController* ui = UIController::instance) ui->onMusic(StaticVar::keyMusic::BGMenu);
    startRoutine(afterSeconds(0.1, [this] { initStart(); }));
    startRoutine(afterSeconds(1, [this] { checkDaily(); }));
    input_.board().setLevel(LevelCarrier::instance ? LevelCarrier::instance->level : 0);
}

void GameplayController::initStart() {
    if (ShopController::instance) ShopController::instance->setCharacterSkin();
    logOpenGame();
}

void GameplayController::play() {
    // A second tap on Play (or N) while the level starts would build the board twice.
    if (match_.inLevel) return;
    // A level that fails its checks is not started: the player stays on the menu, told by the notice.
    if (!loadLevelMap()) return;
    match_.inLevel = true;
    menu(false);
    playRoutine_ = startRoutine(delayPlay());
    music(StaticVar::keyMusic::InGame, StaticVar::keyMusic::BGMenu);
    setTutorialIsCheckFirstTime(TutorialStep::pressPlay);
    setTutorialIsCheckFirstTime(TutorialStep::playAgain);
}

// The screen change of Play, as one routine so that a return to the menu can call off what is left.
Routine GameplayController::delayPlay() {
    co_await realSeconds(0.35);
    showBlackOverlay();
    co_await realSeconds(0.05);
    GameObject::setActive(inGamePanel, true);
    co_await realSeconds(0.05);
    initCreateMap();
    co_await realSeconds(0.3);
    GameObject::setActive(menuPanel, false);
}

void GameplayController::movePointToCharacter() {
    setTutorialIsCheckFirstTime(TutorialStep::shotsStart);
    director_.start();
    hurry_.open();
}

void GameplayController::win() {
    if (!match_.enterWin()) return;
    logEventWin();
    startRoutine(winRoutine());
    changeCountTimePlayInOneSession();
    logWinLost(true);
}

void GameplayController::lostPanelOpen() {
    if (!match_.enterLoss()) return;
    startRoutine(lostRoutine());
    changeCountTimePlayInOneSession();
    logWinLost(false);
    logEventLose(input_.board().level() + 1);
}

// The level counts as passed only here: leaving on the win panel replays the won level next run.
void GameplayController::saveNextLevel() {
    LevelCarrier* carrier = LevelCarrier::instance;
    SaveGame* save = SaveGame::instance;
    if (!carrier || !save) return;
    save->setKey(carrier->nextLevel(), "LevelCampaign");
    carrier->level = save->getKey("LevelCampaign", 0);
}

// Each result is left once: a second tap on Continue must not skip a level.
void GameplayController::nextMap() {
    if (!match_.leaveWin()) return;
    if (SaveGame::instance && SaveGame::instance->checkTutorialDone()) {
        showBlackOverlay();
        GameObject::setActive(winPanel, false);
        clearMap();
        saveNextLevel();
        initCreateMap();
        return;
    }
    saveNextLevel();
    backMenu();
    GameObject::setActive(winPanel, false);
    music(StaticVar::keyMusic::BGMenu, StaticVar::keyMusic::InGame);
    setTutorialIsCheckFirstTime(TutorialStep::nextLevelToMenu);
}

void GameplayController::replayMap() {
    if (!match_.leaveLoss()) return;
    showBlackOverlay();
    GameObject::setActive(lostPanel, false);
    clearMap();
    initCreateMap();
}

void GameplayController::backMenu() {
    // Closed during the duel too: its routine needs the board and the characters to the end.
    if (match_.resultShowing() || !match_.inLevel || duelRunning()) return;
    match_.inLevel = false;
    // A board still being built would fill the cleared board behind the menu.
    stopRoutine(playRoutine_);
    stopRoutine(boardRoutine_);
    showMenuAgain();
    clearMap();
    music(StaticVar::keyMusic::BGMenu, StaticVar::keyMusic::InGame);
    checkDaily();
    if (AdsController::instance) AdsController::instance->showInter(0.5f);
}

// A board that cannot be built (after a win or a retry) sends the player back to the menu, where the
// notice tells why, instead of leaving an empty grid.
void GameplayController::leaveUnplayableLevel() {
    match_.inLevel = false;
    stopRoutine(playRoutine_);
    showMenuAgain();
    clearMap();
    music(StaticVar::keyMusic::BGMenu, StaticVar::keyMusic::InGame);
}

void GameplayController::showMenuAgain() {
    GameObject::setActive(inGamePanel, false);
    GameObject::setActive(menuPanel, true);
    if (UIController* ui = UIController::instance) GameObject::setActive(ui->pauseButtonGameplay, false);
    menu(true);
}

void GameplayController::menu(bool inOut) {
    if (!menuAnimator && menuPanel) menuAnimator = menuPanel->getComponent<Animator>();
    if (menuAnimator) menuAnimator->play(inOut ? "MenuIn" : "MenuOut");
}

// Through the interface's pace, so a toggle during a hurried duel pauses it and brings the hurry back.
void GameplayController::testTimeScale() {
    UIController* ui = UIController::instance;
    float& scale = world().time().timeScale;
    const bool pausing = scale == (ui ? ui->pace() : 1);
    if (ui) return ui->pause(pausing);
    scale = pausing ? 0 : 1;
}

// One shortcut a frame, in a fixed order.
bool GameplayController::developerShortcut() {
    const Input& in = world().input();
    if (in.keyReleased(Key::W)) {
        win();
    } else if (in.keyReleased(Key::R)) {
        if (UIController::instance) UIController::instance->reset(0);
    } else if (in.keyReleased(Key::M) || in.keyReleased(Key::I)) {
        initCreateMap();
    } else if (in.keyReleased(Key::B)) {
        backMenu();
    } else if (in.keyReleased(Key::N)) {
        play();
    } else {
        return false;
    }
    return true;
}

}  // namespace dd
