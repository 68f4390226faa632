#pragma once

#include <string>

#include "platform/animation/animation_event_listener.h"
#include "platform/core/component.h"

namespace dd {

// Receiver of the animation event "eventCall" on the figure's animated root. The event is only there
// so that its time within a clip can be read (the moment the arrow leaves the bow); hearing it does
// nothing.
class ScriptEvent : public Component, public AnimationEventListener {
public:
    void eventCall() {}
    void onAnimationEvent(const std::string& functionName) override;
};

}  // namespace dd
