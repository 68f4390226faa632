/*
 * Runs what follows a match: a win or a loss settles its payout, fills the result panel, counts
 * the gold up, pays it, offers the reward videos and perhaps an interstitial, and at last shows
 * the button that goes on. Both coroutines settle through matchPayout_, which tripleWatched later
 * asks for the triple once a video has been watched. Panel parts are kept as ids and looked up
 * again after waits, since they can be destroyed while a coroutine sleeps. Payment comes before
 * the offers, so the triple video only has to add the extra.
 */
#include "duel/result_flow.h"

#include <string>
#include <utility>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

void setText(GameObject* g, const std::string& s) {
    if (Text* t = g ? g->getComponent<Text>() : nullptr) t->text = s;
}

// Counts from zero, so index 4 is shown as level 5; without a carrier it falls back to 0.
int level() {
    return LevelCarrier::instance ? LevelCarrier::instance->level : 0;
}

void sound(StaticVar::keySound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

void offerInterstitial(const char* place) {
    if (AdsController* ads = AdsController::instance; ads && ads->checkIsShowInter(place)) ads->showInter();
}

}  // namespace

ResultFlow::ResultFlow(const MatchRoom& room, RewardOffers& offers, DuelHurry& hurry, Current current)
    : room_(room), offers_(offers), hurry_(hurry), current_(std::move(current)) {}

// Clearing flow_ makes a second call do nothing, so one Placing closes hurry_ at most once through
// here.
void ResultFlow::Placing::done() {
    if (!flow_) return;
    flow_->placing_ = false;
    flow_->hurry_.close();
    flow_ = nullptr;
}

bool ResultFlow::menuShowing() const {
    GameObject* menu = room_.live(room_.views().menu.panel);
    return menu && menu->activeInHierarchy();
}

// Fills and shows a result panel before its count-up; false when the panel is gone.
bool ResultFlow::showResult(bool win, const Payout& payout) {
    const ResultPanelView& v = room_.views().result(win);
    GameObject* panel = room_.live(v.panel);
    if (!panel) return false;
    // Hidden until the gold is paid: offerVideos then shows the triple button, and the gift button
    // unless the meter is full, while onward waits for the end of the routine.
    for (ObjectId button : {v.onward, v.giftVideo, v.tripleVideo})
        GameObject::setActive(room_.live(button), false);
    offers_.showGiftMeter(win, offers_.giftMeter().value());
    setText(room_.live(v.levelNumber), std::to_string(level() + 1));
    // The pill beside the level says what the total is: the match's gold once, win or loss.
    setText(room_.live(v.multiplier), "x1");
    setText(room_.live(v.coins), "+0");
    setText(room_.live(v.bonus), "+" + std::to_string(payout.bonus));
    setText(room_.live(v.total), "Total  +0");
    panel->setActive(true);
    return true;
}

// Makes steps + 1 passes with a frame between them and none after the last: 10 steps write 11
// texts over 10 frames. The prefix is taken by value because a reference to the caller's temporary
// string would dangle after the first wait.
Routine ResultFlow::countUp(ObjectId label, std::string prefix, int amount, int steps) {
    for (int i = 0; i <= steps; ++i) {
        GameObject* text = room_.live(label);
        if (!text) co_return;
        setText(text, prefix + std::to_string(MatchPayout::countUpValue(amount, i, steps)));
        sound(StaticVar::keySound::Coin);
        if (i < steps) co_await nextFrame();
    }
}

// Counts the match's gold (skipped when there is none) and the total up on a result panel, then pays;
// a panel gone meanwhile pays nothing more.
Routine ResultFlow::countAndPay(bool win, Payout payout) {
    const ResultPanelView& v = room_.views().result(win);
    if (payout.coin > 0) {
        auto counting = countUp(v.coins, "+", payout.coin, MatchPayout::coinSteps);
        co_await std::move(counting);
        co_await seconds(0.5);
    }
    {
        auto counting = countUp(v.total, "Total  +", payout.total(), MatchPayout::totalSteps);
        co_await std::move(counting);
    }
    co_await seconds(0.1);
    // countUp merely returns when its label is gone, so this check is what keeps a destroyed panel
    // from being paid for.
    if (!room_.live(v.panel)) co_return;
    if (SaveGame::instance) SaveGame::instance->changeGold(payout.total());
    co_await seconds(0.5);
}

