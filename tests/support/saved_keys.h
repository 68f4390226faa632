#pragma once

#include <string>

#include "config/save_game.h"

namespace dd::test {

// The saved values a fixture's tests read most, through the game's own save.
struct SavedKeys {
    static int gold() { return SaveGame::instance->getKey("Gold", 0); }
    static std::string stored(const char* key) {
        return SaveGame::instance->getKey(key).value_or("<absent>");
    }
};

}  // namespace dd::test
