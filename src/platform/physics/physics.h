#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"

class b2Body;
class b2World;

namespace dd {

class Collider2D;
class GameObject;
class HingeJoint2D;
class Rigidbody2D;
class World;

enum class BodyType { dynamic, kinematic, staticBody };

namespace detail {
// One Box2D body and the object whose pose it shares, with the poses the physics world last saw on
// each side, so it can tell a move by code from its own write-back.
struct PhysicsBody {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Vec2 objectPosition;
    float objectAngle = 0;  // radians
    Vec2 bodyPosition;
    float bodyAngle = 0;
    float rotationSign = 1;  // -1 under a parent mirrored by a negative scale
    std::size_t slot = 0;
};
}  // namespace detail

// The 2D physics of one world: world.system<PhysicsWorld>(), advanced once per frame after the
// routines.
//
// Units: 1 world unit is 1 metre and angles on the components are degrees. Box2D is tuned for moving
// bodies of 0.1 to 10 m, so build parts in that range.
//
// Time: the scaled frame time (a spike is cut to kMaxFrameTime) fills an accumulator that is spent
// in fixed steps of kFixedStep; with time scale 0 no step is taken.
//
// One advance:
//   1. pushes asked for before their body existed are applied; every body whose object moved since the
//   physics world last saw it (by code, a tween, the
//      animator or a moving parent) takes the object's world position and z rotation; a dynamic
//      body keeps its velocity. Pending hinges connect;
//   2. the fixed steps run; contact begin and end are only queued meanwhile;
//   3. bodies the steps moved write their pose back to their objects, parents first (the object's
//      world position and rotation are set; its z position stays);
//   4. the queued notices are delivered to PhysicsListener components (physics_listener.h).
//
// Layers: each object has a collision layer 0..31 (0 unless set here); its colliders use it.
// Two colliders touch only when the layer matrix lets their layers collide (all pairs do at first).
// Box2D's own category bits are 16 wide, so the matrix is applied through a contact filter.
class PhysicsWorld : public FrameSystem {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    static constexpr double kMaxFrameTime = 0.1;  // at most 6 steps for one frame
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity() const { return gravity_; }
    void setGravity(Vec2 gravity);  // wakes sleeping bodies

    // The object's collision layer; out-of-range values are logged and ignored. Takes effect on the
    // object's colliders at once, including contacts already touching.
    void setLayer(GameObject& object, int layer);
    int layer(const GameObject& object) const;
    void setLayerCollision(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;

    // Fixed steps taken so far.
    std::int64_t stepCount() const { return steps_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t jointCount() const;

    // One fixed step outside the frame loop (benchmarks, tools): sync, step, write-back, notices.
    void stepOnce();

    void advance(World& world) override;

private:
    friend class Collider2D;
    friend class HingeJoint2D;
    friend class Rigidbody2D;
    class Contacts;

    struct Notice {
        bool trigger = false;
        bool enter = false;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        ObjectId aObject, bObject;
    };

    struct BodySettings {
        BodyType type = BodyType::staticBody;
        float gravityScale = 1;
        float linearDamping = 0;
        float angularDamping = 0;
        bool fixedRotation = false;
        bool simulated = true;
        bool bullet = false;
        Vec2 linearVelocity;
        float angularVelocity = 0;  // radians per second
    };

    b2Body* createBody(detail::PhysicsBody& record, GameObject& object, const BodySettings& settings);
    void destroyBody(detail::PhysicsBody& record);
    static void setType(b2Body& body, BodyType type);
    b2Body* ground() const { return ground_; }
    b2World& box2d() { return *box2d_; }
    void addHinge(HingeJoint2D& hinge);
    void removeHinge(HingeJoint2D& hinge);
    void connectPendingHinges();
    // Pushes asked for before a body existed land before the next step, once the object's
    // colliders (and so its mass) are in place.
    void pushLater(Rigidbody2D& body);
    void dropPush(Rigidbody2D& body);
    void queueNotice(const Notice& notice) { notices_.push_back(notice); }

    void syncFromObjects();
    void runStep();
    void writeBack();
    void deliverNotices();
    void forgetLayersOfGoneObjects();

    World& world_;
    Vec2 gravity_{0, -9.81f};
    std::unique_ptr<b2World> box2d_;
    std::unique_ptr<Contacts> contacts_;
    b2Body* ground_ = nullptr;  // anchor of hinges without a connected body
    std::vector<detail::PhysicsBody*> bodies_;
    std::vector<HingeJoint2D*> hinges_;
    std::vector<Rigidbody2D*> pushes_;
    std::array<std::uint32_t, kLayerCount> layerMasks_;
    std::unordered_map<std::uint64_t, int> layers_;  // by packed ObjectId; absent means layer 0
    std::vector<Notice> notices_;
    double accumulator_ = 0;
    std::int64_t steps_ = 0;
    std::int64_t advances_ = 0;
};

}  // namespace dd