// The meter full opens the gift offer; otherwise the meter video is offered. The triple reward is
// offered either way. True when the offer opened.
bool ResultFlow::offerVideos(bool win) {
    const ResultPanelView& v = room_.views().result(win);
    bool opened = false;
    if (const int value = offers_.giftMeter().value(); value >= GiftMeter::full) {
        offers_.showGiftMeter(win, value);
        offers_.setProcessGift();
        opened = true;
    } else {
        GameObject::setActive(room_.live(v.giftVideo), true);
    }
    GameObject::setActive(room_.live(v.tripleVideo), true);
    return opened;
}

Routine ResultFlow::winRoutine() {
    Placing placing(*this);
    if (menuShowing()) co_return;
    co_await seconds(0.5);
    // Added before showResult reads the meter, so the panel already counts this win and
    // offerVideos tests the new value.
    offers_.giftMeter().addWin(room_.world().random());
    co_await nextFrame();

    const ObjectId panel = room_.views().win.panel;
    const Payout payout = matchPayout_.settle(true, level());
    if (!showResult(true, payout)) co_return;
    // The panel is up, so placing ends here and not after the count-up and its waits.
    placing.done();
    sound(StaticVar::keySound::Receive);
    co_await seconds(1);
    {
        auto paying = countAndPay(true, payout);
        co_await std::move(paying);
    }
    if (!room_.live(panel)) co_return;

    const bool isShowOpenProcessGift = offerVideos(true);
    co_await seconds(0.25);
    offerInterstitial("WinPanel");
    co_await seconds(MatchPayout::continueDelay(level()));
    if (!room_.live(panel)) co_return;

    // Comes after the interstitial and the level's delay, and before the tutorial is told that the
    // button is shown.
    GameObject::setActive(room_.live(room_.views().win.onward), true);
    if (SaveGame::instance && !SaveGame::instance->checkTutorialDone() && Tutorial::instance)
        Tutorial::instance->setTutorial(TutorialStep::winContinueShown);
    co_await seconds(0.5);
    if (!room_.live(panel)) co_return;
    if (MatchPayout::considersRateGame(isShowOpenProcessGift, level()) && UIController::instance)
        UIController::instance->checkRateGame();
    Tutorial::setTutorialIsCheckFirstTime(TutorialStep::winContinueShown);
}

Routine ResultFlow::lostRoutine() {
    Placing placing(*this);
    co_await seconds(2);
    // Tested after the two seconds, so a player who reaches the menu meanwhile gets no panel and
    // nothing is settled.
    if (menuShowing()) co_return;
    co_await nextFrame();

    const ObjectId panel = room_.views().lost.panel;
    const Payout payout = matchPayout_.settle(false, level());
    if (!showResult(false, payout)) co_return;
    placing.done();
    co_await seconds(0.75);
    {
        auto paying = countAndPay(false, payout);
        co_await std::move(paying);
    }
    if (!room_.live(panel)) co_return;

    // A loss asks for no rating, so whether the gift offer opened is not needed here.
    offerVideos(false);
    co_await seconds(0.25);
    offerInterstitial("LostPanel");
    co_await seconds(MatchPayout::continueDelay(level()));
    GameObject::setActive(room_.live(room_.views().lost.onward), true);
}

// The reward comes only when the video was watched to the end, once per result shown; the button
// goes with it.
void ResultFlow::watchVideoX3(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    // The callback holds the button's id and current, not this or t, because the scene may be
    // reloaded while the video runs; with no current flow it does nothing.
    AdsController::instance->showReward(
        [current = current_, button = MatchRoom::idOf(t), win] {
            if (ResultFlow* flow = current()) flow->tripleWatched(button, win);
        },
        room_.live(room_.views().result(win).panel));
}

void ResultFlow::tripleWatched(ObjectId button, bool win) {
    const std::optional<Payout> payout = matchPayout_.takeTriple(win);
    if (!payout) return;
    // countAndPay has already paid the plain total, so only the extra is added, while the label
    // below shows the whole tripled sum.
    if (SaveGame::instance) SaveGame::instance->changeGold(payout->tripleExtra());
    const ResultPanelView& view = room_.views().result(win);
    setText(room_.live(view.total), "Total  +" + std::to_string(payout->tripled()));
    // The pill beside the level says what the total now is.
    setText(room_.live(view.multiplier), "x" + std::to_string(Payout::tripleFactor));
    GameObject::setActive(room_.live(button), false);
    sound(StaticVar::keySound::Receive);
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(std::string(
            StaticVar::name(win ? StaticVar::eventKey::A2_WatchX3Win : StaticVar::eventKey::A2_WatchX3Lost)));
}

}  // namespace dd
