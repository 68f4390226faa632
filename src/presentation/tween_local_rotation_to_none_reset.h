#pragma once

#include "presentation/tween_transform_to.h"

namespace dd {

// Turns its object's local Euler angles; valueFrom is set at play only, not again when the run starts.
class TweenLocalRotationToNoneReset : public TweenTransformTo {
public:
    TweenLocalRotationToNoneReset() : TweenTransformTo({.atPlay = true, .atStart = false}) {}

protected:
    void setProperty(Vec3 value) override;
};

}  // namespace dd
