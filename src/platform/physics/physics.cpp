/*
 * Keeps game objects and a Box2D world in agreement at a fixed step rate. advance() banks the
 * frame's time, copies poses changed on the objects into their bodies, connects hinges, runs the
 * steps the bank covers, writes moved bodies back and then delivers the contact notices. Each
 * PhysicsBody record remembers the last known pose of both the object and the body, which tells a
 * real change on one side from the echo of a change on the other.
 */
#include "platform/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_frame.h"
#include "platform/physics/physics_hinge_joint.h"
#include "platform/physics/physics_listener.h"

namespace dd {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Frame times a rounding error short of a step still take it.
constexpr double kStepSlack = 1e-6;
// Below this an object counts as not moved (metres, radians).
constexpr float kPoseSlack = 1e-6f;
constexpr std::int64_t kLayerSweepInterval = 600;  // advances between sweeps of stale layer entries

// The generation fills the upper half: index 5 of generation 2 packs to 0x200000005. An object
// that reuses an index under a new generation therefore gets a different key.
std::uint64_t packId(ObjectId id) {
    return (std::uint64_t{id.generation} << 32) | id.index;
}
ObjectId unpackId(std::uint64_t packed) {
    return {static_cast<std::uint32_t>(packed & 0xffffffffu), static_cast<std::uint32_t>(packed >> 32)};
}

// Every fixture's user data is the Collider2D that made it, and nothing else carries user data.
Collider2D* colliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::dynamic:
            return b2_dynamicBody;
        case BodyType::kinematic:
            return b2_kinematicBody;
        case BodyType::staticBody:
            return b2_staticBody;
    }
    return b2_staticBody;
}

int depthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* p = object.parent(); p; p = p->parent()) ++depth;
    return depth;
}

bool validLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}
}  // namespace

// Box2D's callbacks. They run inside the step (or inside a fixture's destruction), where nothing may
// be created or destroyed, so they only count touching collider pairs and queue notices.
class PhysicsWorld::Contacts : public b2ContactListener, public b2ContactFilter {
public:
    explicit Contacts(PhysicsWorld& physics) : physics_(physics) {}

    // This replaces Box2D's own filter, so the category and mask bits of the fixtures play no
    // part; the layer table alone decides.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return physics_.layersCollide(colliderOf(a)->layer(), colliderOf(b)->layer());
    }
    void BeginContact(b2Contact* contact) override { touch(*contact, true); }
    void EndContact(b2Contact* contact) override { touch(*contact, false); }

private:
    using Pair = std::pair<Collider2D*, Collider2D*>;
    struct PairHash {
        std::size_t operator()(const Pair& p) const {
            const std::size_t a = std::hash<const void*>()(p.first);
            const std::size_t b = std::hash<const void*>()(p.second);
            return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
        }
    };
    struct Touching {
        int fixtures = 0;  // touching fixture pairs; a capsule is three fixtures
        bool trigger = false;
    };

    // Counts fixture pairs for each collider pair, so that only the first begin and the last end
    // raise a notice. A capsule landing with two of its fixtures on a box counts 1, 2 and on
    // leaving 1, 0: one enter, one exit.
    void touch(b2Contact& contact, bool begin) {
        Collider2D* a = colliderOf(contact.GetFixtureA());
        Collider2D* b = colliderOf(contact.GetFixtureB());
        if (a == b) return;
        // Box2D may report the two in either order; sorting gives the pair a single key. std::less
        // orders unrelated pointers, which a bare < does not guarantee.
        if (std::less<Collider2D*>()(b, a)) std::swap(a, b);
        const Pair key{a, b};
        if (begin) {
            Touching& t = pairs_[key];
            if (t.fixtures++ > 0) return;
            // Remembered for the exit notice, so that enter and exit are of the same kind even if
            // a sensor flag changes while they touch.
            t.trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
            queue(a, b, t.trigger, true);
        } else {
            auto it = pairs_.find(key);
            if (it == pairs_.end() || --it->second.fixtures > 0) return;
            const bool trigger = it->second.trigger;
            pairs_.erase(it);
            queue(a, b, trigger, false);
        }
    }

    void queue(Collider2D* a, Collider2D* b, bool trigger, bool enter) {
        // The ids are read now, while both colliders exist; by delivery the pointers may be stale,
        // and the ids are what shows it.
        physics_.queueNotice({trigger, enter, a, b, a->gameObject().id(), b->gameObject().id()});
    }

    PhysicsWorld& physics_;
    std::unordered_map<Pair, Touching, PairHash> pairs_;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      box2d_(std::make_unique<b2World>(b2Vec2(gravity_.x, gravity_.y))),
      contacts_(std::make_unique<Contacts>(*this)) {
    // All bits set: every layer collides with every layer until setLayerCollision() says
    // otherwise.
    layerMasks_.fill(0xffffffffu);
    box2d_->SetContactListener(contacts_.get());
    box2d_->SetContactFilter(contacts_.get());
    b2BodyDef def;
    def.type = b2_staticBody;
    // The ground has no PhysicsBody record, so neither syncFromObjects() nor writeBack() visits
    // it.
    ground_ = box2d_->CreateBody(&def);
}

