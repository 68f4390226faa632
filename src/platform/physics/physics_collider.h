#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

class b2Fixture;

namespace dd {

struct Frame2D;
class PhysicsWorld;
class Rigidbody2D;

// One convex piece of a collider in its body's frame (metres).
struct ColliderShape {
    enum class Kind { circle, box } kind = Kind::box;
    Vec2 center;
    Vec2 halfSize;     // box
    float angle = 0;   // box, radians in the body frame
    float radius = 0;  // circle
};

// Base of the 2D colliders. A collider is a shape of the Rigidbody2D on its own object; an object
// with colliders and no (enabled) Rigidbody2D gets a static body of its own that follows it.
// Its collision layer is its object's (PhysicsWorld::setLayer).
//
// Sizes and offsets are in the object's local units: the object's world scale and mirroring when
// the collider is enabled are baked into the shape. A later scale change is ignored until the
// collider is rebuilt (a size, radius or offset set again, or the collider disabled and enabled).
class Collider2D : public Component {
public:
    // A trigger (sensor) reports enter and exit but pushes nothing.
    void setTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    float density() const { return density_; }  // kg per m^2
    void setDensity(float density);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    int layer() const { return layer_; }
    // The body this collider is a shape of; null when it has a static body of its own or none.
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }

protected:
    void onEnable() override;
    void onDisable() override;
    // The collider's pieces for the object's frame; called whenever the collider is (re)built.
    virtual void buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const = 0;
    void rebuild();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void attach();
    void detach();

    bool trigger_ = false;
    Vec2 offset_;
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    int layer_ = 0;
    bool wanted_ = false;  // between onEnable and onDisable
    std::vector<b2Fixture*> fixtures_;
    Rigidbody2D* rigidbody_ = nullptr;
    detail::PhysicsBody ownBody_;  // used when there is no Rigidbody2D
    PhysicsWorld* physics_ = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : size_(size) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);

protected:
    void buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const override;

private:
    Vec2 size_;
};

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    void buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const override;

private:
    float radius_;
};

// A box with round ends along its long axis: two circles and a box in Box2D, one collider here
// (one notice per contact, whichever of the pieces touched first).
class CapsuleCollider2D : public Collider2D {
public:
    enum class Direction { vertical, horizontal };
    explicit CapsuleCollider2D(Vec2 size = {0.5f, 1}, Direction direction = Direction::vertical)
        : size_(size), direction_(direction) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction);

protected:
    void buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const override;

private:
    Vec2 size_;
    Direction direction_;
};

}  // namespace dd
