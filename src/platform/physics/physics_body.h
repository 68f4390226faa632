#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace dd {

class PhysicsWorld;

enum class ForceMode {
    force,    // newtons, acting through the next fixed step only
    impulse,  // newton-seconds, a change of momentum at once
};

// A rigid body for the object it sits on; the colliders of that same object are its shapes.
// Created when the component is enabled (with the object's pose), destroyed when it is disabled;
// values set before then are kept and applied at creation (pushes before the next step).
//
// dynamic: moved by forces, gravity and contacts, writes its pose back to the object; moving the
//          object by code teleports it (the velocity stays).
// kinematic: follows its object; a velocity set on it moves it and its object.
// staticBody: follows its object, never moves by physics.
// Contacts and triggers need at least one dynamic body in the pair (two kinematic bodies pass
// through each other unnoticed), so a part moved by code that must report hits is dynamic with
// gravity scale 0.
class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(BodyType type = BodyType::dynamic) : type_(type) {}

    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);  // wakes the body

    // Mass in kg. 0 (the default) means the colliders' area times their density; a dynamic body
    // with neither colliders nor a mass set has none and does not move.
    float mass() const;
    void setMass(float kg);

    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);

    Vec2 linearVelocity() const;
    void setLinearVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond);

    // Force or impulse at the centre of mass; only dynamic bodies respond.
    void addForce(Vec2 force, ForceMode mode = ForceMode::force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::force);

    // Off: the body stays where it is and takes part in nothing (no contacts, no joints).
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    // Continuous collision against other dynamic bodies, for fast small things such as arrows.
    void setContinuousDetection(bool on);

    // The body's pose (its object's when there is no body yet).
    Vec2 position() const;
    float rotation() const;  // degrees
    bool isAwake() const;
    void wakeUp();

    bool hasBody() const { return record_.body != nullptr; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Collider2D;
    friend class HingeJoint2D;
    friend class PhysicsWorld;

    void applyMass();
    void applyPending();

    BodyType type_;
    float gravityScale_ = 1;
    float mass_ = 0;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool simulated_ = true;
    bool fixedRotation_ = false;
    bool bullet_ = false;
    Vec2 velocity_;
    float angularVelocity_ = 0;  // degrees per second
    // Pushes asked for before the body exists.
    Vec2 pendingForce_;
    Vec2 pendingImpulse_;
    detail::PhysicsBody record_;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace dd
