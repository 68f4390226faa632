#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace dd {

// Spins its object about the vertical axis at a steady rate of game time.
class Rotate : public Component {
public:
    static constexpr float kDegreesPerSecond = 100;

protected:
    void awake() override;
    void update() override;

private:
    Vec3 angles_;  // world Euler angles, kept here so the spin does not depend on reading them back
};

}  // namespace dd
