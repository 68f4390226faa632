#pragma once

#include "platform/core/component.h"
#include "platform/physics/physics_listener.h"

namespace dd {

// Kill zone below the play area: whatever collider enters the trigger on this object is destroyed
// with its object, so fallen figure parts do not tumble on forever.
class BordelDestroy : public Component, public PhysicsListener {
public:
    void onTriggerEnter2D(Collider2D& other) override;
};

}  // namespace dd