PhysicsWorld::~PhysicsWorld() {
    // Whatever still holds a body (there should be nothing: the world's objects go first) must not
    // reach into the freed Box2D world.
    for (detail::PhysicsBody* record : bodies_) record->body = nullptr;
    // Freed here, ahead of the members, so that the listener and filter it points to outlive it.
    box2d_.reset();
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    gravity_ = gravity;
    box2d_->SetGravity({gravity.x, gravity.y});
    // Sleeping bodies are not integrated, so without waking them a resting body would ignore the
    // new gravity.
    for (b2Body* b = box2d_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

// ---------------------------------------------------------------- layers

void PhysicsWorld::setLayer(GameObject& object, int layer) {
    if (!validLayer(layer)) {
        log::error("collision layer " + std::to_string(layer) + " for \"" + object.name() +
                   "\" is outside 0..31; kept " + std::to_string(this->layer(object)));
        return;
    }
    // Layer 0 is stored as no entry at all, which is what layer() returns for an unknown id; the
    // map holds only objects on other layers.
    if (layer == 0)
        layers_.erase(packId(object.id()));
    else
        layers_[packId(object.id())] = layer;
    // The contact filter reads the collider's own copy of the layer, so it must change along with
    // the map. Refilter() makes Box2D ask the filter again about existing contacts and look for
    // new pairs.
    for (Collider2D* c : object.getComponents<Collider2D>()) {
        c->layer_ = layer;
        for (b2Fixture* f : c->fixtures_) f->Refilter();
    }
}

int PhysicsWorld::layer(const GameObject& object) const {
    auto it = layers_.find(packId(object.id()));
    return it == layers_.end() ? 0 : it->second;
}

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
    if (!validLayer(layerA) || !validLayer(layerB)) {
        log::error("layer collision " + std::to_string(layerA) + "/" + std::to_string(layerB) +
                   " ignored: layers are 0..31");
        return;
    }
    // The table is kept symmetric: switching off 3 and 5 clears bit 5 in mask 3 and bit 3 in mask
    // 5, so layersCollide() may read either mask.
    const auto set = [collide](std::uint32_t& mask, int bit) {
        mask = collide ? mask | (1u << bit) : mask & ~(1u << bit);
    };
    set(layerMasks_[static_cast<std::size_t>(layerA)], layerB);
    set(layerMasks_[static_cast<std::size_t>(layerB)], layerA);
    // Contacts that exist are checked again, pairs kept apart so far are looked for again.
    for (b2Body* b = box2d_->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    // Besides indexing outside the table, a shift by a negative count or by 32 and more would be
    // undefined.
    if (!validLayer(layerA) || !validLayer(layerB)) return false;
    return (layerMasks_[static_cast<std::size_t>(layerA)] >> layerB) & 1u;
}

void PhysicsWorld::forgetLayersOfGoneObjects() {
    // Entries are not removed when an object goes, so without this sweep the map would keep
    // growing. erase() returns the next iterator, which keeps the loop valid.
    for (auto it = layers_.begin(); it != layers_.end();)
        it = world_.get(unpackId(it->first)) ? std::next(it) : layers_.erase(it);
}

// ---------------------------------------------------------------- bodies and hinges

b2Body* PhysicsWorld::createBody(detail::PhysicsBody& record, GameObject& object, const BodySettings& s) {
    // A record that already has a body gives it up first, so a second call replaces the body
    // instead of leaking it.
    destroyBody(record);
    Vec2 position;
    float angle;
    pose2D(object, position, angle);
    b2BodyDef def;
    def.type = toBox2d(s.type);
    def.position = {position.x, position.y};
    def.angle = angle;
    def.gravityScale = s.gravityScale;
    def.linearDamping = s.linearDamping;
    def.angularDamping = s.angularDamping;
    def.fixedRotation = s.fixedRotation;
    def.enabled = s.simulated;
    def.bullet = s.bullet;
    def.linearVelocity = {s.linearVelocity.x, s.linearVelocity.y};
    def.angularVelocity = s.angularVelocity;
    record.body = box2d_->CreateBody(&def);
    record.object = &object;
    // Both remembered poses start equal to the object's, so the next sync does not take the new
    // body for a moved one.
    record.objectPosition = record.bodyPosition = position;
    record.objectAngle = record.bodyAngle = angle;
    // The record knows its own index in bodies_, which lets destroyBody() remove it without a
    // search.
    record.slot = bodies_.size();
    bodies_.push_back(&record);
    return record.body;
}

void PhysicsWorld::destroyBody(detail::PhysicsBody& record) {
    if (!record.body) return;
    // Box2D would free the body's joints behind the hinges' backs; let them go first.
    const std::vector<HingeJoint2D*> hinges = hinges_;
    // Walks a copy, so the loop holds even if a hinge leaves hinges_ during the call.
    for (HingeJoint2D* h : hinges) h->releaseBody(record.body);
    // Contacts still touching end here, so EndContact() runs and may queue exit notices outside
    // any step.
    box2d_->DestroyBody(record.body);
    record.body = nullptr;
    // The last record fills the gap: removing B from A, B, C moves C to slot 1 and shortens the
    // list to two. If the record is itself the last, it is assigned to itself and popped. The
    // order of bodies_ is not kept.
    detail::PhysicsBody* last = bodies_.back();
    bodies_[record.slot] = last;
    last->slot = record.slot;
    bodies_.pop_back();
}

void PhysicsWorld::addHinge(HingeJoint2D& hinge) {
    if (std::find(hinges_.begin(), hinges_.end(), &hinge) == hinges_.end()) hinges_.push_back(&hinge);
}

void PhysicsWorld::removeHinge(HingeJoint2D& hinge) {
    hinges_.erase(std::remove(hinges_.begin(), hinges_.end(), &hinge), hinges_.end());
}

void PhysicsWorld::connectPendingHinges() {
    // The size is read again each round and elements are reached by index, so the loop survives
    // hinges_ growing inside connect(). A hinge that stays unconnected is tried again at the next
    // advance.
    for (std::size_t i = 0; i < hinges_.size(); ++i)
        if (!hinges_[i]->connected()) hinges_[i]->connect();
}

void PhysicsWorld::setType(b2Body& body, BodyType type) {
    body.SetType(toBox2d(type));
}

void PhysicsWorld::pushLater(Rigidbody2D& body) {
    // One entry for each body, however often it asks, so applyPending() runs once for it in a
    // sync.
    if (std::find(pushes_.begin(), pushes_.end(), &body) == pushes_.end()) pushes_.push_back(&body);
}

void PhysicsWorld::dropPush(Rigidbody2D& body) {
    // pushes_ holds raw pointers, so a body must be dropped before it is destroyed or the next
    // sync would call into freed memory.
    pushes_.erase(std::remove(pushes_.begin(), pushes_.end(), &body), pushes_.end());
}

std::size_t PhysicsWorld::jointCount() const {
    return static_cast<std::size_t>(box2d_->GetJointCount());
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::advance(World& world) {
    ++advances_;
    // After a long stall at most kMaxFrameTime is caught up and the rest is lost, which bounds the
    // number of steps in one frame.
    const double frame = std::clamp(static_cast<double>(world.time().deltaTime), 0.0, kMaxFrameTime);
    accumulator_ += frame;
    // Done once for the whole run of steps: the body poses recorded here are what writeBack()
    // compares against after the last one.
    syncFromObjects();
    connectPendingHinges();
    bool stepped = false;
    // A bank of 2.5 steps runs two and keeps the half for later frames. The slack can leave the
    // bank up to a microsecond below zero, which the next frame makes up.
    while (accumulator_ >= kFixedStep - kStepSlack) {
        runStep();
        accumulator_ -= kFixedStep;
        stepped = true;
    }
    if (stepped) writeBack();
    // Not tied to a step, because destroying a fixture or body between steps can queue notices
    // too.
    deliverNotices();
    if (advances_ % kLayerSweepInterval == 0) forgetLayersOfGoneObjects();
}

void PhysicsWorld::stepOnce() {
    // The same sequence as in advance(), but without touching the accumulator, so banked time
    // stays as it was.
    syncFromObjects();
    connectPendingHinges();
    runStep();
    writeBack();
    deliverNotices();
}

void PhysicsWorld::syncFromObjects() {
    // The list is emptied before the loop, so a body queued during applyPending() waits for the
    // next sync instead of changing the list being walked.
    for (Rigidbody2D* body : std::exchange(pushes_, {})) body->applyPending();
    for (detail::PhysicsBody* record : bodies_) {
        Vec2 position;
        float angle;
        pose2D(*record->object, position, angle);
        b2Body& body = *record->body;
        // Compared with what the object read last time, not with the body, so rounding through
        // parent transforms is not mistaken for a move. The wrap makes 179 and -179 degrees 2
        // apart, not 358.
        const bool moved = std::abs(position.x - record->objectPosition.x) > kPoseSlack ||
                           std::abs(position.y - record->objectPosition.y) > kPoseSlack ||
                           std::abs(wrapRadians(angle - record->objectAngle)) > kPoseSlack;
        if (moved) {
            // Keep the body's angle continuous (joint limits count whole turns).
            const float continuous = body.GetAngle() + wrapRadians(angle - body.GetAngle());
            // With the body at 370 degrees and the object reading 20, the wrapped difference is 10
            // and the body goes to 380, not back to 20.
            body.SetTransform({position.x, position.y}, continuous);
            // SetTransform() does not wake a body; one moved into mid-air while asleep would stay
            // there.
            if (body.GetType() == b2_dynamicBody) body.SetAwake(true);
            record->objectPosition = position;
            record->objectAngle = angle;
        }
        // Recorded for every body, moved or not, as the starting point for writeBack().
        record->bodyPosition = {body.GetPosition().x, body.GetPosition().y};
        record->bodyAngle = body.GetAngle();
    }
}

void PhysicsWorld::runStep() {
    box2d_->Step(static_cast<float>(kFixedStep), kVelocityIterations, kPositionIterations);
    ++steps_;
}

void PhysicsWorld::writeBack() {
    struct Moved {
        int depth;
        detail::PhysicsBody* record;
    };
    std::vector<Moved> moved;
    // A child whose own body stayed put under a parent that moved is not collected here; its
    // object's pose has changed, so the next sync carries it to the body.
    for (detail::PhysicsBody* record : bodies_) {
        const b2Body& body = *record->body;
        if (body.GetType() == b2_staticBody) continue;
        const b2Vec2 p = body.GetPosition();
        // Exact comparison is enough: a sleeping body keeps the very same floats, and its object
        // is left untouched.
        if (p.x == record->bodyPosition.x && p.y == record->bodyPosition.y &&
            body.GetAngle() == record->bodyAngle)
            continue;
        moved.push_back({depthOf(*record->object), record});
    }
    // Parents first: writing a parent moves its children, whose own write then lands where it should.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const Moved& a, const Moved& b) { return a.depth < b.depth; });

    for (const Moved& m : moved) {
        detail::PhysicsBody& record = *m.record;
        GameObject& object = *record.object;
        const b2Vec2 p = record.body->GetPosition();
        const float angle = record.body->GetAngle();
        // The simulation is flat, so the object keeps its own z.
        object.setPosition({p.x, p.y, object.position().z});

        Vec2 readPosition;
        float readAngle;
        // Read after any parent was written, so delta is only the turn still missing: if parent
        // and child both turned 10 degrees, the parent's write has already supplied the child's.
        pose2D(object, readPosition, readAngle);
        const float delta = wrapRadians(angle - readAngle);
        if (std::abs(delta) > kPoseSlack) {
            // A turn about the world z-axis turns the object the same way, except under a parent
            // mirrored by a negative scale, where it turns the other way; the read-back tells.
            const Quat before = object.rotation();
            const auto turn = [&] {
                // Multiplying on the left turns about the world's z-axis and keeps any tilt about
                // the others. Each call starts from `before`, so a second one replaces the first
                // instead of adding to it.
                object.setRotation(Quat::fromEuler({0, 0, record.rotationSign * delta * kRadToDeg}) * before);
                pose2D(object, readPosition, readAngle);
            };
            turn();
            // A turn the right way leaves about nothing; the wrong way doubles the gap: a delta of
            // 0.2 leaves 0.4, above the limit of 0.1. The flipped sign stays in the record, so
            // later frames get it right the first time.
            if (std::abs(wrapRadians(angle - readAngle)) > std::abs(delta) * 0.5f + kPoseSlack) {
                record.rotationSign = -record.rotationSign;
                turn();
            }
        }
        // Stores what the object really reads back, not the body's values, so that the next sync
        // sees no move of its own making.
        record.objectPosition = readPosition;
        record.objectAngle = readAngle;
        record.bodyPosition = {p.x, p.y};
        record.bodyAngle = angle;
    }
}

void PhysicsWorld::deliverNotices() {
    if (notices_.empty()) return;
    // Notices raised while these are handled (a handler disabling a collider) wait for the next round.
    const std::vector<Notice> batch = std::exchange(notices_, {});
    std::vector<PhysicsListener*> listeners;
    // A reused index fails the lookup by its generation; an object already marked as destroyed but
    // still present is ruled out as well.
    const auto live = [this](ObjectId id) {
        GameObject* o = world_.get(id);
        return o && !o->destroyed() ? o : nullptr;
    };
    const auto send = [&](const Notice& n, ObjectId receiverId, ObjectId otherId, Collider2D* other) {
        GameObject* receiver = live(receiverId);
        if (!receiver || !live(otherId)) return;  // `other` is only safe to touch while its object lives
        listeners.clear();
        // The listeners are collected before any handler runs, because a handler may add or remove
        // components and upset a walk over components().
        for (const auto& c : receiver->components())
            if (c->isActiveAndEnabled())
                if (auto* l = dynamic_cast<PhysicsListener*>(c.get())) listeners.push_back(l);
        for (PhysicsListener* l : listeners) {
            if (receiver->destroyed()) return;  // an earlier handler destroyed it
            if (n.trigger && n.enter) l->onTriggerEnter2D(*other);
            if (n.trigger && !n.enter) l->onTriggerExit2D(*other);
            if (!n.trigger && n.enter) l->onCollisionEnter2D(*other);
            if (!n.trigger && !n.enter) l->onCollisionExit2D(*other);
        }
    };
    for (const Notice& n : batch) {
        // Both sides are told, a's listeners first. The second call looks both objects up again,
        // since a handler in the first may have destroyed either.
        send(n, n.aObject, n.bObject, n.b);
        send(n, n.bObject, n.aObject, n.a);
    }
}

}  // namespace dd
