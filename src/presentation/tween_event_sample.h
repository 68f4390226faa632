#pragma once

#include "platform/core/component.h"

namespace dd {

// Debug listener for the tween components' events.
class TweenEventSample : public Component {
public:
    void OnStartEvent();
    void OnCompleteEvent();
};

}  // namespace dd
