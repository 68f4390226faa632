#include "tutorial/tutorial.h"

#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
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
    if (step > StaticVar::maxTutorialStep) return true;
    GameObject* hint = world().get(view.hints[static_cast<std::size_t>(step)]);
    if (hint && !hint->activeSelf()) hint->setActive(true);
    if (SaveGame::instance && !SaveGame::instance->checkTutorialDone()) startRoutine(delayCheckTutorial());
    return false;
}

Routine Tutorial::delayCheckTutorial() {
    co_await seconds(0.3);
    checkTutorial();
}

void Tutorial::setTutorial(int i) {
    if (!SaveGame::instance) return;
    TutorialRecord record = readRecord();
    record.mark(0, i + 1, true);

    // The step and, for the last one, the finished flag belong to one action.
    auto batch = world().store().batch();
    SaveGame::instance->setKey(record.text(), "Turtorial");
    if (i >= 0 && i < static_cast<int>(view.hints.size()))
        if (GameObject* hint = world().get(view.hints[static_cast<std::size_t>(i)])) hint->setActive(false);
    if (i == StaticVar::maxTutorialStep && !SaveGame::instance->checkTutorialDone()) {
        SaveGame::instance->setKey(0, "IsDoneTurtorial");
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(
                std::string(StaticVar::name(StaticVar::eventKey::A1_DoneTutorial)));
    }
}

}  // namespace dd
