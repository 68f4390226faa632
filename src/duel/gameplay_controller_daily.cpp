#include <array>
#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "presentation/ui_controller.h"
#include "services/analytics_logger.h"
#include "services/real_time.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr int kDays = 7;
constexpr int kDailyTutorialStep = 10;
constexpr int kLastDay = kDays - 1;
constexpr int kClaimable = 0;
constexpr int kClaimed = 2;
constexpr int kNotYet = 3;

// Day index -> gold (0 for an outfit day), outfit, event.
struct DailyReward {
    int gold;
    std::string_view outfit;
    StaticVar::eventKey event;
};
constexpr std::array<DailyReward, kDays> kRewards{{
    {200, {}, StaticVar::eventKey::A6_EarnDaily_1},
    {500, {}, StaticVar::eventKey::A6_EarnDaily_2},
    {600, {}, StaticVar::eventKey::A6_EarnDaily_3},
    {0, StaticVar::SkinId[5], StaticVar::eventKey::A6_EarnDaily_4},
    {500, {}, StaticVar::eventKey::A6_EarnDaily_5},
    {800, {}, StaticVar::eventKey::A6_EarnDaily_6},
    {0, StaticVar::SkinId[9], StaticVar::eventKey::A6_EarnDaily_7},
}};

int tutorialPosition() {
    return Tutorial::instance ? Tutorial::instance->checkTutorial("") : -1;
}

int countEarn() {
    if (!SaveGame::instance) return kLastDay;
    const int count = SaveGame::instance->getKey("CountEarnDaily", 0);
    if (count >= -1 && count <= kLastDay) return count;
    // Below "none claimed" no day could ever be claimable, and the calendar would open empty on
    // every check (holding the tutorial at its step); above the last day the next day's index
    // would overflow. Read it as the nearest end.
    const int read = count < -1 ? -1 : kLastDay;
    log::warn("GameplayController: stored CountEarnDaily " + std::to_string(count) + " is outside -1.." +
              std::to_string(kLastDay) + "; reading " + std::to_string(read));
    return read;
}

std::string lastClaimDate() {
    return SaveGame::instance ? SaveGame::instance->getKey("DateEarnDaily").value_or("") : "";
}

// Today by the web clock; none until the time page has been read.
std::optional<std::string> onlineDate() {
    const RealTime* clock = RealTime::instance;
    if (!clock || clock->secondsOnline <= 0) return std::nullopt;
    return clock->dateOnline;
}

// Whether a day may be claimed now.
bool dailyOffered() {
    const int step = tutorialPosition();
    const bool tutorialAllows =
        step == kDailyTutorialStep || (SaveGame::instance && SaveGame::instance->checkTutorialDone());
    const std::optional<std::string> today = onlineDate();
    return tutorialAllows && countEarn() <= kLastDay - 1 && today && lastClaimDate() != *today;
}

void showOnly(GameObject* cell, int mark) {
    if (!cell) return;
    for (int child : {kClaimable, kClaimed, kNotYet})
        if (GameObject* g = cell->child(child)) g->setActive(child == mark);
}

}  // namespace

Routine GameplayController::delayDaily(float wait, std::function<void()> then) {
    co_await seconds(wait);
    then();
}

void GameplayController::checkDaily() {
    if (dailyOffered()) {
        setDailyPanel(countEarn());
        // Shown only if the day is still to be claimed: a second check close behind the first (or
        // its calendar already claimed) must not bring back a calendar that was just closed.
        startRoutine(delayDaily(0.5f, [this] {
            if (dailyPanel && dailyOffered()) dailyPanel->setActive(true);
        }));
        return;
    }
    if (tutorialPosition() == kDailyTutorialStep) setTutorialIsCheckFirstTime(kDailyTutorialStep);
}

void GameplayController::setDailyPanel(int countEarn) {
    if (!dailyPanel) return;
    GameObject* close = dailyPanel->child(0);
    if (close) close->setActive(false);
    GameObject* cells = dailyPanel->child(1) ? dailyPanel->child(1)->child(1) : nullptr;
    for (int d = 0; cells && d < cells->childCount(); ++d)
        showOnly(cells->child(d), d < countEarn + 1 ? kClaimed : d == countEarn + 1 ? kClaimable : kNotYet);
    // The close button comes late so the first look at the calendar is not skipped.
    if (close) startRoutine(delayDaily(5, [close] { close->setActive(true); }));
}

void GameplayController::earnDailyPanel(GameObject* t) {
    if (!t || !SaveGame::instance) return;
    const int d = t->siblingIndex();
    GameObject* claimable = t->child(kClaimable);
    if (d != countEarn() + 1 || !claimable || !claimable->activeSelf()) return;
    const std::optional<std::string> today = onlineDate();
    if (!today || lastClaimDate() == *today) return;

    SaveGame& save = *SaveGame::instance;
    {
        // The date, the day and its reward land together: a claim interrupted halfway would
        // otherwise lose the reward or grant it twice.
        auto batch = world().store().batch();
        save.setKey(*today, "DateEarnDaily");
        save.setKey(d, "CountEarnDaily");
        if (d <= kLastDay) {
            const DailyReward& reward = kRewards[static_cast<std::size_t>(d)];
            if (reward.gold > 0) save.changeGold(reward.gold);
            if (!reward.outfit.empty() && ShopController::instance)
                ShopController::instance->unlockOutfit(reward.outfit);
            if (d == 0) setTutorialIsCheckFirstTime(kDailyTutorialStep);
        }
    }

    if (UIController* ui = UIController::instance) {
        ui->onVibrate(40);
        ui->onSound(StaticVar::keySound::Collect);
    }
    setEffect("RewardOpenEffect", t->position());
    if (d <= kLastDay && AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(
            std::string(StaticVar::name(kRewards[static_cast<std::size_t>(d)].event)));

    startRoutine(delayDaily(1, [this] { setDailyPanelClaim(countEarn()); }));
    startRoutine(delayDaily(10, [this] {
        if (dailyPanel) dailyPanel->setActive(false);
    }));
    if (tutorialPosition() == kDailyTutorialStep + 1 && dailyPanel) dailyPanel->setActive(false);
}

void GameplayController::setDailyPanelClaim(int countEarn) {
    if (!dailyPanel) return;
    GameObject* cells = dailyPanel->child(1) ? dailyPanel->child(1)->child(1) : nullptr;
    for (int d = 0; cells && d < cells->childCount(); ++d)
        showOnly(cells->child(d), d <= countEarn ? kClaimed : kNotYet);
}

}  // namespace dd
