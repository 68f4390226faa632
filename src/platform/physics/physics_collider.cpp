/*
 * Turns collider settings into Box2D fixtures and chooses the body that carries them: the object's
 * enabled Rigidbody2D, or else a static body owned by the collider. attach() starts with detach(),
 * then asks the subclass's buildShapes() for circles and boxes in body space and makes one fixture
 * from each. Changes of size, offset or direction rebuild the fixtures, while trigger and material
 * changes edit them in place.
 */
#include "platform/physics/physics_collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_frame.h"

namespace dd {

namespace {
// Box2D cannot give a shape without area a mass; a degenerate size becomes a sliver this thick.
constexpr float kMinExtent = 0.005f;

// Takes half sizes and radii, not full widths: a box 0.008 m wide arrives as 0.004 and is raised
// to 0.005. NaN, infinite and negative values end up the same way.
float extent(float value, const GameObject& object) {
    if (std::isfinite(value) && value >= kMinExtent) return value;
    log::warn("collider on \"" + object.name() + "\" has size " + std::to_string(value) + "; using " +
              std::to_string(kMinExtent) + " m");
    return kMinExtent;
}

Vec2 normalized(Vec2 v, Vec2 fallback) {
    const float l = v.length();
    // An axis squashed to almost nothing has no direction, and dividing by its length would blow
    // up.
    return l > 1e-6f ? v * (1 / l) : fallback;
}

void addCapsule(Vec2 center, Vec2 along, float radius, float halfLength, std::vector<ColliderShape>& out) {
    const float straight = halfLength - radius;
    // Too short for a middle box, so one circle covers the longer half; radius 1 with halfLength
    // 0.5 gives a circle of radius 1.
    if (straight <= kMinExtent) {
        out.push_back({ColliderShape::Kind::circle, center, {}, 0, std::max(radius, halfLength)});
        return;
    }
    out.push_back({ColliderShape::Kind::circle, center + along * straight, {}, 0, radius});
    out.push_back({ColliderShape::Kind::circle, center - along * straight, {}, 0, radius});
    out.push_back({ColliderShape::Kind::box, center, {straight, radius}, std::atan2(along.y, along.x), 0});
}
}  // namespace

void Collider2D::onEnable() {
    physics_ = &world().system<PhysicsWorld>();
    // Stays set even if attach() returns early, which is how Rigidbody2D::onEnable() finds the
    // colliders waiting for it.
    wanted_ = true;
    attach();
}

void Collider2D::onDisable() {
    wanted_ = false;
    detach();
}

void Collider2D::rebuild() {
    if (wanted_) attach();
}

void Collider2D::attach() {
    // Makes attach() repeatable: old fixtures go first, so none are doubled or left on a former
    // body.
    detach();
    if (!physics_) return;
    GameObject& object = gameObject();
    Rigidbody2D* rigidbody = object.getComponent<Rigidbody2D>();
    b2Body* body = nullptr;
    if (rigidbody && rigidbody->enabled()) {
        if (!rigidbody->hasBody()) return;  // the body takes its colliders when it is created
        rigidbody_ = rigidbody;
        body = rigidbody->record_.body;
    } else {
        body = physics_->createBody(ownBody_, object, {});
    }
    layer_ = physics_->layer(object);

    std::vector<ColliderShape> shapes;
    buildShapes(Frame2D::of(object), shapes);
    for (const ColliderShape& shape : shapes) {
        b2FixtureDef def;
        // Leads from a fixture back to its collider.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
        def.isSensor = trigger_;
        def.density = density_;
        def.friction = friction_;
        def.restitution = bounciness_;
        // Both shapes live outside the branches because def.shape is only a pointer until
        // CreateFixture() copies the shape.
        b2CircleShape circle;
        b2PolygonShape box;
        if (shape.kind == ColliderShape::Kind::circle) {
            circle.m_p = {shape.center.x, shape.center.y};
            circle.m_radius = extent(shape.radius, object);
            def.shape = &circle;
        } else {
            box.SetAsBox(extent(shape.halfSize.x, object), extent(shape.halfSize.y, object),
                         {shape.center.x, shape.center.y}, shape.angle);
            def.shape = &box;
        }
        fixtures_.push_back(body->CreateFixture(&def));
    }
    // Adding a fixture with density makes Box2D recompute the mass, so a mass set by hand is put
    // back.
    if (rigidbody_) rigidbody_->applyMass();
}

void Collider2D::detach() {
    if (rigidbody_) {
        // If the body is already gone its fixtures went with it, and the pointers are merely
        // dropped.
        if (b2Body* body = rigidbody_->record_.body)
            for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
        Rigidbody2D* was = std::exchange(rigidbody_, nullptr);
        // Runs after the fixtures are destroyed, so the mass is spread over the remaining shapes.
        was->applyMass();
    } else if (ownBody_.body) {
        physics_->destroyBody(ownBody_);  // its fixtures go with it
    }
    fixtures_.clear();
}

void Collider2D::setTrigger(bool trigger) {
    trigger_ = trigger;
    for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    rebuild();
}

void Collider2D::setDensity(float density) {
    density_ = std::max(density, 0.0f);
    for (b2Fixture* f : fixtures_) f->SetDensity(density_);
    // SetDensity() leaves the body's mass alone until it is recomputed, which applyMass() does.
    if (rigidbody_) rigidbody_->applyMass();
}

void Collider2D::setFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
    // Box2D mixes friction when a contact begins, so shapes already touching keep the earlier
    // value.
    for (b2Fixture* f : fixtures_) f->SetFriction(friction_);
}

void Collider2D::setBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness_);
}

// ---------------------------------------------------------------- shapes

void BoxCollider2D::setSize(Vec2 size) {
    size_ = size;
    rebuild();
}

// Box2D wants half sizes: width 2 at scaleX() 3 gives 3. The angle is 0 because the body carries
// the rotation.
void BoxCollider2D::buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const {
    out.push_back({ColliderShape::Kind::box,
                   frame.toBody(offset()),
                   {size_.x * 0.5f * frame.scaleX(), size_.y * 0.5f * frame.scaleY()},
                   0,
                   0});
}

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    rebuild();
}

// A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scales 2 and 1
// becomes 1.
void CircleCollider2D::buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const {
    out.push_back({ColliderShape::Kind::circle,
                   frame.toBody(offset()),
                   {},
                   0,
                   radius_ * std::max(frame.scaleX(), frame.scaleY())});
}

void CapsuleCollider2D::setSize(Vec2 size) {
    size_ = size;
    rebuild();
}

void CapsuleCollider2D::setDirection(Direction direction) {
    direction_ = direction;
    rebuild();
}

// The size across the chosen direction gives the radius and the size along it the half length. A
// vertical 1 by 3 capsule at scale 1 has radius 0.5 and half length 1.5.
void CapsuleCollider2D::buildShapes(const Frame2D& frame, std::vector<ColliderShape>& out) const {
    const Vec2 center = frame.toBody(offset());
    if (direction_ == Direction::vertical)
        addCapsule(center, normalized(frame.axisY, {0, 1}), size_.x * 0.5f * frame.scaleX(),
                   size_.y * 0.5f * frame.scaleY(), out);
    else
        addCapsule(center, normalized(frame.axisX, {1, 0}), size_.y * 0.5f * frame.scaleY(),
                   size_.x * 0.5f * frame.scaleX(), out);
}

}  // namespace dd
