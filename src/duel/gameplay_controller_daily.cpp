#include <optional>
#include <string>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "presentation/ui_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

// A day cell's marks by child; child 1, the reward art, is never touched.
constexpr int kClaimableMark = 0;
constexpr int kClaimedMark = 2;
constexpr int kNotYetMark = 3;
constexpr int kClaimVibrationMs = 40;

int tutorialPosition() {
    return Tutorial::instance ? Tutorial::instance->checkTutorial("") : -1;
}

int markChild(DailyCalendar::DayMark mark) {
    switch (mark) {
        case DailyCalendar::DayMark::Claimable:
            return kClaimableMark;
        case DailyCalendar::DayMark::Claimed:
            return kClaimedMark;
        case DailyCalendar::DayMark::NotYet:
            break;
    }
    return kNotYetMark;
}

// Shows each day cell's one mark.
template <typename MarkOf>
void drawDays(GameObject* dailyPanel, MarkOf markOf) {
    GameObject* cells = dailyPanel && dailyPanel->child(1) ? dailyPanel->child(1)->child(1) : nullptr;
    for (int d = 0; cells && d < cells->childCount(); ++d) {
        GameObject* cell = cells->child(d);
        const int shown = markChild(markOf(d));
        for (int child : {kClaimableMark, kClaimedMark, kNotYetMark})
            if (GameObject* g = cell ? cell->child(child) : nullptr) g->setActive(child == shown);
    }
}

}  // namespace

Routine GameplayController::delayDaily(float wait, ObjectId target, std::function<void(GameObject&)> then) {
    co_await seconds(wait);
    if (GameObject* o = alive(target)) then(*o);
}

void GameplayController::checkDaily() {
    if (dailyCalendar_.offered(tutorialPosition())) {
        setDailyPanel(dailyCalendar_.countEarn());
        // Shown only if the day is still to be claimed: a second check close behind the first (or
        // its calendar already claimed) must not bring back a calendar that was just closed.
        startRoutine(delayDaily(0.5f, idOf(dailyPanel), [this](GameObject& panel) {
            if (dailyCalendar_.offered(tutorialPosition())) panel.setActive(true);
        }));
        return;
    }
    if (tutorialPosition() == DailyCalendar::tutorialStep)
        setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
}

void GameplayController::setDailyPanel(int countEarn) {
    if (!dailyPanel) return;
    GameObject* close = dailyPanel->child(0);
    if (close) close->setActive(false);
    drawDays(dailyPanel, [countEarn](int d) { return DailyCalendar::offeredMark(d, countEarn); });
    // The close button comes late so the first look at the calendar is not skipped.
    if (close) startRoutine(delayDaily(5, close->id(), [](GameObject& button) { button.setActive(true); }));
}

void GameplayController::earnDailyPanel(GameObject* t) {
    if (!t) return;
    const int d = t->siblingIndex();
    GameObject* claimable = t->child(kClaimableMark);
    if (!claimable || !claimable->activeSelf()) return;
    std::optional<DailyCalendar::Reward> reward;
    {
        // The date, the day and its reward land together: a claim interrupted halfway would
        // otherwise lose the reward or grant it twice.
        auto batch = world().store().batch();
        reward = dailyCalendar_.claim(d);
        if (!reward) return;
        if (!reward->outfit.empty() && ShopController::instance)
            ShopController::instance->unlockOutfit(reward->outfit);
        if (d == 0) setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
    }

    if (UIController* ui = UIController::instance) {
        ui->onVibrate(kClaimVibrationMs);
        ui->onSound(StaticVar::keySound::Collect);
    }
    setEffect("RewardOpenEffect", t->position());
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(reward->event)));

    const ObjectId panel = idOf(dailyPanel);
    startRoutine(
        delayDaily(1, panel, [this](GameObject&) { setDailyPanelClaim(dailyCalendar_.countEarn()); }));
    startRoutine(delayDaily(10, panel, [](GameObject& calendar) { calendar.setActive(false); }));
    if (tutorialPosition() == DailyCalendar::tutorialStep + 1 && dailyPanel) dailyPanel->setActive(false);
}

void GameplayController::setDailyPanelClaim(int countEarn) {
    drawDays(dailyPanel, [countEarn](int d) { return DailyCalendar::claimedMark(d, countEarn); });
}

}  // namespace dd
