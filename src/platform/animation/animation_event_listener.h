#pragma once

#include <string>

namespace dd {

// Implemented by components that receive the animation events of an animator on their own object.
// Every such component on the object hears every event, enabled or not.
class AnimationEventListener {
public:
    virtual void onAnimationEvent(const std::string& functionName) = 0;

protected:
    ~AnimationEventListener() = default;
};

}  // namespace dd
