#include "presentation/rotate.h"

#include <cmath>

#include "platform/core/world.h"

namespace dd {

void Rotate::awake() {
    angles_ = gameObject().eulerAngles();
}

void Rotate::update() {
    // Wrapped so a long session keeps full float precision.
    angles_.y = std::fmod(angles_.y + world().time().deltaTime * kDegreesPerSecond, 360.0f);
    gameObject().setEulerAngles(angles_);
}

}  // namespace dd
