/*
 * Keeps the player's place in the tutorial as comma-separated text in the save, one entry per
 * step, where "0" means not done. The text is parsed anew for each query, so no progress is held
 * in memory. start begins a timer that calls the checkTutorial without arguments, which shows the
 * hint and starts the next timer; setTutorial writes the text back and hides the hint.
 */
#include "tutorial/tutorial.h"

#include <string>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "services/analytics_logger.h"

namespace dd {

namespace {
std::vector<std::string> splitRecord(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // Empty fields are kept so that positions stay equal to step numbers: "1,,0" gives three
        // entries, and text with no comma gives one.
        entries.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return entries;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> readRecord() {
    if (!SaveGame::instance) return {};
    return splitRecord(SaveGame::instance->getKey("Turtorial").value_or(""));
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
    const auto entries = readRecord();
    // A record of "1,1,0,0" gives 2; blanks around an entry do not matter.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (trimmed(entries[i]) == "0") return static_cast<int>(i);
    return static_cast<int>(entries.size()) + 1;
}

bool Tutorial::checkTutorial() {
    const auto entries = readRecord();
    for (int i = 0; i <= StaticVar::maxTutorialStep; ++i) {
        // A step past the end of a short record counts as undone too.
        const bool undone = i >= static_cast<int>(entries.size()) || trimmed(entries[i]) == "0";
        if (!undone) continue;
        GameObject* hint = world().get(view.hints[static_cast<std::size_t>(i)]);
        if (hint && !hint->activeSelf()) hint->setActive(true);
        // Each unfinished check starts one delayed call; the chain ends when the steps are all
        // marked or the save says the tutorial is done.
        if (SaveGame::instance && !SaveGame::instance->checkTutorialDone())
            startRoutine(delayCheckTutorial());
        return false;
    }
    return true;
}

Routine Tutorial::delayCheckTutorial() {
    co_await seconds(0.3);
    checkTutorial();
}

void Tutorial::setTutorial(int i) {
    if (!SaveGame::instance) return;
    auto entries = readRecord();
    if (static_cast<int>(entries.size()) < StaticVar::tutorialEntries)
        entries.resize(StaticVar::tutorialEntries, "0");
    // Marking a step marks the earlier ones too: step 2 turns a record that starts "1,0,0,0" into
    // one that starts "1,1,1,0".
    for (int k = 0; k <= i && k < static_cast<int>(entries.size()); ++k) entries[k] = "1";
    std::string record;
    for (std::size_t k = 0; k < entries.size(); ++k) record += (k ? "," : "") + entries[k];

    // The step and, for the last one, the finished flag belong to one action.
    auto batch = world().store().batch();
    SaveGame::instance->setKey(record, "Turtorial");
    if (i >= 0 && i < static_cast<int>(view.hints.size()))
        if (GameObject* hint = world().get(view.hints[static_cast<std::size_t>(i)])) hint->setActive(false);
    // Marking the last step again, once the tutorial counts as done, writes no flag and logs no
    // event.
    if (i == StaticVar::maxTutorialStep && !SaveGame::instance->checkTutorialDone()) {
        SaveGame::instance->setKey(0, "IsDoneTurtorial");
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(
                std::string(StaticVar::name(StaticVar::eventKey::A1_DoneTutorial)));
    }
}

}  // namespace dd
