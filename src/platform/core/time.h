#pragma once

#include <cstdint>

namespace dd {

// Frame timing as the game reads it. Accumulated clocks are doubles so that waits over a long run
// stay exact with a fixed headless step.
struct Time {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;  // real frame time
    float timeScale = 1;
    double time = 0;      // scaled time since start
    double realTime = 0;  // real time since start
    std::int64_t frameCount = 0;
    int targetFrameRate = 60;
    bool vSync = true;
    bool screenNeverSleeps = false;
};

}  // namespace dd
