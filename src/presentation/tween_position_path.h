#pragma once

#include <string>

#include "presentation/tween_component.h"

namespace dd {

// Moves its object along a path registered with the tween system, after a short pause of game time.
class TweenPositionPath : public TweenComponent {
public:
    std::string path;  // name of a path defined in the scene
    SceneEvent onStart;
    SceneEvent onComplete;

    static constexpr double kPause = 0.2;  // seconds of game time, even with ignoreTimescale

    void tweenPlay() override;

protected:
    void onDisable() override;

private:
    Routine moveAfterPause();
};

}  // namespace dd
