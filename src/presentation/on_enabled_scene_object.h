#pragma once

#include "presentation/tween_component.h"

namespace dd {

class Animator;

// Raises scene events without animating: onStart on every enabling, onComplete a while after finish().
class OnEnabledSceneObject : public TweenComponent {
public:
    Animator* animx = nullptr;  // set in the scene
    SceneEvent onStart;
    SceneEvent onComplete;

    // Raises onComplete after `time` seconds of game time; meant for scene-bound events.
    void finish(float time);

protected:
    void onEnable() override;

private:
    Routine completeAfter(float time);
};

}  // namespace dd
