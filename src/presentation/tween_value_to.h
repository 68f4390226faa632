#pragma once

#include "presentation/tween_component.h"

namespace dd {

// Reports a float running from valueFrom to valueTo through onUpdate. Plays only at creation with
// autoPlay (or through PlayTween), not on enabling.
class TweenValueTo : public TweenComponent {
public:
    float valueFrom = 0;
    float valueTo = 1;
    SceneEvent onStart;
    SceneFloatEvent onUpdate;
    SceneEvent onComplete;

    void tweenPlay() override;

protected:
    void onEnable() override {}
};

}  // namespace dd
