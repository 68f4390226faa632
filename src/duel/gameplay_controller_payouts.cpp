#include <algorithm>
#include <string>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr int kWinBonus = 10;
constexpr int kCoinSteps = 20;
constexpr int kTotalSteps = 30;

GameObject* childOf(GameObject* g, int i) {
    return g ? g->child(i) : nullptr;
}

void setActive(GameObject* g, bool active) {
    if (g) g->setActive(active);
}

Text* textOf(GameObject* g) {
    return g ? g->getComponent<Text>() : nullptr;
}

void setText(GameObject* g, const std::string& s) {
    if (Text* t = textOf(g)) t->text = s;
}

int level() {
    return LevelCarrier::instance ? LevelCarrier::instance->level : 0;
}
// The elements of a result panel the payouts fill.
struct ResultPanel {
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

    void showMeter(int value) const {
        if (Image* fill =
                childOf(meterBlock(), 0) ? childOf(meterBlock(), 0)->getComponent<Image>() : nullptr)
            fill->fillAmount = static_cast<float>(value) * 0.01f;
        setText(childOf(meterBlock(), 1), std::to_string(value) + "%");
    }
    void prepare(bool win) const {
        setActive(continueButton(), false);
        setActive(giftVideo(), false);
        setActive(tripleVideo(), false);
        showMeter(GameplayController::storedGiftMeter());
        setText(levelText(), std::to_string(level() + 1));
        setText(multiplierText(), win ? "x1" : "x0");
        setText(coinText(), "+0");
        setText(bonusText(), win ? "+" + std::to_string(kWinBonus) : "+0");
        setText(totalText(), "Total  +0");
        setActive(panel, true);
    }
};

void sound(StaticVar::keySound key) {
    if (UIController::instance) UIController::instance->onSound(key);
}

bool menuShowing(GameObject* menuPanel) {
    return menuPanel && menuPanel->activeInHierarchy();
}

Routine countUp(ObjectId label, std::string prefix, int amount, int steps, World& world) {
    for (int i = 0; i <= steps; ++i) {
        GameObject* o = world.get(label);
        if (o && !o->destroyed())
            setText(o, prefix + std::to_string(GameplayController::countUpValue(amount, i, steps)));
        sound(StaticVar::keySound::Coin);
        if (i < steps) co_await nextFrame();
    }
}

// Counts the match's gold (skipped when there is none) and the total up on a result panel, then pays.
Routine countAndPay(ResultPanel p, int coin, int totalCoin, World& world) {
    const auto id = [](GameObject* o) { return o ? o->id() : ObjectId{}; };
    if (coin > 0) {
        auto counting = countUp(id(p.coinText()), "+", coin, kCoinSteps, world);
        co_await std::move(counting);
        co_await seconds(0.5);
    }
    {
        auto counting = countUp(id(p.totalText()), "Total  +", totalCoin, kTotalSteps, world);
        co_await std::move(counting);
    }
    co_await seconds(0.1);
    if (SaveGame::instance) SaveGame::instance->changeGold(totalCoin);
    co_await seconds(0.5);
}

}  // namespace

// amount * i / steps to the nearest integer, a half going to the even neighbour.
int GameplayController::countUpValue(int amount, int i, int steps) {
    if (steps <= 0) return amount;
    const long long num = static_cast<long long>(amount) * i;
    long long q = num / steps;
    long long r = num % steps;
    if (r < 0) {
        r += steps;
        --q;
    }
    if (2 * r > steps || (2 * r == steps && (q & 1))) ++q;
    return static_cast<int>(q);
}

// The meter full opens the gift offer; otherwise the meter video is offered. The triple reward is
// offered either way. True when the offer opened.
bool GameplayController::offerVideos(GameObject* panel) {
    const ResultPanel p{panel};
    bool opened = false;
    if (const int value = storedGiftMeter(); value >= giftMeterFull) {
        p.showMeter(value);
        setProcessGift();
        opened = true;
    } else {
        setActive(p.giftVideo(), true);
    }
    setActive(p.tripleVideo(), true);
    return opened;
}

Routine GameplayController::winRoutine() {
    if (menuShowing(menuPanel)) co_return;
    co_await seconds(0.5);
    if (SaveGame* save = SaveGame::instance) {
        const int u = world().random().range(0, 10000);
        save->setKey(std::min(storedGiftMeter() + 8 + u % 5, giftMeterFull), "ProcessGiftAccumulation");
    }
    co_await nextFrame();

    const ResultPanel p{winPanel};
    p.prepare(true);
    sound(StaticVar::keySound::Receive);
    co_await seconds(1);

    const int coin = StaticVar::getCoinWinLost(true, level());
    {
        auto paying = countAndPay(p, coin, coin + kWinBonus, world());
        co_await std::move(paying);
    }

    const bool isShowOpenProcessGift = offerVideos(winPanel);
    co_await seconds(0.25);
    if (AdsController* ads = AdsController::instance; ads && ads->checkIsShowInter("WinPanel"))
        ads->showInter();
    co_await seconds(level() < 15 ? 0.5 : 0.7);

    setActive(p.continueButton(), true);
    if (SaveGame::instance && !SaveGame::instance->checkTutorialDone() && Tutorial::instance)
        Tutorial::instance->setTutorial(4);
    co_await seconds(0.5);
    if (!isShowOpenProcessGift && level() >= 4 && UIController::instance)
        UIController::instance->checkRateGame();
    setTutorialIsCheckFirstTime(4);
}

Routine GameplayController::lostRoutine() {
    co_await seconds(2);
    if (menuShowing(menuPanel)) co_return;
    co_await nextFrame();

    const ResultPanel p{lostPanel};
    p.prepare(false);
    co_await seconds(0.75);

    const int totalCoin = StaticVar::getCoinWinLost(false, level());
    {
        auto paying = countAndPay(p, totalCoin, totalCoin, world());
        co_await std::move(paying);
    }

    offerVideos(lostPanel);
    co_await seconds(0.25);
    if (AdsController* ads = AdsController::instance; ads && ads->checkIsShowInter("LostPanel"))
        ads->showInter();
    co_await seconds(level() < 15 ? 0.5 : 0.7);
    setActive(p.continueButton(), true);
}

// The reward comes only when the video was watched to the end; the button goes with it.
void GameplayController::watchVideoX3(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    const ObjectId button = t ? t->id() : ObjectId{};
    AdsController::instance->showReward([button, win] {
        GameplayController* gc = GameplayController::instance;
        if (!gc) return;
        const int a = StaticVar::getCoinWinLost(win, level());
        if (SaveGame::instance) SaveGame::instance->changeGold(win ? (a + kWinBonus) * 2 : a * 2);
        const ResultPanel p{win ? gc->winPanel : gc->lostPanel};
        setText(p.totalText(), "Total  +" + std::to_string(win ? a * 3 + kWinBonus * 3 : a * 3));
        setActive(gc->world().get(button), false);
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
