#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/headless/test_world.h"

namespace dd::test {

// Steps frames a little real time apart, so a worker thread gets on, until `done`; false when it did
// not come within 30 s.
inline bool stepUntilDone(headless::TestWorld& tw, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        tw.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The same with the game's clock held still until `done`: what waits on game time (the daily check a
// second after start) waits for the worker too, however slowly the machine lets it come.
inline bool stepHeldUntilDone(headless::TestWorld& tw, const std::function<bool()>& done) {
    float& scale = tw.world().time().timeScale;
    const float kept = scale;
    // Held again before each frame: a component starting meanwhile may set the scale.
    const bool came = stepUntilDone(tw, [&] {
        scale = 0;
        return done();
    });
    scale = kept;
    return came;
}

}  // namespace dd::test
