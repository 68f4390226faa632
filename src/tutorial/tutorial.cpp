/*
 * Leads the player through hints, with the progress kept as text in the save and read again for
 * each query. A delayed routine polls for the first undone step, switches its hint on and starts
 * the next delay until the save reports the end. Screens report a finished step through the static
 * gate, which marks the record and either hides the hint or gives it a deadline. The frame update
 * adds up the time each hint is in sight and carries out the deadlines; while one is pending, no
 * new hint appears.
 */
#include "tutorial/tutorial.h"

#include <algorithm>
#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "services/analytics_logger.h"

namespace dd {

namespace {
// No save, no entries: every step reads as not done.
TutorialRecord readRecord() {
    if (!SaveGame::instance) return {};
    return TutorialRecord::parse(SaveGame::instance->getKey("Turtorial").value_or(""));
}
}  // namespace

void Tutorial::awake() {
    if (!claimInstance(instance, this)) {
        stopAllRoutines();
        gameObject().destroy();
    }
}

void Tutorial::onDestroy() {
    releaseInstance(instance, this);
}

void Tutorial::start() {
    startRoutine(delayCheckTutorial());
}

int Tutorial::checkTutorial(std::string_view) const {
    return readRecord().firstZeroEntry();
}

bool Tutorial::checkTutorial() {
    const int step = readRecord().firstUndoneStep();
    // Returning here starts no further poll, and it keeps step within the hints array.
    if (step > StaticVar::maxTutorialStep) return true;
    GameObject* hint = world().get(view.hints[static_cast<std::size_t>(step)]);
    if (hint && !hint->activeSelf() && !lingering()) {
        // Counts from zero for this showing; a hint that is already on keeps its time.
        seen_[static_cast<std::size_t>(step)] = 0;
        hint->setActive(true);
    }
    if (SaveGame::instance && !SaveGame::instance->checkTutorialDone()) startRoutine(delayCheckTutorial());
    return false;
}

namespace {
// In sight: switched on and not made clear by its pointer (a hint waiting for its target).
bool inSight(const GameObject& hint) {
    if (!hint.activeInHierarchy()) return false;
    const CanvasGroup* group = hint.getComponent<CanvasGroup>();
    return !group || group->alpha > 0;
}
}  // namespace

void Tutorial::update() {
    const double now = world().time().realTime;
    for (std::size_t i = 0; i < kHints; ++i) {
        GameObject* hint = world().get(view.hints[i]);
        if (!hint || !hint->activeSelf()) {
            // A leftover deadline would keep lingering() true and hold back the next hint.
            hideAt_[i].reset();
            continue;
        }
        const bool seen = inSight(*hint);
        if (seen) seen_[i] += world().time().unscaledDeltaTime;
        // A done step's hint goes once read, or at once when what it points at went away.
        if (hideAt_[i] && (now >= *hideAt_[i] || !seen)) {
            hint->setActive(false);
            hideAt_[i].reset();
        }
    }
}

void Tutorial::hide(std::size_t i) {
    GameObject* hint = world().get(view.hints[i]);
    if (!hint) return;
    // A hint seen for 0.6 s has 0.9 s left and goes that much later.
    const double left = leastOnScreen - seen_[i];
    if (!inSight(*hint) || left <= 0) {
        hint->setActive(false);
        hideAt_[i].reset();
        return;
    }
    // A second call keeps the first deadline instead of extending it.
    if (!hideAt_[i]) hideAt_[i] = world().time().realTime + left;
}

bool Tutorial::lingering() const {
    return std::any_of(hideAt_.begin(), hideAt_.end(), [](const auto& at) { return at.has_value(); });
}

Routine Tutorial::delayCheckTutorial() {
    co_await seconds(0.3);
    checkTutorial();
}

void Tutorial::setTutorialIsCheckFirstTime(int i) {
    // Reports for steps already done or not yet reached are ignored.
    if (instance && i == instance->checkTutorial("")) instance->setTutorial(i);
}

void Tutorial::setTutorial(int i) {
    if (!SaveGame::instance) return;
    TutorialRecord record = readRecord();
    // For i = 3 this passes 4, so steps 0 to 3 are marked, including earlier ones that were
    // skipped.
    record.mark(0, i + 1, true);

    // The step and, for the last one, the finished flag belong to one action.
    auto batch = world().store().batch();
    SaveGame::instance->setKey(record.text(), "Turtorial");
    if (i >= 0 && i < static_cast<int>(view.hints.size())) hide(static_cast<std::size_t>(i));
    // The done check keeps the finish event from being logged again.
    if (i == StaticVar::maxTutorialStep && !SaveGame::instance->checkTutorialDone()) {
        SaveGame::instance->setKey(0, "IsDoneTurtorial");
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(
                std::string(StaticVar::name(StaticVar::eventKey::A1_DoneTutorial)));
    }
}

}  // namespace dd
