#pragma once

#include "platform/core/frame_system.h"

namespace dd {

class World;

// Options for trying the game out quickly, reached as world.system<DeveloperOptions>(); the app turns
// them on with --dev.
class DeveloperOptions : public FrameSystem {
public:
    explicit DeveloperOptions(World&) {}

    // Keyboard shortcuts for testing a level quickly (W win, R reload, M/I rebuild, B menu, N play,
    // D drops the duellists).
    bool enabled = false;

    void advance(World&) override {}
};

}  // namespace dd
