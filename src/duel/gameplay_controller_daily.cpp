/*
 * Runs the daily reward calendar from offer to claim. A check draws the days and opens the panel
 * half a second later; a tap on a day's cell claims it, pays out, and schedules the redraw and the
 * closing. What may be claimed is decided by the calendar object, while this code moves the panel
 * and the tutorial along. Delayed steps hold object ids instead of pointers, so a step whose
 * target is gone by then does nothing.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {

constexpr int kClaimVibrationMs = 40;

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

void setText(GameObject* o, std::string_view s) {
    if (Text* t = o ? o->getComponent<Text>() : nullptr) t->text = s;
}

int tutorialPosition() {
    return Tutorial::instance ? Tutorial::instance->checkTutorial("") : -1;
}

}  // namespace

// Shows each day's one mark.
void GameplayController::drawDays(const std::function<DailyCalendar::DayMark(int day)>& markOf) {
    using Mark = DailyCalendar::DayMark;
    const CalendarView& calendar = views.rewards.calendar;
    for (int d = 0; d < CalendarView::kDays; ++d) {
        const DayView& day = calendar.days[static_cast<std::size_t>(d)];
        const Mark shown = markOf(d);
        setActive(liveObject(day.claimable), shown == Mark::Claimable);
        setActive(liveObject(day.claimed), shown == Mark::Claimed);
        setActive(liveObject(day.notYet), shown == Mark::NotYet);
    }
}

// Taken by value because the routine outlives the call: the lambdas passed in are temporaries, and
// a reference to one would dangle after the wait.
Routine GameplayController::delayDaily(float wait, ObjectId target, std::function<void(GameObject&)> then) {
    co_await seconds(wait);
    if (GameObject* o = liveObject(target)) then(*o);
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
    // With no calendar to offer, nothing could be claimed to finish this tutorial step, so it is
    // marked done here.
    if (tutorialPosition() == DailyCalendar::tutorialStep)
        setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
}

void GameplayController::setDailyPanel(int countEarn) {
    if (!dailyPanel) return;
    GameObject* close = liveObject(views.rewards.calendar.close);
    if (close) close->setActive(false);
    drawDays([countEarn](int d) { return DailyCalendar::offeredMark(d, countEarn); });
    setText(liveObject(views.rewards.calendar.note), DailyCalendar::note(true, countEarn));
    // The close button comes late so the first look at the calendar is not skipped.
    if (close) startRoutine(delayDaily(5, close->id(), [](GameObject& button) { button.setActive(true); }));
}

void GameplayController::earnDailyPanel(GameObject* t) {
    if (!t) return;
    const auto& days = views.rewards.calendar.days;
    const auto day =
        std::find_if(days.begin(), days.end(), [t](const DayView& v) { return v.cell == t->id(); });
    if (day == days.end()) return;
    // The cell's place in the array is the day, counted from 0: a tap on the third cell gives d =
    // 2.
    const int d = static_cast<int>(day - days.begin());
    GameObject* claimable = liveObject(day->claimable);
    // Only a day whose claimable mark is showing goes on to the claim, so the marks drawn last
    // decide which taps count.
    if (!claimable || !claimable->activeSelf()) return;
    const std::optional<DailyCalendar::Reward> reward =
        dailyCalendar_.claim(d, [this, d](const DailyCalendar::Reward& r) {
            if (!r.outfit.empty() && ShopController::instance)
                ShopController::instance->unlockOutfit(r.outfit);
            if (d == 0) setTutorialIsCheckFirstTime(DailyCalendar::tutorialStep);
        });
    // An empty result ends the tap before any sound, effect or analytics event.
    if (!reward) return;

    if (UIController* ui = UIController::instance) {
        ui->onVibrate(kClaimVibrationMs);
        ui->onSound(StaticVar::keySound::Collect);
    }
    setEffect("RewardOpenEffect", t->position());
    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(reward->event)));

    const ObjectId panel = idOf(dailyPanel);
    // The count is read when the second is over, not at the tap. Both timers start now, so the
    // redrawn calendar stays up for about nine seconds.
    startRoutine(
        delayDaily(1, panel, [this](GameObject&) { setDailyPanelClaim(dailyCalendar_.countEarn()); }));
    startRoutine(delayDaily(10, panel, [](GameObject& calendar) { calendar.setActive(false); }));
    // The claim of day 0 may just have moved the tutorial on; if it now stands one step further,
    // the panel closes at once instead of after ten seconds.
    if (tutorialPosition() == DailyCalendar::tutorialStep + 1 && dailyPanel) dailyPanel->setActive(false);
}

// Leaves the close button alone, so the timer started by setDailyPanel still decides when it
// appears.
void GameplayController::setDailyPanelClaim(int countEarn) {
    drawDays([countEarn](int d) { return DailyCalendar::claimedMark(d, countEarn); });
    setText(liveObject(views.rewards.calendar.note), DailyCalendar::note(false, countEarn));
}

}  // namespace dd
