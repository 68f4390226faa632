#pragma once

#include <array>

#include "platform/core/object_id.h"

namespace dd {

// The markers of the settings panel's rows, as the scene builds them: exactly one of each pair shows.
// Ids, not pointers: `World::get` gives nullptr once a marker is gone.
struct SettingsView {
    struct Toggle {
        ObjectId off;
        ObjectId on;
    };
    std::array<Toggle, 3> rows;  // sound, music, vibration
};

}  // namespace dd
