#pragma once

#include "platform/core/math.h"
#include "presentation/tween_component.h"

namespace dd {

// Shakes its object's position (type 0), rotation (1) or scale (2) by `amount`, after a short pause of
// game time; other types do nothing.
class TweenShake : public TweenComponent {
public:
    int type = 0;
    Vec3 amount{0, 0, 0};
    SceneEvent onStart;
    SceneEvent onComplete;

    static constexpr double kPause = 0.2;  // seconds of game time, even with ignoreTimescale

    void tweenPlay() override;

protected:
    void onDisable() override;

private:
    Routine shakeAfterPause();
    void shake();
};

}  // namespace dd
