// Cost of one fixed physics step (pose sync, Box2D step, write-back, notices) in a duel's worst
// moment: two fallen archers of 11 jointed parts each tumbling onto the ground, and four arrows in
// flight. A second case measures the same figures while alive: kinematic parts that follow their
// animated objects every step. Every 240 steps (4 s) the scene is put back, outside the timing, so the
// bodies never fall asleep.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_collider.h"
#include "platform/physics/physics_hinge_joint.h"

namespace {

using namespace dd;

constexpr int kFallen = 14;
constexpr int kResetEvery = 240;

struct PartSpec {
    const char* name;
    int parent;  // index of an earlier part, -1 for the figure
    Vec3 local;
    Vec2 size;    // box, or a circle of diameter size.x when round
    Vec2 anchor;  // hinge point in the part's own units
    bool round;
};

// An archer about 2 m tall: torso, head, two-piece arms and legs, and the bow.
const PartSpec kParts[] = {
    {"Body", -1, {0, 0, 0}, {0.35f, 0.8f}, {0, 0}, false},
    {"Head", 0, {0, 0.65f, 0}, {0.45f, 0.45f}, {0, -0.25f}, true},
    {"ArmUpL", 0, {-0.3f, 0.3f, 0}, {0.4f, 0.12f}, {0.2f, 0}, false},
    {"ArmLowL", 2, {-0.4f, 0, 0}, {0.4f, 0.1f}, {0.2f, 0}, false},
    {"ArmUpR", 0, {0.3f, 0.3f, 0}, {0.4f, 0.12f}, {-0.2f, 0}, false},
    {"ArmLowR", 4, {0.4f, 0, 0}, {0.4f, 0.1f}, {-0.2f, 0}, false},
    {"Bow", 5, {0.25f, 0, 0}, {0.1f, 0.9f}, {0, 0}, false},
    {"LegUpL", 0, {-0.1f, -0.65f, 0}, {0.14f, 0.5f}, {0, 0.25f}, false},
    {"LegLowL", 7, {0, -0.5f, 0}, {0.12f, 0.5f}, {0, 0.25f}, false},
    {"LegUpR", 0, {0.1f, -0.65f, 0}, {0.14f, 0.5f}, {0, 0.25f}, false},
    {"LegLowR", 9, {0, -0.5f, 0}, {0.12f, 0.5f}, {0, 0.25f}, false},
};

struct Pose {
    GameObject* object;
    Vec3 localPosition;
    Vec3 localEuler;
};

class DuelScene {
public:
    explicit DuelScene(bool fallen) : physics_(world_.system<PhysicsWorld>()) {
        physics_.setLayerCollision(kFallen, kFallen, false);
        GameObject& ground = world_.createObject("ground");
        ground.setPosition({0, -8, 0});
        ground.addComponent<BoxCollider2D>(Vec2{12, 1});
        GameObject& pit = world_.createObject("BordelDestroy");
        pit.setPosition({0, -12, 0});
        pit.addComponent<BoxCollider2D>(Vec2{30, 1}).setTrigger(true);

        figure({-2.5f, -5, 0}, false, fallen);
        figure({2.5f, -5, 0}, true, fallen);
        for (int i = 0; i < 4; ++i) {
            GameObject& arrow = world_.createObject("Arrow");
            auto& body = arrow.addComponent<Rigidbody2D>();
            arrow.addComponent<BoxCollider2D>(Vec2{0.8f, 0.08f});
            body.setContinuousDetection(true);
            arrows_.push_back(&body);
            poses_.push_back({&arrow,
                              {-4.0f + 0.5f * static_cast<float>(i), -3.0f + 0.4f * static_cast<float>(i), 0},
                              {0, 0, 10}});
        }
        reset();
    }

    PhysicsWorld& physics() { return physics_; }

    // Back to the start: poses by code (the physics world teleports the bodies), no motion.
    void reset() {
        for (const Pose& p : poses_) {
            p.object->setLocalPosition(p.localPosition);
            p.object->setLocalEulerAngles(p.localEuler);
        }
        for (Rigidbody2D* b : bodies_) {
            b->setLinearVelocity({0, 0});
            b->setAngularVelocity(0);
        }
        for (std::size_t i = 0; i < arrows_.size(); ++i) {
            arrows_[i]->setLinearVelocity({14, 3 + static_cast<float>(i)});
            arrows_[i]->setAngularVelocity(0);
        }
        if (!heads_.empty()) {
            heads_[0]->addForce({1500, 1200});
            heads_[1]->addForce({-1500, 1200});
        }
        frame_ = 0;
    }

    // What an animator does to a live figure each frame: turn the limbs a little.
    void animate() {
        ++frame_;
        for (GameObject* limb : limbs_)
            limb->setLocalEulerAngles({0, 0, 20 * static_cast<float>((frame_ % 60) - 30) / 30});
    }

private:
    void figure(Vec3 at, bool mirrored, bool fallen) {
        GameObject& root = world_.createObject(mirrored ? "Enemy" : "Player");
        root.setPosition(at);
        if (mirrored) root.setLocalScale({-1, 1, 1});
        std::vector<GameObject*> made;
        for (const PartSpec& spec : kParts) {
            GameObject* parent = spec.parent < 0 ? &root : made[static_cast<std::size_t>(spec.parent)];
            GameObject& part = world_.createObject(spec.name, parent);
            part.setLocalPosition(spec.local);
            auto& body = part.addComponent<Rigidbody2D>(fallen ? BodyType::dynamic : BodyType::kinematic);
            body.setGravityScale(0.5f);
            body.setMass(1);  // every part 1 kg, so the death push throws the figure at a few m/s
            if (spec.round)
                part.addComponent<CircleCollider2D>(spec.size.x / 2);
            else
                part.addComponent<BoxCollider2D>(spec.size);
            if (fallen) physics_.setLayer(part, kFallen);
            if (spec.parent >= 0) {
                auto& hinge = part.addComponent<HingeJoint2D>();
                hinge.setAnchor(spec.anchor);
                hinge.setUseLimits(true);
                hinge.setLimits(-70, 70);
                hinge.setConnectedBody(parent->getComponent<Rigidbody2D>());
                hinge.setEnabled(fallen);
                limbs_.push_back(&part);
            }
            if (spec.name == std::string_view("Head")) heads_.push_back(&body);
            made.push_back(&part);
            bodies_.push_back(&body);
            poses_.push_back({&part, spec.local, {}});
        }
    }

    World world_;
    PhysicsWorld& physics_;
    std::vector<Pose> poses_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Rigidbody2D*> heads_;
    std::vector<Rigidbody2D*> arrows_;
    std::vector<GameObject*> limbs_;
    int frame_ = 0;
};

void run(benchmark::State& state, bool fallen) {
    DuelScene scene(fallen);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % kResetEvery == 0) {
            state.PauseTiming();
            scene.reset();
            state.ResumeTiming();
        }
        if (!fallen) scene.animate();
        scene.physics().stepOnce();
    }
    state.counters["bodies"] = static_cast<double>(scene.physics().bodyCount());
    state.counters["joints"] = static_cast<double>(scene.physics().jointCount());
}

void BM_PhysicsStepTwoRagdollsAndArrows(benchmark::State& state) {
    run(state, true);
}
void BM_PhysicsStepTwoLiveFiguresAndArrows(benchmark::State& state) {
    run(state, false);
}

BENCHMARK(BM_PhysicsStepTwoRagdollsAndArrows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepTwoLiveFiguresAndArrows)->Unit(benchmark::kMicrosecond);

}  // namespace
