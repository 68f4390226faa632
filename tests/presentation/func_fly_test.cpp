/*
 * Steps a headless world frame by frame while a FuncFly component moves an object through a jump,
 * and checks the arc, heading, speed, delay, landing event and behaviour under pause. The fixture
 * owns one world, one arrow and a landing counter; flyArrow starts a jump and steps until that
 * counter leaves zero, so it must be zero before each call. Tests whose object may be destroyed on
 * landing create their own and look it up by id afterwards.
 */
#include "presentation/func_fly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

constexpr double kFrame = headless::TestWorld::kFrameTime;
constexpr float kPi = 3.1415927f;

float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 unit(Vec2 v) {
    return v * (1 / v.length());
}

struct FuncFlyTest : ::testing::Test {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& arrow = w.createObject("Arrow");
    FuncFly& fly = arrow.addComponent<FuncFly>();
    int landings = 0;

    std::function<void()> countLanding() {
        return [this] { ++landings; };
    }
    Vec2 up() const { return arrow.rotation().rotate({0, 1, 0}).xy(); }
    // Positions after each frame, from the start until the landing event ran.
    std::vector<Vec3> flyArrow(Vec3 start, Vec3 dest, int type, float time = 0.5f) {
        arrow.setPosition(start);
        fly.Jump(&arrow, dest, 1, time, type, countLanding(), 0, true);
        std::vector<Vec3> path{start};
        // The cap of 600 frames ends the loop when no landing comes; landings then stays 0 and the
        // caller's own checks report it.
        for (int frame = 0; frame < 600 && landings == 0; ++frame) {
            const Vec3 before = arrow.position();
            tw.step();
            path.push_back(arrow.position());
            const Vec2 moved = arrow.position().xy() - before.xy();
            if (moved.length() > 1e-5f) {
                // A dot product above 0.9999 allows about 0.8 degrees between the object's up axis
                // and its last move. Frames with almost no move have no direction to compare, so
                // they are skipped.
                EXPECT_GT(dot(up(), unit(moved)), 0.9999f)
                    << "frame " << frame << ": not turned along its path";
            }
        }
        return path;
    }
};

struct ArcCase {
    const char* name;
    Vec3 start, dest;
    int type;
    float side;  // +1: above the line (vertical) or on its +x side (sideways); -1 the other way
};

