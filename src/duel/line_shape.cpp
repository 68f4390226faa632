/*
 * Places, sizes and turns one line object so that it spans two points.
 */
#include "duel/line_shape.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace dd {

namespace {

constexpr float kLineThickness = 12;
constexpr float kUnitsPerWorldUnit = 100;

}  // namespace

void stretchLine(GameObject& line, Vec2 a, Vec2 b) {
    line.setPosition({a.x, a.y, 0});
    const Vec2 d = b - a;
    if (auto* rect = line.getComponent<RectTransform>())
        rect->size = {kUnitsPerWorldUnit * d.length(), kLineThickness};
    // With d = (0, 2) the length becomes 200 units and atan2 gives 90 degrees, so the line points
    // straight up.
    line.setEulerAngles({0, 0, std::atan2(d.y, d.x) * kRadToDeg});
}

}  // namespace dd
