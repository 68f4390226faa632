/*
 * Reduces an object's 3D transform to a flat position, one angle and two axes, by transforming the
 * local unit points and subtracting the origin. The angle comes from the x-axis, or from the
 * y-axis when x has collapsed. Turning both axes back by that angle leaves scale and mirroring in
 * them.
 */
#include "platform/physics/physics_frame.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace dd {

namespace {
constexpr float kPi = 3.14159265358979323846f;

Vec2 rotate(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float angleOfAxes(Vec2 ex, Vec2 ey) {
    if (ex.x * ex.x + ex.y * ex.y > 1e-12f) return std::atan2(ex.y, ex.x);
    // No x extent in the plane (zero scale): take the y-axis, a quarter turn ahead.
    if (ey.x * ey.x + ey.y * ey.y > 1e-12f) return std::atan2(ey.y, ey.x) - kPi / 2;
    return 0;
}
}  // namespace

float wrapRadians(float angle) {
    // std::remainder gives [-pi, pi], so -pi itself is moved to pi; 270 degrees becomes -90.
    angle = std::remainder(angle, 2 * kPi);
    return angle <= -kPi ? angle + 2 * kPi : angle;
}

Frame2D Frame2D::of(const GameObject& object) {
    const Vec3 origin = object.position();
    const Vec2 ex = (object.transformPoint({1, 0, 0}) - origin).xy();
    const Vec2 ey = (object.transformPoint({0, 1, 0}) - origin).xy();
    Frame2D f;
    f.position = origin.xy();
    f.angle = angleOfAxes(ex, ey);
    f.axisX = rotate(ex, -f.angle);
    // For a figure turned by y = 180, ex is (-1, 0) and the angle pi, so axisY becomes (0, -1).
    f.axisY = rotate(ey, -f.angle);
    return f;
}

Vec2 Frame2D::bodyPointOf(Vec2 world) const {
    return rotate(world - position, -angle);
}

Vec2 Frame2D::toWorld(Vec2 local) const {
    return position + rotate(toBody(local), angle);
}

void pose2D(const GameObject& object, Vec2& position, float& angle) {
    const Vec3 origin = object.position();
    position = origin.xy();
    const Vec2 ex = (object.transformPoint({1, 0, 0}) - origin).xy();
    if (ex.x * ex.x + ex.y * ex.y > 1e-12f) {
        angle = std::atan2(ex.y, ex.x);
        return;
    }
    angle = angleOfAxes(ex, (object.transformPoint({0, 1, 0}) - origin).xy());
}

}  // namespace dd
