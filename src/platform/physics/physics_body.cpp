/*
 * Holds a rigid body's settings in plain fields and mirrors them into a Box2D body while one
 * exists; record_.body being null or not decides which of the two a call reads or changes.
 * Enabling builds the body from the fields, moves the object's colliders onto it, fixes the mass
 * and queues waiting pushes. Disabling reads the velocities back, takes the colliders off and
 * destroys the body. Box2D recomputes mass from density whenever shapes, type or fixed rotation
 * change, so those paths end in applyMass().
 */
#include "platform/physics/physics_body.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_frame.h"

namespace dd {

void Rigidbody2D::onEnable() {
    physics_ = &world().system<PhysicsWorld>();
    PhysicsWorld::BodySettings s;
    s.type = type_;
    s.gravityScale = gravityScale_;
    s.linearDamping = linearDamping_;
    s.angularDamping = angularDamping_;
    s.fixedRotation = fixedRotation_;
    s.simulated = simulated_;
    s.bullet = bullet_;
    s.linearVelocity = velocity_;
    s.angularVelocity = angularVelocity_ * kDegToRad;
    // The body must exist before the colliders attach: attach() gives up on an enabled rigidbody
    // without one. A collider that had a static body of its own drops it there.
    physics_->createBody(record_, gameObject(), s);
    for (Collider2D* c : gameObject().getComponents<Collider2D>())
        if (c->wanted_) c->attach();
    // Each attach() has already done this; the call here serves an object without colliders whose
    // mass was set.
    applyMass();
    if (pendingForce_.x != 0 || pendingForce_.y != 0 || pendingImpulse_.x != 0 || pendingImpulse_.y != 0)
        physics_->pushLater(*this);
    physics_->connectPendingHinges();
}

void Rigidbody2D::onDisable() {
    physics_->dropPush(*this);
    if (!record_.body) return;
    // Kept for a later enable.
    velocity_ = linearVelocity();
    // Read before destroyBody(), while the getter still asks Box2D; afterwards it would return the
    // stale field.
    angularVelocity_ = angularVelocity();
    // detach() clears rigidbody_, so the colliders to re-attach are remembered here.
    std::vector<Collider2D*> shapes;
    for (Collider2D* c : gameObject().getComponents<Collider2D>())
        if (c->rigidbody_ == this) {
            c->detach();
            shapes.push_back(c);
        }
    // Destroying a Box2D body frees its fixtures, so the colliders had to let go of theirs first.
    physics_->destroyBody(record_);
    // Colliders that stay on an object still in play carry on with a static body of their own.
    const GameObject& o = gameObject();
    if (o.destroyed() || !o.activeInHierarchy()) return;
    for (Collider2D* c : shapes)
        if (c->wanted_) c->attach();
}

void Rigidbody2D::applyMass() {
    b2Body* body = record_.body;
    if (!body) return;
    // Starting again from the density mass keeps repeated calls from scaling an already scaled
    // inertia.
    body->ResetMassData();
    // With mass_ 0 the density mass just computed stands.
    if (mass_ <= 0 || body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    body->GetMassData(&md);
    // Keep the shapes' centre of mass and the distribution of inertia, scaled to the mass asked for.
    const float c2 = b2Dot(md.center, md.center);
    if (md.mass > 0) {
        const float k = mass_ / md.mass;
        // Box2D gives inertia about the body origin, so the centre's share is taken out before
        // scaling and put back for the new mass. With mass 2, I 3, centre (1, 0) and mass_ 6: k =
        // 3 and I = (3 - 2) * 3 + 6 = 9.
        md.I = (md.I - md.mass * c2) * k + mass_ * c2;
    }
    md.mass = mass_;
    body->SetMassData(&md);
}

void Rigidbody2D::applyPending() {
    b2Body* body = record_.body;
    if (!body) return;
    if (pendingForce_.x != 0 || pendingForce_.y != 0)
        body->ApplyForceToCenter({pendingForce_.x, pendingForce_.y}, true);
    if (pendingImpulse_.x != 0 || pendingImpulse_.y != 0)
        body->ApplyLinearImpulseToCenter({pendingImpulse_.x, pendingImpulse_.y}, true);
    // Cleared so that a push lands once; without a body the early return keeps the sums.
    pendingForce_ = {};
    pendingImpulse_ = {};
}

void Rigidbody2D::setBodyType(BodyType type) {
    type_ = type;
    if (!record_.body) return;
    PhysicsWorld::setType(*record_.body, type);
    applyMass();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (!record_.body) return;
    record_.body->SetGravityScale(scale);
    // Box2D does not wake a body for a new gravity scale, so a sleeping one would keep hanging.
    record_.body->SetAwake(true);
}

float Rigidbody2D::mass() const {
    // Without a body this is the mass asked for, so 0 can mean "from density" and not weightless.
    return record_.body ? record_.body->GetMass() : mass_;
}

void Rigidbody2D::setMass(float kg) {
    mass_ = std::max(kg, 0.0f);
    applyMass();
}

void Rigidbody2D::setLinearDamping(float damping) {
    linearDamping_ = std::max(damping, 0.0f);
    if (record_.body) record_.body->SetLinearDamping(linearDamping_);
}

void Rigidbody2D::setAngularDamping(float damping) {
    angularDamping_ = std::max(damping, 0.0f);
    if (record_.body) record_.body->SetAngularDamping(angularDamping_);
}

Vec2 Rigidbody2D::linearVelocity() const {
    if (!record_.body) return velocity_;
    const b2Vec2 v = record_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setLinearVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (record_.body) record_.body->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
    return record_.body ? record_.body->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (record_.body) record_.body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::addForce(Vec2 force, ForceMode mode) {
    b2Body* body = record_.body;
    if (!body) {
        // Pushes of one mode add up: forces (1, 0) and (2, 0) wait as a single (3, 0).
        Vec2& pending = mode == ForceMode::force ? pendingForce_ : pendingImpulse_;
        pending = pending + force;
        return;
    }
    if (mode == ForceMode::force)
        body->ApplyForceToCenter({force.x, force.y}, true);
    else
        body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
}

void Rigidbody2D::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    b2Body* body = record_.body;
    if (!body) {
        addForce(force, mode);  // no body to turn yet: the push alone is kept
        return;
    }
    if (mode == ForceMode::force)
        body->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
    else
        body->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
}

void Rigidbody2D::setSimulated(bool simulated) {
    simulated_ = simulated;
    if (record_.body) record_.body->SetEnabled(simulated);
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (!record_.body) return;
    record_.body->SetFixedRotation(fixed);
    // SetFixedRotation() resets the mass to the density mass, which would lose a mass set by hand.
    applyMass();
}

void Rigidbody2D::setContinuousDetection(bool on) {
    bullet_ = on;
    if (record_.body) record_.body->SetBullet(on);
}

Vec2 Rigidbody2D::position() const {
    if (record_.body) return {record_.body->GetPosition().x, record_.body->GetPosition().y};
    Vec2 p;
    float a;
    pose2D(gameObject(), p, a);
    return p;
}

float Rigidbody2D::rotation() const {
    if (record_.body) return record_.body->GetAngle() * kRadToDeg;
    Vec2 p;
    float a;
    pose2D(gameObject(), p, a);
    return a * kRadToDeg;
}

bool Rigidbody2D::isAwake() const {
    return record_.body && record_.body->IsAwake();
}

void Rigidbody2D::wakeUp() {
    if (record_.body) record_.body->SetAwake(true);
}

}  // namespace dd
