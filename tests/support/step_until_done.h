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

}  // namespace dd::test
