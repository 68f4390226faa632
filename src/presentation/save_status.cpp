/*
 * Polls the save's health on every update and switches one text line to match, a failing save
 * taking precedence over the browser's refusal.
 */
#include "presentation/save_status.h"

#include "config/save_game.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/browser_storage.h"
#include "platform/ui/ui.h"

namespace dd {

std::string SaveStatus::noteFor(const KeyValueStore::Health& health) {
    return "Progress not saved right now: " + health.reason;
}

void SaveStatus::update() {
    // Returning this early leaves a browser refusal untaken, so it is still told later.
    if (!text || !SaveGame::instance) return;
    KeyValueStore::Health health = SaveGame::instance->health();
    if (health.state != KeyValueStore::Health::State::saving) {
        SaveGame::instance->save();
        // Read again so a save that just recovered drops its note in this same update.
        health = SaveGame::instance->health();
    }
    const double now = world().time().realTime;
    if (takeBrowserRefusedSaves()) {
        // The refusal reads true only once, so the deadline carries the note: taken at 10 s, it
        // shows until 18 s.
        sessionNoteUntil_ = now + kSessionNoteSeconds;
        log::info(std::string("[store] the player is told: ") + kSessionNote);
    }
    const bool fileNote = health.state != KeyValueStore::Health::State::saving;
    const bool show = fileNote || now < sessionNoteUntil_;
    if (show) text->text = fileNote ? noteFor(health) : kSessionNote;
    if (text->gameObject().activeSelf() != show) text->gameObject().setActive(show);
}

}  // namespace dd
