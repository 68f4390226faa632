#pragma once

#include <cstddef>
#include <vector>

#include "platform/headless/test_world.h"

namespace dd::test {

// A finger pressed on the first point, moved through the others in `steps` frames per leg and lifted
// on the last, a frame each; points are screen pixels.
inline void dragThrough(headless::TestWorld& tw, const std::vector<Vec2>& points, int steps = 6) {
    if (points.empty()) return;
    tw.pointerDown(points.front());
    tw.step();
    for (std::size_t i = 1; i < points.size(); ++i)
        for (int s = 1; s <= steps; ++s) {
            tw.pointerMove(points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(s) / steps));
            tw.step();
        }
    tw.pointerUp(points.back());
    tw.step();
}

}  // namespace dd::test
