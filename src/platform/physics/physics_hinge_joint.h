#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"

class b2Body;
class b2Joint;

namespace dd {

class PhysicsWorld;
class Rigidbody2D;

// A hinge (revolute joint) between the Rigidbody2D on this object and a connected body, or a fixed
// point of the world when there is none. Enabling the component connects the joint (at once when
// both bodies exist, else as soon as they do); disabling it lets go.
//
// The anchor is a point in this object's local units; the connected anchor is in the connected
// object's local units (a world point without a connected body). With autoConfigureConnectedAnchor
// (the default) the connected anchor is taken, each time the joint connects, from where the anchor
// lies at that moment, so the joint holds the current pose: a ragdoll keeps the pose its animator
// left it in. Limits are degrees of this body's turn relative to the connected one, counted from the
// pose at connection. If the connected body's object is destroyed, the hinge stays unconnected.
class HingeJoint2D : public Component {
public:
    Rigidbody2D* connectedBody() const;
    void setConnectedBody(Rigidbody2D* body);
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 local);
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 local);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool on);
    void setUseLimits(bool on);
    float lowerAngle() const { return lower_; }
    float upperAngle() const { return upper_; }
    void setLimits(float lowerDegrees, float upperDegrees);
    // Whether the two jointed bodies collide with each other (off by default).
    void setEnableCollision(bool on);

    // The Box2D joint exists.
    bool connected() const { return joint_ != nullptr; }
    // This body's turn relative to the connected one since connection, degrees; 0 when unconnected.
    float jointAngle() const;
    // The anchor on each body, world coordinates (the anchor's object position when unconnected).
    Vec2 worldAnchor() const;
    Vec2 connectedWorldAnchor() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    void connect();
    void disconnect();
    void reconnect();
    // Drops the joint when it uses this body (the body is about to go).
    void releaseBody(b2Body* body);

    Rigidbody2D* connected_ = nullptr;
    ObjectId connectedObject_;
    Vec2 anchor_;
    Vec2 connectedAnchor_;
    bool autoConfigure_ = true;
    bool useLimits_ = false;
    float lower_ = 0;
    float upper_ = 0;
    bool collideConnected_ = false;
    bool wanted_ = false;
    b2Joint* joint_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace dd
