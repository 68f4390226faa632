#pragma once

namespace dd {

class Collider2D;

// Implemented by components that want contact notices of the colliders on their own object.
// Notices are delivered after the physics step, never from inside it, so a handler may create,
// destroy, enable or disable anything. `other` is the collider on the other side; it stays valid
// for the whole call even when its object was destroyed meanwhile (destruction waits for the end
// of the frame), but notices for objects already destroyed are not delivered.
class PhysicsListener {
public:
    virtual ~PhysicsListener() = default;
    virtual void onTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void onTriggerExit2D(Collider2D& /*other*/) {}
    virtual void onCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void onCollisionExit2D(Collider2D& /*other*/) {}
};

}  // namespace dd
