/*
 * Runs the end of a duel on the result panels. winRoutine and lostRoutine settle the payout, fill
 * and show their panel, count the gold up, pay it into the save, then offer the videos and an
 * interstitial before the continue button appears. Panels are held by id across the waits and
 * looked up again, because one can be destroyed while a routine sleeps. The triple reward arrives
 * later through an ad callback, which takes it from the same matchPayout_ that the routine
 * settled.
 */
#include <string>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr int kTutorialStepWin = 4;

// Passes null through, so a nested chain of lookups ends in null when a parent on the way is
// missing.
GameObject* childOf(GameObject* g, int i) {
    return g ? g->child(i) : nullptr;
}

void setActive(GameObject* g, bool active) {
    if (g) g->setActive(active);
}

// Does nothing when the object is null or carries no Text component.
void setText(GameObject* g, const std::string& s) {
    if (Text* t = g ? g->getComponent<Text>() : nullptr) t->text = s;
}

// Zero-based; without a LevelCarrier it counts as the first level.
int level() {
    return LevelCarrier::instance ? LevelCarrier::instance->level : 0;
}

// The elements of a result panel the payouts fill.
struct ResultPanel {
    // May be null; the accessors below then return null too. They find elements by child position,
    // so reordering the panel's children in its layout means changing the indices here.
    GameObject* panel;
    GameObject* body() const { return childOf(panel, 0); }
    GameObject* info() const { return childOf(body(), 1); }
    GameObject* levelText() const { return childOf(childOf(info(), 0), 0); }
    GameObject* multiplierText() const { return childOf(childOf(childOf(childOf(info(), 0), 1), 0), 0); }
    GameObject* coinText() const { return childOf(info(), 1); }
    GameObject* bonusText() const { return childOf(info(), 2); }
    GameObject* totalText() const { return childOf(info(), 4); }
    GameObject* meterBlock() const { return childOf(childOf(body(), 2), 0); }
    GameObject* giftVideo() const { return childOf(childOf(meterBlock(), 4), 0); }
    GameObject* tripleVideo() const { return childOf(childOf(meterBlock(), 4), 1); }
    GameObject* continueButton() const { return childOf(body(), 3); }
};

void sound(StaticVar::keySound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

bool menuShowing(GameObject* menuPanel) {
    return menuPanel && menuPanel->activeInHierarchy();
}

// The ads controller decides by place name whether one is due. Nothing here waits for the ad to
// close, so the calling routine carries on with its own timing.
void offerInterstitial(const char* place) {
    if (AdsController* ads = AdsController::instance; ads && ads->checkIsShowInter(place)) ads->showInter();
}

}  // namespace

// Treats an object that is marked destroyed but still found by its id as gone. Call it again after
// a co_await instead of keeping the pointer from before.
GameObject* GameplayController::alive(ObjectId id) const {
    GameObject* o = world().get(id);
    return o && !o->destroyed() ? o : nullptr;
}

// The value is a percentage: 35 fills the bar to 0.35 and writes "35%".
void GameplayController::showGiftMeter(GameObject* panel, int value) {
    GameObject* block = ResultPanel{panel}.meterBlock();
    if (Image* fill = childOf(block, 0) ? childOf(block, 0)->getComponent<Image>() : nullptr)
        fill->fillAmount = static_cast<float>(value) * 0.01f;
    setText(childOf(block, 1), std::to_string(value) + "%");
}

// Fills and shows a result panel before its count-up; false when the panel is gone.
bool GameplayController::showResult(ObjectId panel, const Payout& payout, bool win) {
    const ResultPanel p{alive(panel)};
    if (!p.panel) return false;
    // The button and both videos stay hidden until the count-up is over; offerVideos and the
    // routines bring them back.
    setActive(p.continueButton(), false);
    setActive(p.giftVideo(), false);
    setActive(p.tripleVideo(), false);
    showGiftMeter(p.panel, giftMeter_.value());
    // Levels count from zero inside the game and from one on screen, so level 4 reads "5".
    setText(p.levelText(), std::to_string(level() + 1));
    setText(p.multiplierText(), win ? "x1" : "x0");
    setText(p.coinText(), "+0");
    // The bonus stands at its full value from the start; the coin and total labels begin at zero
    // for countAndPay to raise.
    setText(p.bonusText(), "+" + std::to_string(payout.bonus));
    setText(p.totalText(), "Total  +0");
    // Shown last, so the player does not see the texts of an earlier result.
    p.panel->setActive(true);
    return true;
}

// Writes the label steps + 1 times with a frame between writes: 10 steps give 11 writes over 10
// frames. The prefix is taken by value because the coroutine outlives the caller's string.
Routine GameplayController::countUp(ObjectId label, std::string prefix, int amount, int steps) {
    for (int i = 0; i <= steps; ++i) {
        GameObject* text = alive(label);
        if (!text) co_return;
        setText(text, prefix + std::to_string(countUpValue(amount, i, steps)));
        sound(StaticVar::keySound::Coin);
        if (i < steps) co_await nextFrame();
    }
}

