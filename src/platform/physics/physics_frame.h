#pragma once

#include "platform/core/math.h"

namespace dd {

class GameObject;

// An object's pose as the 2D physics sees it. The z rotation is the direction of the object's local
// x-axis in the xy plane, so a figure mirrored with y = 180 or with a negative x scale still has one
// well-defined angle. The local axes, seen from that rotated frame, carry the scale and mirroring
// that colliders and joint anchors are built with.
struct Frame2D {
    Vec2 position;
    float angle = 0;   // radians
    Vec2 axisX{1, 0};  // the object's local x and y unit axes in the rotated frame
    Vec2 axisY{0, 1};

    static Frame2D of(const GameObject& object);

    // A local point of the object (its own units) in the rotated frame, i.e. a Box2D body-local point.
    Vec2 toBody(Vec2 local) const { return axisX * local.x + axisY * local.y; }
    // A world point in the rotated frame.
    Vec2 bodyPointOf(Vec2 world) const;
    Vec2 toWorld(Vec2 local) const;
    float scaleX() const { return axisX.length(); }
    float scaleY() const { return axisY.length(); }
};

// World xy position and z rotation (radians) of an object, as Frame2D::of reads them, without the axes.
void pose2D(const GameObject& object, Vec2& position, float& angle);

// An angle folded into (-pi, pi].
float wrapRadians(float angle);

}  // namespace dd
