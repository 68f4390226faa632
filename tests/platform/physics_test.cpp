/*
 * Exercises the 2D physics through a headless world, checking results against hand-computed motion
 * instead of recorded values. A test builds objects with a body and colliders, advances frames
 * with `tw.step`, then compares the object's pose with the body's, or reads the notices a
 * `ContactLog` collected. Poses flow both ways: a dynamic body writes its pose to its object after
 * a step, while a pose set by code is carried into the body on the next step. Destruction is
 * deferred, so tests step once before they count bodies or reuse a place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_frame.h"
#include "platform/physics/physics_hinge_joint.h"
#include "platform/physics/physics_listener.h"

namespace dd {
namespace {

constexpr float kG = 9.81f;
// The physics step length. Expected values below convert step counts to seconds with it, so 60
// steps are one second.
constexpr float kDt = 1.0f / 60;

// Drop after n fixed steps of Box2D's integrator (velocity first, then position).
float discreteDrop(int steps, float gravityScale = 1) {
    // After k steps the speed is k·g·dt, so the drop is g·dt²·(1+2+…+n) = g·dt²·n(n+1)/2. For n =
    // 60 that is 9.81/3600·1830 = 4.987 m, slightly more than the 4.905 m of the continuous ½gt².
    return gravityScale * kG * kDt * kDt * static_cast<float>(steps) * static_cast<float>(steps + 1) / 2;
}

// Notes every notice with the other object's name and the frame it came in.
class ContactLog : public Component, public PhysicsListener {
public:
    std::vector<std::string> entries;
    // Runs after the entry has been logged, so the log is complete even if the action destroys the
    // other object. Left empty, it is skipped.
    std::function<void(Collider2D&)> onEnter;  // extra work on trigger enter

    void onTriggerEnter2D(Collider2D& other) override {
        note("trigger enter", other);
        if (onEnter) onEnter(other);
    }
    void onTriggerExit2D(Collider2D& other) override { note("trigger exit", other); }
    void onCollisionEnter2D(Collider2D& other) override { note("collision enter", other); }
    void onCollisionExit2D(Collider2D& other) override { note("collision exit", other); }

private:
    void note(const char* what, Collider2D& other) {
        // The frame number lets a test prove that both sides were told in the same frame. Tests
        // that don't care about it compare just the text before the "@".
        entries.push_back(std::string(what) + " " + other.gameObject().name() + "@" +
                          std::to_string(world().time().frameCount));
    }
};

// Members initialise in declaration order and each is taken from the one before: `world` refers
// into `tw`, and `physics` is fetched from `world`. Reordering them would read an unset reference.
class PhysicsTest : public ::testing::Test {
protected:
    headless::TestWorld tw;
    World& world = tw.world();
    PhysicsWorld& physics = world.system<PhysicsWorld>();

    // The object is placed before its components are added, so the body starts at `at` rather than
    // being teleported there. A 1 x 1 box weighs 1 at the default density.
    GameObject& boxBody(const char* name, Vec3 at, BodyType type, Vec2 size = {1, 1},
                        GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.setPosition(at);
        o.addComponent<Rigidbody2D>(type);
        o.addComponent<BoxCollider2D>(size);
        return o;
    }
    // A collider without a body: a static body of its own.
    GameObject& fixedBox(const char* name, Vec3 at, Vec2 size, bool trigger = false) {
        GameObject& o = world.createObject(name);
        o.setPosition(at);
        o.addComponent<BoxCollider2D>(size).setTrigger(trigger);
        return o;
    }
    // Dereferences without a check, so it must be called only for objects that have a
    // `Rigidbody2D`.
    static Rigidbody2D& rb(GameObject& o) { return *o.getComponent<Rigidbody2D>(); }
    // Reads the pose from the object, not from the body, so comparing it with `rb(o).position()`
    // tests that the two agree.
    static Vec2 pos(const GameObject& o) {
        Vec2 p;
        float a;
        pose2D(o, p, a);
        return p;
    }
    // `pose2D` gives radians; the bodies and Euler angles in these tests use degrees.
    static float angleDeg(const GameObject& o) {
        Vec2 p;
        float a;
        pose2D(o, p, a);
        return a * kRadToDeg;
    }
};

TEST_F(PhysicsTest, DynamicBodyFallsHalfGTSquaredAndItsObjectFollows) {
    GameObject& box = boxBody("box", {0, 10, 2}, BodyType::dynamic);
    tw.step(60);
    const float halfGT2 = 0.5f * kG;
    // The 3 % margin covers the integrator's own excess over ½gt²: 4.987 m against 4.905 m is
    // about 1.7 %.
    EXPECT_NEAR(10 - box.position().y, halfGT2, 0.03f * halfGT2);
    EXPECT_NEAR(rb(box).linearVelocity().y, -kG, 0.01f * kG);
    EXPECT_FLOAT_EQ(box.position().y, rb(box).position().y);
    EXPECT_FLOAT_EQ(box.position().z, 2);  // depth is the drawing's, physics leaves it
    EXPECT_FLOAT_EQ(box.position().x, 0);
}

TEST_F(PhysicsTest, FixedStepsFollowScaledTimeWithSpikesCut) {
    // Expected steps are frames · frame time · time scale / dt, e.g. half speed: 30 · 1/60 · 0.5 =
    // 0.25 s = 15 steps. The hitch is the exception: 5 s would be 300 steps, but the frame is cut
    // to 6, or 0.1 s of simulation.
    const struct {
        const char* name;
        float timeScale;
        double frameSeconds;
        int frames;
        int steps;
    } cases[] = {
        {"one step a frame", 1, 1.0 / 60, 30, 30}, {"paused", 0, 1.0 / 60, 30, 0},
        {"half speed", 0.5f, 1.0 / 60, 30, 15},    {"slow frames", 1, 1.0 / 30, 10, 20},
        {"fast frames", 1, 1.0 / 120, 40, 20},     {"a 5 s hitch", 1, 5.0, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, because the step count and any leftover frame time
        // carry on within a world.
        headless::TestWorld local;
        World& w = local.world();
        PhysicsWorld& p = w.system<PhysicsWorld>();
        GameObject& o = w.createObject("box");
        o.setPosition({0, 100, 0});
        o.addComponent<Rigidbody2D>();
        o.addComponent<BoxCollider2D>();
        w.time().timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) w.step(c.frameSeconds);
        EXPECT_EQ(p.stepCount(), c.steps);
        // The drop must match the counted steps exactly as the integrator sums them; 6 steps give
        // 9.81/3600·21 = 0.057 m.
        EXPECT_NEAR(100 - o.position().y, discreteDrop(c.steps), 1e-3f);
    }
}

TEST_F(PhysicsTest, ForcesImpulsesAndGravityScale) {
    const struct {
        const char* name;
        ForceMode mode;
        Vec2 push;
        // A force is spread over one step, giving 6/2/60 = 0.05 m/s, while an impulse changes the
        // velocity in full, giving 6/2 = 3 m/s.
        float velocityX;  // after the push, mass 2
    } cases[] = {
        {"force acts for one step", ForceMode::force, {6, 0}, 6.0f / 2 * kDt},
        {"impulse acts at once", ForceMode::impulse, {6, 0}, 6.0f / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& box = boxBody(c.name, {0, 0, 0}, BodyType::dynamic);
        Rigidbody2D& body = rb(box);
        EXPECT_FLOAT_EQ(body.mass(), 1);  // 1 m^2 at the default density
        body.setMass(2);
        body.setGravityScale(0);
        body.addForce(c.push, c.mode);
        tw.step(1);
        EXPECT_NEAR(body.linearVelocity().x, c.velocityX, 1e-5f);
        tw.step(59);
        // Pushed once, not again every step; no gravity.
        EXPECT_NEAR(body.linearVelocity().x, c.velocityX, 1e-5f);
        // The 60 steps make one second, so the distance equals the speed: 0.05 m or 3 m.
        EXPECT_NEAR(box.position().x, c.velocityX * 1, 0.02f * c.velocityX + 1e-4f);
        EXPECT_FLOAT_EQ(box.position().y, 0);
        // The next case puts its box at the same spot. This one may have moved just 0.05 m, so it
        // has to be gone first or the two would overlap and push each other.
        box.destroy();
        tw.step(1);
    }
}

// An inactive object has no Box2D body yet, so the settings, the impulse and the spin must be held
// by the component and applied once the body is made.
TEST_F(PhysicsTest, PushBeforeTheBodyExistsIsKept) {
    GameObject& box = world.createObject("late");
    box.setActive(false);
    Rigidbody2D& body = box.addComponent<Rigidbody2D>();
    box.addComponent<CircleCollider2D>(0.5f);
    body.setGravityScale(0);
    body.setAngularDamping(0);
    body.addForce({0, 3}, ForceMode::impulse);
    body.setAngularVelocity(90);
    EXPECT_FALSE(body.hasBody());
    box.setActive(true);
    tw.step(30);
    // The mass comes from the circle's area, which is why the expected speed is computed from
    // `mass()` after creation.
    EXPECT_NEAR(body.linearVelocity().y, 3 / body.mass(), 1e-4f);
    // 90 degrees a second for 30 steps is 45 degrees. Damping was set to 0 above because it would
    // slow the spin and miss this value.
    EXPECT_NEAR(angleDeg(box), 45, 0.5f);
}

TEST_F(PhysicsTest, KinematicFollowsItsObjectAndDynamicIsTeleportedByCode) {
    GameObject& platform = boxBody("platform", {0, 0, 0}, BodyType::kinematic);
    GameObject& falling = boxBody("falling", {5, 10, 0}, BodyType::dynamic);
    tw.step(10);
    EXPECT_EQ(rb(platform).position(), (Vec2{0, 0}));  // kinematic: no gravity

    platform.setPosition({3, 4, 0});
    platform.setEulerAngles({0, 0, 30});
    // Taken before the teleport, because the expected height is computed from the speed the body
    // had at that moment.
    const float vy = rb(falling).linearVelocity().y;
    falling.setPosition({-5, 20, 0});
    tw.step(1);
    EXPECT_EQ(rb(platform).position(), (Vec2{3, 4}));
    EXPECT_NEAR(rb(platform).rotation(), 30, 1e-3f);
    // Teleported, and still falling with the speed it had.
    EXPECT_FLOAT_EQ(rb(falling).position().x, -5);
    // One more step runs after the teleport, velocity first: with vy near -1.635 after 10 steps,
    // the new speed is about -1.799 and the height 20 - 1.799/60 = 19.970.
    EXPECT_NEAR(falling.position().y, 20 + (vy - kG * kDt) * kDt, 1e-4f);

    // A velocity on a kinematic body moves it and its object.
    rb(platform).setLinearVelocity({1, 0});
    // One second at 1 m/s takes the platform from x = 3 to 4, with y unchanged because gravity
    // doesn't act on it.
    tw.step(60);
    EXPECT_NEAR(platform.position().x, 4, 1e-3f);
    EXPECT_NEAR(platform.position().y, 4, 1e-5f);
}

// The body's pose lands on the object whatever its parents do, and the object's own pose is read
// back the same way: a spinning, drifting body under each kind of parent.
TEST_F(PhysicsTest, PoseWriteBackThroughParents) {
    // The mirrored rows matter most: a negative scale or a half turn about y reverses the sense of
    // rotation between the parent's space and the world, so an angle copied without regard to the
    // parent would turn the wrong way.
    const struct {
        const char* name;
        Vec3 position, euler, scale;
    } parents[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved and turned", {2, -1, 0}, {0, 0, 40}, {1, 1, 1}},
        {"mirrored by scale", {1, 1, 0}, {0, 0, 0}, {-1, 1, 1}},
        {"mirrored by y = 180", {1, 1, 0}, {0, 180, 0}, {1, 1, 1}},
        {"mirrored and turned", {0, 2, 0}, {0, 0, 25}, {-1, 1, 1}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 2, 1}},
    };
    for (const auto& p : parents) {
        SCOPED_TRACE(p.name);
        GameObject& parent = world.createObject(p.name);
        parent.setPosition(p.position);
        parent.setEulerAngles(p.euler);
        parent.setLocalScale(p.scale);
        GameObject& part = world.createObject("part", &parent);
        part.setLocalPosition({0.5f, 0.25f, 0});
        part.setLocalEulerAngles({0, 0, 10});
        Rigidbody2D& body = part.addComponent<Rigidbody2D>();
        part.addComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
        body.setGravityScale(0);
        body.setAngularDamping(0);
        const Vec2 start = pos(part);
        const float startAngle = angleDeg(part);
        // Holds before any step has run: the body already reports the object's world pose, parents
        // included.
        EXPECT_EQ(body.position(), start);
        body.setLinearVelocity({1, 0.5f});
        body.setAngularVelocity(90);
        tw.step(30);
        // Half a second at (1, 0.5) m/s moves the part by (0.5, 0.25) in world space, whatever the
        // parent's turn, mirror or scale.
        EXPECT_NEAR(pos(part).x, start.x + 0.5f, 1e-3f);
        EXPECT_NEAR(pos(part).y, start.y + 0.25f, 1e-3f);
        // `remainder` folds the difference into -180 to 180, so angles a full turn apart count as
        // equal: 359 against -1 gives 0.
        EXPECT_NEAR(std::remainder(angleDeg(part) - (startAngle + 45), 360.0f), 0, 0.05f);
        EXPECT_NEAR(std::remainder(angleDeg(part) - body.rotation(), 360.0f), 0, 0.05f);
        // The write-back did not read as a move by code: the spin carries on undisturbed.
        EXPECT_NEAR(body.angularVelocity(), 90, 1e-3f);
        parent.destroy();
        tw.step(1);
    }
}

TEST_F(PhysicsTest, LayerMatrixKeepsLayersApart) {
    enum class When { beforeStart, whileResting, byMovingTheBall };
    const struct {
        const char* name;
        When when;
    } cases[] = {
        {"matrix set before", When::beforeStart},
        {"matrix changed while resting", When::whileResting},
        {"ball moved to another layer while resting", When::byMovingTheBall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TestWorld local;
        World& w = local.world();
        PhysicsWorld& p = w.system<PhysicsWorld>();
        GameObject& ground = w.createObject("ground");
        ground.addComponent<BoxCollider2D>(Vec2{10, 1});
        p.setLayer(ground, 5);
        GameObject& ball = w.createObject("ball");
        ball.setPosition({0, 2, 0});
        p.setLayer(ball, 3);
        ball.addComponent<Rigidbody2D>();
        ball.addComponent<CircleCollider2D>(0.5f);
        auto& log = ball.addComponent<ContactLog>();
        EXPECT_EQ(ball.getComponent<Collider2D>()->layer(), 3);
        // Layer 7 is cut off from 5 here, which is what lets the ball drop when it is moved to
        // layer 7 later on. The pair 3 and 5 must stay untouched by both calls.
        p.setLayerCollision(7, 5, false);  // other pairs stay as they were
        p.setLayerCollision(3, 7, false);
        EXPECT_TRUE(p.layersCollide(3, 5));

        // The pair is given as (5, 3) here and as (3, 5) further down: the matrix is symmetric, so
        // either order must work.
        if (c.when == When::beforeStart) p.setLayerCollision(5, 3, false);
        // 2.5 s is ample for the 1 m fall and for the ball to come to rest and fall asleep.
        local.step(150);
        if (c.when != When::beforeStart) {
            EXPECT_NEAR(ball.position().y, 1, 0.02f);  // resting on the ground's top at 0.5
            // Being asleep is the point of the two later cases: a sleeping body isn't simulated,
            // so the layer change itself has to wake the ball and drop the contact, or it would
            // hang in the air.
            EXPECT_FALSE(ball.getComponent<Rigidbody2D>()->isAwake());
            EXPECT_EQ(log.entries.size(), 1u);
            if (c.when == When::whileResting) p.setLayerCollision(3, 5, false);
            if (c.when == When::byMovingTheBall) p.setLayer(ball, 7);
            local.step(60);
        }
        // From rest at y = 1, 60 steps drop the ball about 5 m, to near -4, so -2 is passed only
        // if the ground no longer holds it.
        EXPECT_LT(ball.position().y, -2);
    }
}

// Valid layers are 0 to 31, and a refused call leaves the earlier state as it was.
TEST_F(PhysicsTest, LayerOutOfRangeIsRefused) {
    GameObject& o = fixedBox("o", {0, 0, 0}, {1, 1});
    physics.setLayer(o, 9);
    physics.setLayer(o, 32);
    physics.setLayer(o, -1);
    EXPECT_EQ(physics.layer(o), 9);
    physics.setLayerCollision(0, 40, false);
    // Layer 31 is checked because clamping 40 into range would have switched off exactly this
    // pair.
    EXPECT_TRUE(physics.layersCollide(0, 31));
}

// A capsule (three Box2D pieces) falls through a trigger band, is put back above it and falls
// through again: one enter and one exit per pass, on both sides, after the step.
TEST_F(PhysicsTest, TriggerReportsEachEntryOnceAfterTheStep) {
    GameObject& zone = fixedBox("zone", {0, 0, 0}, {4, 1}, true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& faller = world.createObject("faller");
    faller.setPosition({0, 3, 0});
    Rigidbody2D& body = faller.addComponent<Rigidbody2D>();
    faller.addComponent<CapsuleCollider2D>(Vec2{0.5f, 1.2f});
    auto& fallerLog = faller.addComponent<ContactLog>();

    int spawned = 0;
    zoneLog.onEnter = [&](Collider2D& other) {
        // The step is over: the pose is written back and bodies may be made here.
        EXPECT_EQ(pos(other.gameObject()), other.attachedRigidbody()->position());
        // The capsule first touches when its centre is at 0.5 (half the zone) + 0.6 (half the
        // capsule) = 1.1; the rest is slack. A notice sent before contact would show a higher
        // position.
        EXPECT_LE(other.gameObject().position().y, 0.5f + 0.6f + 0.05f);
        GameObject& extra = world.createObject("extra");
        // Far outside the zone, which ends at x = 2, and without gravity, so the extras never add
        // entries to the logs.
        extra.setPosition({20, 0, 0});
        extra.addComponent<Rigidbody2D>().setGravityScale(0);
        extra.addComponent<CircleCollider2D>();
        ++spawned;
    };

    ASSERT_TRUE(tw.stepUntil([&] { return faller.position().y < -3; }, 300));
    // Keeps the first entry's frame number for the comparison with the faller's log.
    const std::string first = zoneLog.entries.empty() ? "" : zoneLog.entries.front();
    faller.setPosition({0, 3, 0});
    // A teleport keeps the speed, so it is zeroed to make the second pass start like the first.
    body.setLinearVelocity({0, 0});
    ASSERT_TRUE(tw.stepUntil([&] { return faller.position().y < -3; }, 300));

    // Two passes with an enter and an exit each. Counting the capsule's three pieces separately
    // would give more.
    ASSERT_EQ(zoneLog.entries.size(), 4u);
    // `rfind` with position 0 matches at the start only, so this is a prefix test that ignores the
    // frame number.
    EXPECT_EQ(zoneLog.entries[0].rfind("trigger enter faller@", 0), 0u);
    EXPECT_EQ(zoneLog.entries[1].rfind("trigger exit faller@", 0), 0u);
    EXPECT_EQ(zoneLog.entries[2].rfind("trigger enter faller@", 0), 0u);
    EXPECT_EQ(zoneLog.entries[3].rfind("trigger exit faller@", 0), 0u);
    ASSERT_EQ(fallerLog.entries.size(), 4u);
    // Same frame suffix on both sides: the faller heard of the zone in the very frame the zone
    // heard of the faller.
    EXPECT_EQ(fallerLog.entries[0], "trigger enter zone" + first.substr(first.find('@')));
    EXPECT_EQ(spawned, 2);
}

TEST_F(PhysicsTest, DestroyingTheEnteringObjectInTheNoticeIsSafe) {
    GameObject& pit = fixedBox("pit", {0, -5, 0}, {20, 1}, true);
    auto& pitLog = pit.addComponent<ContactLog>();
    pitLog.onEnter = [](Collider2D& other) { other.gameObject().destroy(); };
    std::vector<ObjectId> parts;
    // Centres at x = -1, 0 and 1 with boxes 0.5 wide leave gaps, so the parts reach the pit
    // without touching one another.
    for (int i = 0; i < 3; ++i) {
        GameObject& part =
            boxBody("part", {static_cast<float>(i) - 1, 0, 0}, BodyType::dynamic, {0.5f, 0.5f});
        // Makes the part a receiver too, so its own notice for the same contact is due around the
        // moment it is destroyed.
        part.addComponent<ContactLog>();
        parts.push_back(part.id());
    }
    const std::size_t bodies = physics.bodyCount();
    tw.step(120);
    for (ObjectId id : parts) EXPECT_EQ(world.get(id), nullptr);
    EXPECT_EQ(physics.bodyCount(), bodies - 3);
    EXPECT_EQ(pitLog.entries.size(), 3u);  // enters only: the exits came for objects already gone
    tw.step(30);
}

TEST_F(PhysicsTest, CollisionEnterAndExit) {
    GameObject& ground = fixedBox("ground", {0, 0, 0}, {10, 1});
    auto& groundLog = ground.addComponent<ContactLog>();
    GameObject& ball = boxBody("ball", {0, 2, 0}, BodyType::dynamic, {0.5f, 0.5f});
    tw.step(90);
    // The ball lands after about half a second and then rests for the remaining time; resting must
    // not repeat the enter.
    ASSERT_EQ(groundLog.entries.size(), 1u);
    EXPECT_EQ(groundLog.entries[0].rfind("collision enter ball@", 0), 0u);
    rb(ball).setLinearVelocity({0, 8});
    // Ten steps at 8 m/s upward lift the ball 8/6 - 0.15 = 1.18 m. It is still in the air then, so
    // no second enter can follow the exit.
    tw.step(10);
    ASSERT_EQ(groundLog.entries.size(), 2u);
    EXPECT_EQ(groundLog.entries[1].rfind("collision exit ball@", 0), 0u);
}

TEST_F(PhysicsTest, HingeHoldsLimitsAndLetsGoWhenDisabled) {
    GameObject& post = boxBody("post", {0, 5, 0}, BodyType::kinematic, {0.2f, 0.2f});
    GameObject& arm = boxBody("arm", {1, 5, 0}, BodyType::dynamic, {1, 0.2f});
    auto& hinge = arm.addComponent<HingeJoint2D>();
    // The arm is 1 long and centred at x = 1, so its left end and the hinge lie at (0.5, 5). Seen
    // from the post at x = 0 that is the 0.5 checked below.
    hinge.setAnchor({-0.5f, 0});
    hinge.setConnectedBody(&rb(post));
    EXPECT_TRUE(hinge.connected());
    EXPECT_EQ(physics.jointCount(), 1u);
    EXPECT_NEAR(hinge.connectedAnchor().x, 0.5f, 1e-5f);  // taken from where the anchor lay

    float lowest = 0;
    for (int i = 0; i < 120; ++i) {
        tw.step(1);
        const Vec2 gap = hinge.worldAnchor() - hinge.connectedWorldAnchor();
        ASSERT_LT(gap.length(), 0.02f) << "frame " << i;
        lowest = std::min(lowest, hinge.jointAngle());
    }
    EXPECT_LT(lowest, -60);  // it swung down
    // The arm's centre stays half its length from the hinge point, wherever the swing has taken
    // it.
    EXPECT_NEAR((pos(arm) - Vec2{0.5f, 5}).length(), 0.5f, 0.02f);

    // Limits count from the pose at connection.
    hinge.setEnabled(false);
    EXPECT_EQ(physics.jointCount(), 0u);
    arm.setPosition({1, 5, 0});
    arm.setEulerAngles({0, 0, 0});
    rb(arm).setLinearVelocity({0, 0});
    rb(arm).setAngularVelocity(0);
    hinge.setUseLimits(true);
    hinge.setLimits(-20, 20);
    // Carries the reset pose into the body before the hinge connects again. The limits count from
    // that pose, so connecting in the swung-down pose would shift the allowed range.
    tw.step(1);
    hinge.setEnabled(true);
    for (int i = 0; i < 120; ++i) {
        tw.step(1);
        // Gravity pulls the arm towards the lower limit, so that is the one checked, with 3
        // degrees of give beyond -20.
        ASSERT_GT(hinge.jointAngle(), -23) << "frame " << i;
    }

    hinge.setEnabled(false);
    EXPECT_FALSE(hinge.connected());
    const float y = arm.position().y;
    tw.step(60);
    // Free fall for one second is nearly 5 m; a hinge still holding would keep the arm within its
    // own length.
    EXPECT_LT(arm.position().y, y - 3);
}

TEST_F(PhysicsTest, DestroyedObjectTakesItsBodyAndJointsAlong) {
    for (const bool destroyConnected : {true, false}) {
        SCOPED_TRACE(destroyConnected ? "connected body destroyed" : "hinged body destroyed");
        GameObject& a = boxBody("a", {0, 0, 0}, BodyType::dynamic);
        GameObject& b = boxBody("b", {1, 0, 0}, BodyType::dynamic);
        auto& hinge = b.addComponent<HingeJoint2D>();
        // The boxes are 1 wide and 1 apart, so this anchor lies on the edge they share.
        hinge.setAnchor({-0.5f, 0});
        hinge.setConnectedBody(&rb(a));
        const std::size_t bodies = physics.bodyCount();
        tw.step(5);
        ASSERT_EQ(physics.jointCount(), 1u);
        GameObject& kept = destroyConnected ? b : a;
        (destroyConnected ? a : b).destroy();
        tw.step(1);
        EXPECT_EQ(physics.bodyCount(), bodies - 1);
        EXPECT_EQ(physics.jointCount(), 0u);
        // The hinge belongs to `b`, so the reference is valid only in the case where `b` is kept.
        if (destroyConnected) {
            EXPECT_EQ(hinge.connectedBody(), nullptr);
            EXPECT_FALSE(hinge.connected());
        }
        const float y = kept.position().y;
        tw.step(30);
        EXPECT_EQ(physics.jointCount(), 0u);  // never connects to the world instead
        // 30 steps drop a free body at least 9.81/3600·465 = 1.27 m, while one hinged to a fixed
        // point would be held back.
        EXPECT_LT(kept.position().y, y - 1);
        // The next round builds its boxes in the same place and expects exactly one joint.
        kept.destroy();
        tw.step(1);
    }
}

TEST_F(PhysicsTest, BoxStackSettles) {
    fixedBox("ground", {0, -0.5f, 0}, {20, 1});
    std::vector<GameObject*> boxes;
    // The first box sits on the ground's top at y = 0. The 1.01 spacing leaves 1 cm gaps, so the
    // stack starts without overlaps and closes up gently.
    for (int i = 0; i < 8; ++i) boxes.push_back(&boxBody("box", {0, 0.5f + 1.01f * i, 0}, BodyType::dynamic));
    tw.step(5 * 60);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = boxes[i]->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angleDeg(*boxes[i])));
        // The margin grows with height because the error of each contact below adds up: 0.03 m for
        // the lowest box, 0.24 m for the top one.
        EXPECT_NEAR(p.y, 0.5f + i, 0.03f * (i + 1));  // each contact keeps a skin of about 1.5 cm
        EXPECT_NEAR(p.x, 0, 0.01f);
        EXPECT_NEAR(angleDeg(*boxes[i]), 0, 0.1f);
        EXPECT_FALSE(rb(*boxes[i]).isAwake());  // settled and asleep
    }
}

// A small figure: kinematic parts that follow their animated objects, then a fall as a jointed
// ragdoll into a pit trigger that removes whatever enters it.
TEST_F(PhysicsTest, RagdollFollowsItsAnimationThenFallsJointedIntoThePit) {
    constexpr int kFallen = 14;
    // The parts touch at their joints and swing across one another, so letting them collide would
    // work against the hinges. The pit stays on its own layer and still notices them.
    physics.setLayerCollision(kFallen, kFallen, false);
    GameObject& pit = fixedBox("pit", {0, -12, 0}, {30, 1}, true);
    std::vector<std::string> reported;
    pit.addComponent<ContactLog>().onEnter = [&](Collider2D& other) {
        reported.push_back(other.gameObject().name());
        other.gameObject().destroy();
    };

    GameObject& figure = world.createObject("figure");
    figure.setPosition({-2, 0, 0});
    // The mirror makes the bodies follow, and the hinges connect, under a parent with negative
    // scale.
    figure.setLocalScale({-1, 1, 1});  // faces left
    struct Part {
        const char* name;
        // A parent has to stand earlier in the table than its children, because the loop looks it
        // up among the objects already made.
        int parent;  // index into the parts made so far, -1 for the figure
        Vec3 local;
        Vec2 size;
        // Chosen to lie on the body's edge: the head at 0.8 with -0.3 gives 0.5, the top of a body
        // 1 high.
        Vec2 anchor;  // hinge in the part's own units
    };
    const Part parts[] = {
        {"Body", -1, {0, 0, 0}, {0.4f, 1}, {0, 0}},
        {"Head", 0, {0, 0.8f, 0}, {0.5f, 0.5f}, {0, -0.3f}},
        {"ArmL", 0, {-0.45f, 0.3f, 0}, {0.5f, 0.15f}, {0.25f, 0}},
        {"ArmR", 0, {0.45f, 0.3f, 0}, {0.5f, 0.15f}, {-0.25f, 0}},
        {"LegL", 0, {-0.15f, -0.85f, 0}, {0.15f, 0.7f}, {0, 0.35f}},
        {"LegR", 0, {0.15f, -0.85f, 0}, {0.15f, 0.7f}, {0, 0.35f}},
    };
    std::vector<GameObject*> objects;
    std::vector<HingeJoint2D*> hinges;
    for (const Part& p : parts) {
        GameObject* parent = p.parent < 0 ? &figure : objects[static_cast<std::size_t>(p.parent)];
        GameObject& o = boxBody(p.name, {}, BodyType::kinematic, p.size, parent);
        // Moves the part from the world origin, where `boxBody` made it, to its place under the
        // parent. Being kinematic, its body follows.
        o.setLocalPosition(p.local);
        objects.push_back(&o);
        if (p.parent < 0) continue;
        auto& h = o.addComponent<HingeJoint2D>();
        // Disabled before it gets its connected body, so no joint forms while the animation drives
        // the parts.
        h.setEnabled(false);
        h.setAnchor(p.anchor);
        h.setConnectedBody(&rb(*parent));
        hinges.push_back(&h);
    }
    EXPECT_EQ(physics.jointCount(), 0u);

    // Alive: the "animator" swings an arm and walks the figure; the bodies follow, nothing falls.
    for (int i = 0; i < 30; ++i) {
        // Turns the left arm by 3 degrees a frame, up to 87. The walk moves just the figure, so
        // the bodies must also notice movement that comes from a parent.
        objects[2]->setLocalEulerAngles({0, 0, 3.0f * i});
        figure.setPosition({-2 + 0.02f * i, 0, 0});
        tw.step(1);
        for (GameObject* o : objects) {
            ASSERT_NEAR((rb(*o).position() - pos(*o)).length(), 0, 1e-5f) << o->name();
            ASSERT_NEAR(std::remainder(rb(*o).rotation() - angleDeg(*o), 360.0f), 0, 1e-3f) << o->name();
        }
    }
    const float bodyY = objects[0]->position().y;
    EXPECT_NEAR(bodyY, 0, 1e-5f);

    // Death: dynamic, half gravity, hinges on, a push on the head.
    for (GameObject* o : objects) {
        physics.setLayer(*o, kFallen);
        rb(*o).setBodyType(BodyType::dynamic);
        rb(*o).setGravityScale(0.5f);
    }
    // Enabled last, when the parts are in their final animated pose and already dynamic. Six parts
    // make five hinges, as the body has none.
    for (HingeJoint2D* h : hinges) h->setEnabled(true);
    EXPECT_EQ(physics.jointCount(), 5u);
    rb(*objects[1]).addForce({-150, 120});

    // Parts reaching the pit go one by one; only live ones are looked at.
    std::vector<ObjectId> ids;
    for (GameObject* o : objects) ids.push_back(o->id());
    // Looks a part up by id, because the pointers in `objects` dangle once a part is removed. The
    // `destroyed` test also leaves out parts that are marked but still present until the frame
    // ends.
    const auto live = [&](std::size_t i) {
        GameObject* o = world.get(ids[i]);
        return o && !o->destroyed() ? o : nullptr;
    };
    float worstGap = 0;
    bool thrown = false;
    const bool gone = tw.stepUntil(
        [&] {
            // The other parts are children of the body, so the fall is over when it goes.
            if (!live(0)) return true;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                GameObject* o = live(i);
                if (!o) continue;
                EXPECT_NEAR((rb(*o).position() - pos(*o)).length(), 0, 1e-4f) << o->name();
                if (auto* h = o->getComponent<HingeJoint2D>())
                    worstGap = std::max(worstGap, (h->worldAnchor() - h->connectedWorldAnchor()).length());
            }
            // Latched, since the head may swing back or be removed later. The figure stopped near
            // x = -1.42, so -2.5 means over a metre to the side.
            if (GameObject* head = live(1)) thrown = thrown || head->position().x < -2.5f;
            return false;
        },
        600);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(thrown);  // the push on the head threw it sideways
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_NE(std::find(reported.begin(), reported.end(), "Body"), reported.end());
    // Lets the deferred removal finish. Parts that never reached the pit must be gone as well,
    // taken along by the body.
    tw.step(1);
    for (ObjectId id : ids) EXPECT_EQ(world.get(id), nullptr);
    EXPECT_EQ(physics.bodyCount(), 1u);  // the pit's
    EXPECT_EQ(physics.jointCount(), 0u);
}

}  // namespace
}  // namespace dd
