#pragma once

#include <array>

#include "config/static_var.h"
#include "platform/core/object_id.h"

namespace dd {

// The tutorial's hint overlays, one per step, as the scene builds them. Ids, not pointers: `World::get`
// gives nullptr once a hint is gone.
struct TutorialView {
    std::array<ObjectId, StaticVar::maxTutorialStep + 1> hints;
};

}  // namespace dd
