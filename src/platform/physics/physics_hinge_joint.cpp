/*
 * Ties a component's settings to a Box2D revolute joint that exists only while the component is
 * enabled and its bodies do. connect() reads the current pose of both objects and builds the
 * joint; disconnect() destroys it. Setters for anchors, the connected body and collision rebuild a
 * live joint through reconnect(), while limit setters change it in place. Without a joint, setters
 * just store values for the next connect().
 */
#include "platform/physics/physics_hinge_joint.h"

#include <box2d/box2d.h>

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_frame.h"

namespace dd {

namespace {
b2Vec2 toBox2d(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromBox2d(b2Vec2 v) {
    return {v.x, v.y};
}
// The object's angle, counted in the same whole turns as the body's.
float continuousAngle(const Frame2D& frame, const b2Body& body) {
    // With the body at 350 degrees and the frame at -5, the difference of -355 wraps to 5 and the
    // result is 355, not a full turn less.
    return body.GetAngle() + wrapRadians(frame.angle - body.GetAngle());
}
}  // namespace

void HingeJoint2D::onEnable() {
    physics_ = &world().system<PhysicsWorld>();
    wanted_ = true;
    physics_->addHinge(*this);
    connect();
}

void HingeJoint2D::onDisable() {
    // Cleared first, so connect() refuses to build a joint until the next onEnable().
    wanted_ = false;
    disconnect();
    physics_->removeHinge(*this);
}

Rigidbody2D* HingeJoint2D::connectedBody() const {
    // A component lives as long as its object, so a live object id keeps the pointer good.
    return connected_ && world().get(connectedObject_) ? connected_ : nullptr;
}

void HingeJoint2D::setConnectedBody(Rigidbody2D* body) {
    connected_ = body;
    // The id is kept beside the pointer so that connect() can tell a hinge with no chosen body
    // from one whose body's object is gone.
    connectedObject_ = body ? body->gameObject().id() : ObjectId{};
    reconnect();
}

void HingeJoint2D::setAnchor(Vec2 local) {
    anchor_ = local;
    reconnect();
}

void HingeJoint2D::setConnectedAnchor(Vec2 local) {
    // With autoConfigure_ on, the next connect() overwrites this value.
    connectedAnchor_ = local;
    reconnect();
}

void HingeJoint2D::setAutoConfigureConnectedAnchor(bool on) {
    autoConfigure_ = on;
    reconnect();
}

void HingeJoint2D::setUseLimits(bool on) {
    useLimits_ = on;
    // Changed on the live joint, since a rebuild would take a new reference angle and count the
    // limits from a different pose.
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(on);
}

void HingeJoint2D::setLimits(float lowerDegrees, float upperDegrees) {
    // Box2D requires lower <= upper, so (30, -10) is stored as -10 to 30.
    if (lowerDegrees > upperDegrees) std::swap(lowerDegrees, upperDegrees);
    lower_ = lowerDegrees;
    upper_ = upperDegrees;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->SetLimits(lower_ * kDegToRad, upper_ * kDegToRad);
}

void HingeJoint2D::setEnableCollision(bool on) {
    collideConnected_ = on;
    reconnect();
}

void HingeJoint2D::connect() {
    // Repeated calls are harmless: an existing joint is kept, and a disabled hinge stays without
    // one.
    if (joint_ || !wanted_ || !physics_) return;
    Rigidbody2D* own = getComponent<Rigidbody2D>();
    if (!own || !own->hasBody()) return;
    b2Body& bodyB = *own->record_.body;
    const Frame2D self = Frame2D::of(gameObject());
    const Vec2 anchorWorld = self.toWorld(anchor_);

    b2RevoluteJointDef def;
    def.bodyB = &bodyB;
    def.localAnchorB = toBox2d(self.toBody(anchor_));
    // Tests the id, not the pointer: a hinge whose partner was destroyed must stay loose rather
    // than get pinned to the world.
    if (connectedObject_.valid()) {
        Rigidbody2D* other = connectedBody();
        if (!other || !other->hasBody()) return;  // not yet, or never again when its object is gone
        if (other == own) {
            log::error("hinge on \"" + gameObject().name() + "\" is connected to its own body");
            return;
        }
        GameObject& otherObject = other->gameObject();
        const Frame2D frame = Frame2D::of(otherObject);
        if (autoConfigure_) {
            // The other object's own z keeps the point in its plane. The result, in its local
            // units, is for connectedAnchor(); the joint itself gets the body-frame point, which
            // already includes scale.
            const Vec3 inOther =
                otherObject.inverseTransformPoint({anchorWorld.x, anchorWorld.y, otherObject.position().z});
            connectedAnchor_ = {inOther.x, inOther.y};
            def.localAnchorA = toBox2d(frame.bodyPointOf(anchorWorld));
        } else {
            def.localAnchorA = toBox2d(frame.toBody(connectedAnchor_));
        }
        def.bodyA = other->record_.body;
        // Box2D measures B's angle minus A's minus this reference. With this object at 30 degrees
        // and the other at 10 the reference is 20, so a later 75 against 10 reads as 45.
        def.referenceAngle = continuousAngle(self, bodyB) - continuousAngle(frame, *def.bodyA);
    } else {
        if (autoConfigure_) connectedAnchor_ = anchorWorld;
        def.bodyA = physics_->ground();
        // World coordinates go in unchanged, which relies on the ground body sitting unrotated at
        // the origin.
        def.localAnchorA = toBox2d(connectedAnchor_);
        def.referenceAngle = continuousAngle(self, bodyB);
    }
    def.enableLimit = useLimits_;
    def.lowerAngle = lower_ * kDegToRad;
    def.upperAngle = upper_ * kDegToRad;
    def.collideConnected = collideConnected_;
    joint_ = physics_->box2d().CreateJoint(&def);
}

void HingeJoint2D::disconnect() {
    if (!joint_) return;
    physics_->box2d().DestroyJoint(joint_);
    joint_ = nullptr;
}

void HingeJoint2D::reconnect() {
    if (!joint_) return;  // an unconnected hinge picks the new values up when it connects
    // The new joint starts from the present pose, so the joint angle and limits count from there.
    disconnect();
    connect();
}

void HingeJoint2D::releaseBody(b2Body* body) {
    // Destroying a Box2D body also destroys its joints, so this must run first or joint_ would
    // dangle. wanted_ is untouched, so connect() can build the joint again later.
    if (joint_ && (joint_->GetBodyA() == body || joint_->GetBodyB() == body)) disconnect();
}

float HingeJoint2D::jointAngle() const {
    return joint_ ? static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * kRadToDeg : 0;
}

Vec2 HingeJoint2D::worldAnchor() const {
    // Body B is this object's own body, and body A the connected one or the ground.
    return joint_ ? fromBox2d(joint_->GetAnchorB()) : Frame2D::of(gameObject()).toWorld(anchor_);
}

Vec2 HingeJoint2D::connectedWorldAnchor() const {
    if (joint_) return fromBox2d(joint_->GetAnchorA());
    if (Rigidbody2D* other = connectedBody())
        return Frame2D::of(other->gameObject()).toWorld(connectedAnchor_);
    return connectedAnchor_;
}

}  // namespace dd