// Counts the match's gold (skipped when there is none) and the total up on a result panel, then pays;
// a panel gone meanwhile pays nothing more.
Routine GameplayController::countAndPay(ObjectId panel, Payout payout) {
    // Without match gold the coin label keeps the "+0" from showResult, and the count goes
    // straight to the total.
    if (payout.coin > 0) {
        auto counting =
            countUp(idOf(ResultPanel{alive(panel)}.coinText()), "+", payout.coin, MatchPayout::coinSteps);
        co_await std::move(counting);
        co_await seconds(0.5);
    }
    {
        auto counting = countUp(idOf(ResultPanel{alive(panel)}.totalText()), "Total  +", payout.total(),
                                MatchPayout::totalSteps);
        co_await std::move(counting);
    }
    co_await seconds(0.1);
    if (!alive(panel)) co_return;
    // Pays the whole total in one go after the count-up; the running numbers on the labels do not
    // touch the save.
    if (SaveGame::instance) SaveGame::instance->changeGold(payout.total());
    co_await seconds(0.5);
}

// The meter full opens the gift offer; otherwise the meter video is offered. The triple reward is
// offered either way. True when the offer opened.
bool GameplayController::offerVideos(GameObject* panel) {
    const ResultPanel p{panel};
    bool opened = false;
    if (const int value = giftMeter_.value(); value >= GiftMeter::full) {
        // With a full meter the gift video stays hidden, as showResult left it, since the gift
        // itself is being offered.
        showGiftMeter(panel, value);
        setProcessGift();
        opened = true;
    } else {
        setActive(p.giftVideo(), true);
    }
    setActive(p.tripleVideo(), true);
    return opened;
}

Routine GameplayController::winRoutine() {
    // An open menu ends the routine before anything is settled or added to the meter.
    if (menuShowing(menuPanel)) co_return;
    co_await seconds(0.5);
    // Must come before showResult, which reads the meter, so that the panel shows this win already
    // included.
    giftMeter_.addWin(world().random());
    co_await nextFrame();

    const ObjectId panel = idOf(winPanel);
    const Payout payout = matchPayout_.settle(true, level());
    if (!showResult(panel, payout, true)) co_return;
    sound(StaticVar::keySound::Receive);
    co_await seconds(1);
    {
        auto paying = countAndPay(panel, payout);
        co_await std::move(paying);
    }
    if (!alive(panel)) co_return;

    // Kept for the rating check below, which takes into account whether the gift offer opened.
    const bool isShowOpenProcessGift = offerVideos(alive(panel));
    co_await seconds(0.25);
    offerInterstitial("WinPanel");
    co_await seconds(MatchPayout::continueDelay(level()));
    if (!alive(panel)) co_return;

    // Comes after the interstitial and the level's delay, so the player cannot leave the panel
    // before the offers have been made.
    setActive(ResultPanel{alive(panel)}.continueButton(), true);
    if (SaveGame::instance && !SaveGame::instance->checkTutorialDone() && Tutorial::instance)
        Tutorial::instance->setTutorial(kTutorialStepWin);
    co_await seconds(0.5);
    if (!alive(panel)) co_return;
    if (MatchPayout::considersRateGame(isShowOpenProcessGift, level()) && UIController::instance)
        UIController::instance->checkRateGame();
    setTutorialIsCheckFirstTime(kTutorialStepWin);
}

Routine GameplayController::lostRoutine() {
    co_await seconds(2);
    // Checked after the wait, so a menu opened during those two seconds also stops the result.
    // winRoutine checks before its wait instead.
    if (menuShowing(menuPanel)) co_return;
    co_await nextFrame();

    const ObjectId panel = idOf(lostPanel);
    // A loss settles its own payout but adds nothing to the gift meter.
    const Payout payout = matchPayout_.settle(false, level());
    if (!showResult(panel, payout, false)) co_return;
    co_await seconds(0.75);
    {
        auto paying = countAndPay(panel, payout);
        co_await std::move(paying);
    }
    if (!alive(panel)) co_return;

    // The result is dropped because no rating check follows a loss.
    offerVideos(alive(panel));
    co_await seconds(0.25);
    offerInterstitial("LostPanel");
    co_await seconds(MatchPayout::continueDelay(level()));
    // Needs no check of its own: a panel gone by now gives a null button, which setActive ignores.
    setActive(ResultPanel{alive(panel)}.continueButton(), true);
}

// The reward comes only when the video was watched to the end, once per result shown; the button
// goes with it.
void GameplayController::watchVideoX3(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    const ObjectId button = idOf(t);
    // The callback may run long after this call, so it captures the button's id and the win flag
    // and fetches the controller afresh.
    AdsController::instance->showReward([button, win] {
        GameplayController* gc = GameplayController::instance;
        if (!gc) return;
        // Empty when there is no triple to take; then neither the gold nor the panel changes.
        const std::optional<Payout> payout = gc->matchPayout_.takeTriple(win);
        if (!payout) return;
        // Adds just the extra part, because countAndPay paid the plain total before offerVideos
        // showed this button. The label below shows the full tripled sum.
        if (SaveGame::instance) SaveGame::instance->changeGold(payout->tripleExtra());
        setText(ResultPanel{win ? gc->winPanel : gc->lostPanel}.totalText(),
                "Total  +" + std::to_string(payout->tripled()));
        setActive(gc->alive(button), false);
        sound(StaticVar::keySound::Receive);
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(
                win ? StaticVar::eventKey::A2_WatchX3Win : StaticVar::eventKey::A2_WatchX3Lost)));
    });
}

void GameplayController::watchVideoX3Win(GameObject* t) {
    watchVideoX3(t, true);
}
void GameplayController::watchVideoX3Lost(GameObject* t) {
    watchVideoX3(t, false);
}

}  // namespace dd