TEST_F(FuncFlyTest, FollowsAHalfSineOnTheSideItsDirectionPicks) {
    const ArcCase cases[] = {
        {"level, vertical: above", {0, 0, 0}, {4, 0, 0}, 0, +1},
        {"lower, vertical: below", {0, 2, 0}, {4, 0, 0}, 0, -1},
        {"higher, vertical: above", {0, 0, 0}, {4, 4, 0}, 0, +1},
        {"to the left, sideways: +x", {4, 0, 0}, {0, 4, 0}, 1, +1},
        {"to the right, sideways: -x", {0, 0, 0}, {4, 4, 0}, 1, -1},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        landings = 0;
        const std::vector<Vec3> path = flyArrow(c.start, c.dest, c.type);
        ASSERT_EQ(landings, 1);

        // Measure each point against the straight line, at the fraction its along-axis coordinate gives.
        float peak = 0;
        for (const Vec3& at : path) {
            float f, offset;
            if (c.type == 0) {
                // The coordinate along the jump's main axis gives the fraction covered, so start
                // and dest must differ in it. For the second case at x = 1, f is 0.25 and the
                // straight line is at y = 1.5; the expected offset of -sin(45 degrees), about
                // -0.707, puts the arrow near y = 0.793.
                f = (at.x - c.start.x) / (c.dest.x - c.start.x);
                offset = at.y - (c.start.y + (c.dest.y - c.start.y) * f);
            } else {
                f = (at.y - c.start.y) / (c.dest.y - c.start.y);
                offset = at.x - (c.start.x + (c.dest.x - c.start.x) * f);
            }
            ASSERT_GE(f, -1e-5f);
            ASSERT_LE(f, 1 + 1e-5f);
            EXPECT_NEAR(offset, c.side * std::sin(f * kPi), 1e-4f);
            peak = std::max(peak, c.side * offset);
        }
        // sin(f * pi) passes 0.99 only within about 0.045 of half-way, so some frame must fall
        // close to the top of the arc.
        EXPECT_GT(peak, 0.99f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_EQ(arrow.position(), c.dest);
    }
}

TEST_F(FuncFlyTest, SpeedsUpSoAJumpTakesAboutSixTenthsOfItsTime) {
    for (const float time : {0.25f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(time);
        landings = 0;
        const std::size_t frames = flyArrow({0, 0, 0}, {4, 0, 0}, 0, time).size() - 1;
        // One frame to leave the zero delay and one to finish after the crossing step.
        EXPECT_NEAR((frames - 2) * kFrame, 2 * (1 - std::log(2.0)) * time, 1.5 * kFrame);
    }
}

TEST_F(FuncFlyTest, TakesItsStartWhenTheDelayHasPassed) {
    struct Case {
        float delay;
        int firstStepFrame;
    } cases[] = {{0, 1}, {0.25f, 15}};
    const Vec3 dest{4, 0, 0}, moved{1, -1, 0};  // destination higher: bulge up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        arrow.setPosition({0, 0, 0});
        fly.Jump(&arrow, dest, 1, 0.5f, 0, nullptr, c.delay, true);
        // Jump has to reset the progress at once: in the second case the first jump is still in
        // flight, and its old progress would end the waiting loop below before any step.
        EXPECT_EQ(fly.JumpProgress, 0);
        arrow.setPosition(moved);  // where it stands when the delay ends is where it starts from
        int frame = 0;
        while (fly.JumpProgress == 0 && frame < 60) {
            EXPECT_EQ(arrow.position(), moved);
            tw.step();
            ++frame;
        }
        EXPECT_EQ(frame, c.firstStepFrame);
        const float p = fly.JumpProgress;
        EXPECT_NEAR(p, kFrame / 0.5, 1e-5);
        // With p = (1/60) / 0.5 = 0.0333, x is 1 + 3 * p = 1.1 and y is -1 + p + sin(p * pi),
        // about -0.862.
        const Vec3 expected = Vec3::lerp(moved, dest, p) + Vec3{0, std::sin(p * kPi), 0};
        EXPECT_NEAR(arrow.position().x, expected.x, 1e-5f);
        EXPECT_NEAR(arrow.position().y, expected.y, 1e-5f);
    }
}

TEST_F(FuncFlyTest, ASecondJumpStopsTheFirstInMidAir) {
    GameObject& first = w.createObject("First");
    GameObject& second = w.createObject("Second");
    const ObjectId secondId = second.id();
    int firstEvents = 0, secondEvents = 0;
    fly.Jump(
        &first, {4, 0, 0}, 1, 0.5f, 0, [&] { ++firstEvents; }, 0, false);
    const RoutineHandle firstJump = fly.activeJumpRoutine;
    tw.step(8);
    const Vec3 stoppedAt = first.position();
    ASSERT_GT(stoppedAt.y, 0.5f);

    fly.Jump(
        &second, {-4, 0, 0}, 1, 0.5f, 0, [&] { ++secondEvents; }, 0, false);
    EXPECT_EQ(fly.JumpProgress, 0);
    EXPECT_FALSE(fly.routineRunning(firstJump));
    EXPECT_NE(fly.activeJumpRoutine, firstJump);
    tw.step(60);

    // This object was also started without the keep flag, but removal belongs to the landing,
    // which a stopped jump never reaches.
    ASSERT_EQ(w.get(first.id()), &first);
    EXPECT_EQ(first.position(), stoppedAt);
    EXPECT_EQ(firstEvents, 0);
    EXPECT_EQ(secondEvents, 1);
    EXPECT_EQ(w.get(secondId), nullptr);
}

TEST_F(FuncFlyTest, LandingRunsTheEventThenKeepsOrDestroysTheObject) {
    struct Case {
        bool isDontDestroy;
        bool eventThrows;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    const Vec3 dest{2, 3, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keep " << c.isDontDestroy << ", throws " << c.eventThrows);
        GameObject& shot = w.createObject("Shot");
        int events = 0;
        bool placedWhenEventRan = false;
        fly.Jump(
            &shot, dest, 1, 0.5f, 0,
            [&, throws = c.eventThrows] {
                ++events;
                // The event reads shot through a reference, so the object has to be at dest and
                // still exist when the event runs; any destruction comes afterwards.
                placedWhenEventRan = shot.position() == dest;
                // The exception must stay inside the jump: stepping goes on, and the object is
                // kept or destroyed just as without the throw.
                if (throws) throw std::runtime_error("landing sound missing");
            },
            0, c.isDontDestroy);
        const ObjectId id = shot.id();
        ASSERT_TRUE(tw.stepUntil([&] { return events > 0; }, 120));
        EXPECT_TRUE(placedWhenEventRan);
        EXPECT_FALSE(fly.routineRunning(fly.activeJumpRoutine));
        EXPECT_GT(fly.JumpProgress, 1);
        tw.step(30);
        EXPECT_EQ(events, 1);
        GameObject* still = w.get(id);
        ASSERT_EQ(still != nullptr, c.isDontDestroy);
        if (still) {
            EXPECT_EQ(still->position(), dest);
        }
    }
}

TEST_F(FuncFlyTest, ANonPositiveTimeLandsAtOnce) {
    // NaN compares false with everything, so a check such as time <= 0 would let it through; it
    // has to land in the first step like zero and negative times.
    for (const float time : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        landings = 0;
        arrow.setPosition({0, 0, 0});
        fly.Jump(&arrow, {4, 1, 0}, 1, time, 0, countLanding(), 0, true);
        tw.step();
        EXPECT_EQ(landings, 1);
        EXPECT_EQ(arrow.position(), (Vec3{4, 1, 0}));
        EXPECT_GT(fly.JumpProgress, 1);
        EXPECT_FALSE(fly.routineRunning(fly.activeJumpRoutine));
    }
}

TEST_F(FuncFlyTest, WaitsInPlaceWhileTheGameIsPaused) {
    // Even with a delay of zero the jump needs game time to begin, so sixty steps at scale 0 leave
    // position and progress untouched.
    w.time().timeScale = 0;
    fly.Jump(&arrow, {4, 0, 0}, 1, 0.5f, 0, countLanding(), 0, true);
    tw.step(60);
    EXPECT_EQ(arrow.position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(fly.JumpProgress, 0);

    w.time().timeScale = 1;
    tw.step(6);
    const Vec3 at = arrow.position();
    const Vec3 turned = arrow.localEulerAngles();
    const float progress = fly.JumpProgress;
    w.time().timeScale = 0;
    tw.step(120);
    EXPECT_EQ(arrow.position(), at);
    EXPECT_EQ(arrow.localEulerAngles(), turned);
    EXPECT_EQ(fly.JumpProgress, progress);
    EXPECT_EQ(landings, 0);
    EXPECT_TRUE(fly.routineRunning(fly.activeJumpRoutine));

    w.time().timeScale = 1;
    EXPECT_TRUE(tw.stepUntil([&] { return landings == 1; }, 60));
    EXPECT_EQ(arrow.position(), (Vec3{4, 0, 0}));
}

}  // namespace
}  // namespace dd
