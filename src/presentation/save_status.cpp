#include "presentation/save_status.h"

#include "config/save_game.h"
#include "platform/ui/ui.h"

namespace dd {

std::string SaveStatus::noteFor(const KeyValueStore::Health& health) {
    return "Progress not saved right now: " + health.reason;
}

void SaveStatus::update() {
    if (!text || !SaveGame::instance) return;
    KeyValueStore::Health health = SaveGame::instance->health();
    if (health.state != KeyValueStore::Health::State::saving) {
        SaveGame::instance->save();
        health = SaveGame::instance->health();
    }
    const bool show = health.state != KeyValueStore::Health::State::saving;
    if (show) text->text = noteFor(health);
    if (text->gameObject().activeSelf() != show) text->gameObject().setActive(show);
}

}  // namespace dd
