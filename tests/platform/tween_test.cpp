/*
 * Checks the tween system in a world that advances 1/60 s a step, so a duration of 1 is 60 steps
 * and results can be stated by frame number. The fixture supplies one world and one target object;
 * a test starts tweens, steps the world, then reads back the property, the handle or the log of
 * callbacks. The frame counter keeps running within a test, so the loop and zero-duration tests
 * measure from a frame they save first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

constexpr int kFps = 60;  // the test world's fixed step

// Members are built in the order written, so the world exists before the references bind to it.
// gtest makes a new fixture for each test, so no tween or log entry carries over.
class TweenTest : public ::testing::Test {
protected:
    headless::TestWorld tw;
    World& world = tw.world();
    TweenSystem& tweens = world.system<TweenSystem>();
    GameObject& obj = world.createObject("target");
    std::vector<std::string> log;

    // Callbacks that note the frame they ran in.
    std::function<void()> note(std::string what) {
        // The label is captured by value because the lambda runs long after note() has returned;
        // the frame is read only when the callback fires.
        return [this, what] { log.push_back(what + "@" + std::to_string(world.time().frameCount)); };
    }
};

// The 0.5 s delay takes 30 frames and the 1 s run another 60, hence start at 30 and completion at
// 90.
TEST_F(TweenTest, DelayThenStartThenCompleteAtTheDuration) {
    tween::move(obj, {6, 0, 0}, 1, {.delay = 0.5f, .onStart = note("start"), .onComplete = note("complete")});
    EXPECT_EQ(tween::count(obj), 1);  // counted while still waiting for the first advance

    tw.step(29);
    EXPECT_TRUE(log.empty());
    obj.setPosition({1, 0, 0});  // the start value is read when the delay ends
    tw.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start@30"}));
    EXPECT_FLOAT_EQ(obj.position().x, 1);
    // Half of the run from the x of 1 set above to 6: 1 + 5 * 0.5 = 3.5. A start value read at the
    // move() call would give 3.
    tw.step(30);
    EXPECT_FLOAT_EQ(obj.position().x, 3.5f);
    tw.step(29);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(tween::isTweening(obj));
    tw.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start@30", "complete@90"}));
    EXPECT_EQ(obj.position(), (Vec3{6, 0, 0}));
    EXPECT_FALSE(tween::isTweening(obj));
}

// Half way through, easeInQuad turns 0.5 into 0.5 * 0.5 = 0.25, so x becomes 1.5. onUpdate
// receives this eased value, not the elapsed share of the time.
TEST_F(TweenTest, EaseShapesTheRunAndOnUpdateReportsIt) {
    std::vector<float> seen;
    tween::scale(obj, {3, 3, 1}, 1,
                 {.ease = EaseType::easeInQuad, .onUpdate = [&](float p) { seen.push_back(p); }});
    tw.step(30);
    EXPECT_FLOAT_EQ(obj.localScale().x, 1 + 2 * 0.25f);
    EXPECT_FLOAT_EQ(obj.localScale().z, 1);
    // One update a frame. ASSERT, because back() on an empty vector is undefined.
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_FLOAT_EQ(seen.back(), 0.25f);
}

// A run is 60 frames, so frame / 60 gives the run and the place in it. Frame 135 is 2.25 runs: a
// plain loop stands at 0.25. Ping-pong turns round on every second run: frame 105 is 1.75, three
// quarters of the way back, so 0.25.
TEST_F(TweenTest, LoopKindsAtKnownTimes) {
    struct Probe {
        int frame;
        float x;
    };
    const struct {
        const char* name;
        LoopType loop;
        // 0 repeats without end. Otherwise single runs are counted, so a ping-pong of 2 ends back
        // at 0 and one of 3 ends at 1.
        int loops;
        // Frames count from the tween's start and must rise, since the world is only stepped
        // forward.
        std::vector<Probe> probes;
        int completeFrame;  // -1: runs on
    } cases[] = {
        {"loop forever", LoopType::loop, 0, {{30, 0.5f}, {90, 0.5f}, {135, 0.25f}, {599, 59 / 60.0f}}, -1},
        {"ping-pong forever",
         LoopType::pingPong,
         0,
         {{45, 0.75f}, {75, 0.75f}, {105, 0.25f}, {165, 0.75f}},
         -1},
        {"loop twice", LoopType::loop, 2, {{90, 0.5f}, {120, 1}}, 120},
        {"there and back", LoopType::pingPong, 2, {{90, 0.5f}, {105, 0.25f}, {120, 0}}, 120},
        {"there, back, there", LoopType::pingPong, 3, {{150, 0.5f}, {180, 1}}, 180},
        {"no loop ignores the count", LoopType::none, 5, {{60, 1}}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = world.createObject(c.name);
        int completedAt = -1;
        tween::moveLocal(o, {1, 0, 0}, 1, {.loop = c.loop, .loops = c.loops, .onComplete = [&] {
                                               completedAt = static_cast<int>(world.time().frameCount);
                                           }});
        const std::int64_t begin = world.time().frameCount;
        for (const Probe& p : c.probes) {
            tw.step(static_cast<int>(begin + p.frame - world.time().frameCount));
            EXPECT_NEAR(o.localPosition().x, p.x, 1e-4) << "frame " << p.frame;
        }
        // Going on to frame 600 exposes a finite loop that fails to stop.
        tw.step(static_cast<int>(begin + 600 - world.time().frameCount));
        EXPECT_EQ(completedAt, c.completeFrame < 0 ? -1 : static_cast<int>(begin) + c.completeFrame);
        EXPECT_EQ(tween::isTweening(o), c.completeFrame < 0);
        // The endless cases are still running here, and their callbacks refer to locals of this
        // round.
        tween::stopAll(o);
    }
}

// Both tweens need 0.25 + 1 s, 75 frames. After 45 frames the real-time one is past its delay and
// at (45 - 15) / 60 = 0.5, while the other has not begun to use up its delay.
TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroAndGameTimeTweensStall) {
    GameObject& paused = world.createObject("paused");
    tween::moveLocal(obj, {1, 0, 0}, 1, {.delay = 0.25f, .realTime = true});
    tween::moveLocal(paused, {1, 0, 0}, 1, {.delay = 0.25f});
    world.time().timeScale = 0;
    tw.step(45);
    EXPECT_NEAR(obj.localPosition().x, 0.5f, 1e-5);
    EXPECT_EQ(paused.localPosition().x, 0);
    world.time().timeScale = 1;
    tw.step(45);
    EXPECT_EQ(obj.localPosition().x, 1);
    EXPECT_FALSE(tween::isTweening(obj));
    EXPECT_NEAR(paused.localPosition().x, 0.5f, 1e-5);  // its clock only ran for the last 45 frames
}

TEST_F(TweenTest, PropertyTweensDriveTheirProperties) {
    GameObject& parent = world.createObject("parent");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    GameObject& child = world.createObject("child", &parent);
    // The child starts at world (10, 0, 0), so half way is (11, 2, 0). At the end its local x is
    // (12 - 10) / 2 = 1, because the parent's scale divides the offset.
    tween::move(child, {12, 4, 0}, 1);  // world position under a scaled parent

    GameObject& spinner = world.createObject("spinner");
    spinner.setEulerAngles({0, 0, 350});
    tween::rotate(spinner, {0, 0, 10}, 1);  // the short way, through 0
    GameObject& turner = world.createObject("turner");
    tween::rotateLocal(turner, {0, 0, 720}, 1);  // numbers as given: two turns

    auto& text = obj.addComponent<Text>();
    text.color = {0.2f, 0.4f, 0.6f, 1};
    auto& group = obj.addComponent<CanvasGroup>();
    auto& image = obj.addComponent<Image>();
    image.fillAmount = 0;
    // One fade reaches the Text, the CanvasGroup and the Image on the object, as the three alpha
    // checks below show.
    tween::fade(obj, 0, 1);
    tween::fill(obj, 1, 1);
    float reported = -1;
    tween::value(obj, 10, 20, 1, {.onUpdate = [&](float v) { reported = v; }});

    tw.step(30);
    EXPECT_NEAR(child.position().x, 11, 1e-5);
    EXPECT_NEAR(child.position().y, 2, 1e-5);
    // Half of the 20 degrees from 350 is 360. std::remainder folds that to 0 and a reading of
    // 359.999 to -0.001, which a plain comparison with 0 would reject.
    EXPECT_NEAR(std::remainder(spinner.eulerAngles().z, 360.0f), 0, 1e-3);
    EXPECT_NEAR(turner.localEulerAngles().z, 360, 1e-3);
    EXPECT_NEAR(text.color.a, 0.5f, 1e-5);
    EXPECT_EQ(text.color.r, 0.2f);  // colour kept
    EXPECT_NEAR(group.alpha, 0.5f, 1e-5);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-5);
    EXPECT_NEAR(image.fillAmount, 0.5f, 1e-5);
    EXPECT_NEAR(reported, 15, 1e-4);

    tw.step(30);
    EXPECT_NEAR(child.localPosition().x, 1, 1e-5);
    EXPECT_NEAR(spinner.eulerAngles().z, 10, 1e-3);
    EXPECT_EQ(text.color.a, 0);
    EXPECT_EQ(image.fillAmount, 1);
    EXPECT_EQ(reported, 20);
}

// 15 of 60 frames carry x a quarter of the way to 4, which is 1. The fade is stopped while still
// in its delay, so its onStart must not come either.
TEST_F(TweenTest, StopAllEndsTheObjectsTweensOnlyAndRaisesNothing) {
    GameObject& other = world.createObject("other");
    auto& group = obj.addComponent<CanvasGroup>();
    tween::moveLocal(obj, {4, 0, 0}, 1, {.onComplete = note("complete")});
    tween::fade(obj, 0, 1, {.delay = 2, .onStart = note("start")});
    const TweenHandle kept = tween::moveLocal(other, {4, 0, 0}, 1);
    EXPECT_EQ(tweens.tweensOf(obj).size(), 2u);
    tw.step(15);
    tween::stopAll(obj);
    // Goes to frame 135, past the 120 where the fade's delay would have ended.
    tw.step(120);
    EXPECT_EQ(tween::count(obj), 0);
    EXPECT_EQ(obj.localPosition().x, 1);  // stays where it was stopped
    EXPECT_EQ(group.alpha, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(other.localPosition().x, 4);
    EXPECT_FALSE(tweens.running(kept));
}

TEST_F(TweenTest, StopWithJumpToEndSetsTheEndValue) {
    auto& image = obj.addComponent<Image>();
    image.fillAmount = 0;
    float reported = 0;
    tween::moveLocal(obj, {4, 0, 0}, 2, {.onComplete = note("complete")});
    tween::fill(obj, 0.8f, 1, {.delay = 5});  // not started yet: jumps anyway
    // A value tween has no property to read, so its jump shows through onUpdate, which must still
    // be called with 7.
    tween::value(obj, 0, 7, 2, {.onUpdate = [&](float v) { reported = v; }});
    GameObject& swinger = world.createObject("swinger");
    // An endless ping-pong ends at the end of the run under way: here the way back.
    const TweenHandle swing = tween::moveLocal(swinger, {2, 0, 0}, 1, {.loop = LoopType::pingPong});
    // 75 frames are 1.25 s: the 2 s tweens are under way, the fill is waiting, and the swing is a
    // quarter into its second run, which leads back to 0.
    tw.step(75);
    tween::stopAll(obj, true);
    tweens.stop(swing, true);
    EXPECT_EQ(obj.localPosition().x, 4);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.8f);
    EXPECT_EQ(reported, 7);
    EXPECT_EQ(swinger.localPosition().x, 0);
    // Passes frame 120, where the 2 s tweens would have completed: a jump must not raise
    // onComplete, then or later.
    tw.step(60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, TweensOfDestroyedOrInactiveObjectsEndSilently) {
    GameObject& hidden = world.createObject("hidden");
    const TweenHandle a = tween::moveLocal(
        obj, {1, 0, 0}, 1, {.onUpdate = [&](float) { obj.position(); }, .onComplete = note("complete")});
    const TweenHandle b = tween::scale(hidden, {2, 2, 2}, 1, {.onComplete = note("complete")});
    tw.step(10);
    obj.destroy();
    hidden.setActive(false);
    // Goes to frame 80, past the 60 where both tweens would have completed.
    tw.step(70);
    EXPECT_FALSE(tweens.running(a));
    EXPECT_FALSE(tweens.running(b));
    EXPECT_TRUE(log.empty());
    hidden.setActive(true);
    tw.step(10);
    EXPECT_NEAR(hidden.localScale().x, 1 + 10 / 60.0f, 1e-5);  // not resumed
}

// 0.5 s is 30 frames. For the first 29 the offset from x = 1 stays within 0.2 even with a bouncing
// ease, and axes with an amount of 0 do not move at all.
TEST_F(TweenTest, ShakeStaysWithinTheAmountDiesDownAndPutsTheObjectBack) {
    obj.setLocalPosition({1, 2, 3});
    tween::shakePosition(obj, {0.2f, 0, 0}, 0.5f, {.ease = EaseType::easeInOutBounce});
    float largest = 0;
    for (int i = 0; i < 29; ++i) {
        tw.step();
        const Vec3 p = obj.localPosition();
        EXPECT_LE(std::fabs(p.x - 1), 0.2f + 1e-6);
        EXPECT_EQ(p.y, 2);
        EXPECT_EQ(p.z, 3);
        largest = std::max(largest, std::fabs(p.x - 1));
    }
    // Rules out a shake that keeps within the limit simply by not moving.
    EXPECT_GT(largest, 0.02f);
    tw.step();
    EXPECT_EQ(obj.localPosition(), (Vec3{1, 2, 3}));

    // Rotation and scale shakes restore too, also when stopped part way.
    obj.setLocalEulerAngles({0, 0, 30});
    tween::shakeRotation(obj, {0, 0, 10}, 1);
    tween::shakeScale(obj, {0.5f, 0.5f, 0}, 1);
    tw.step(20);
    EXPECT_NE(obj.localEulerAngles().z, 30);
    // Unlike a move, which stays where it was stopped, a stopped shake takes its offset back even
    // without the jump flag.
    tween::stopAll(obj);
    EXPECT_EQ(obj.localEulerAngles(), (Vec3{0, 0, 30}));
    EXPECT_EQ(obj.localScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, ShakeOfAMovingObjectLeavesTheMotionAlone) {
    tween::moveLocal(obj, {5, 0, 0}, 0.5f);
    tween::shakePosition(obj, {0.3f, 0.3f, 0}, 0.25f);
    float largest = 0;
    // The loop ends at frame 14 because the shake lasts 15 frames, and the fifteenth must already
    // show the bare move at its half, 2.5.
    for (int frame = 1; frame < 15; ++frame) {
        tw.step();
        // The shake is added to the motion, so subtracting the undisturbed move, 5 units in 30
        // frames, leaves the shake's share alone.
        const float off = obj.localPosition().x - 5.0f * static_cast<float>(frame) / 30;
        EXPECT_LE(std::fabs(off), 0.3f + 1e-5);
        largest = std::max(largest, std::fabs(off));
    }
    EXPECT_GT(largest, 0.01f);
    tw.step();
    EXPECT_FLOAT_EQ(obj.localPosition().x, 2.5f);
    EXPECT_EQ(obj.localPosition().y, 0);
    tw.step(15);
    EXPECT_EQ(obj.localPosition(), (Vec3{5, 0, 0}));
}

TEST_F(TweenTest, ShakesReplayWithTheSeed) {
    const auto run = [](std::uint64_t seed) {
        headless::TestWorld w({.seed = seed});
        GameObject& o = w.world().createObject("o");
        tween::shakePosition(o, {1, 1, 1}, 1);
        std::vector<float> xs;
        for (int i = 0; i < 10; ++i) {
            w.step();
            xs.push_back(o.localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(TweenTest, PathPassesThroughItsPointsInTurn) {
    // Legs of 5, 5 and 5 units: with a linear ease each point is reached at a third of the time.
    tweens.registerPath("zigzag", {{0, 0, 0}, {3, 4, 0}, {3, 9, 0}, {-2, 9, 0}});
    // Path points are world positions, not offsets: starting from (50, 50) makes no difference to
    // where the object is after 30 frames.
    obj.setPosition({50, 50, 0});
    std::vector<std::string> seen;
    tween::movePath(obj, "zigzag", 1.5f, {.onComplete = note("complete")});
    const Vec3 expected[] = {{3, 4, 0}, {3, 9, 0}, {-2, 9, 0}};
    for (const Vec3& p : expected) {
        tw.step(30);
        EXPECT_NEAR(obj.position().x, p.x, 1e-4);
        EXPECT_NEAR(obj.position().y, p.y, 1e-4);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"complete@90"}));
    // Between points it bends rather than cutting the corner on the chord.
    tweens.registerPath("corner", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    tween::movePath(obj, "corner", 1);
    // Three quarters of the time is half way up the second leg, where a straight line would have x
    // = 4 exactly; more than 4 means the curve swings out past the corner.
    tw.step(45);
    EXPECT_GT(obj.position().x, 4);

    EXPECT_FALSE(tween::movePath(obj, "nowhere", 1).valid());
    tweens.registerPath("empty", {});
    EXPECT_FALSE(tweens.hasPath("empty"));
}

TEST_F(TweenTest, ZeroOrNegativeDurationEndsAtOnceAfterTheDelay) {
    // NaN fails both duration <= 0 and duration > 0, so it needs a round of its own. The loop
    // setting must not keep such a tween alive, and the overshooting ease must still land on 3.
    for (float duration : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(duration);
        log.clear();
        obj.setLocalPosition({});
        tween::moveLocal(obj, {3, 0, 0}, duration,
                         {.delay = 0.25f,
                          .ease = EaseType::easeOutBack,
                          .loop = LoopType::loop,
                          .onStart = note("start"),
                          .onComplete = note("complete")});
        const auto begin = world.time().frameCount;
        tw.step(14);
        EXPECT_EQ(obj.localPosition().x, 0);
        tw.step(1);
        const std::string at = std::to_string(begin + 15);
        EXPECT_EQ(log, (std::vector<std::string>{"start@" + at, "complete@" + at}));
        EXPECT_EQ(obj.localPosition().x, 3);
        EXPECT_FALSE(tween::isTweening(obj));
    }
}

TEST_F(TweenTest, CallbacksMayStartAndStopTweens) {
    // A chain: the second leg's clock starts when the first completes.
    tween::moveLocal(obj, {1, 0, 0}, 1, {.onComplete = [&] {
                         // The first move completes at frame 60, so at 90 this one is half way
                         // from 1 to 2, and it completes at 120.
                         tween::moveLocal(obj, {2, 0, 0}, 1, {.onComplete = note("second")});
                     }});
    // A tween that stops everything on its object from its own start, another tween included.
    GameObject& other = world.createObject("other");
    tween::value(other, 0, 1, 1,
                 {.onStart = [&] { tween::stopAll(other); },
                  .onUpdate = [&](float) { log.push_back("update after stop"); }});
    tween::scale(other, {2, 2, 2}, 1);
    // Starting tweens from every update does not disturb the running ones.
    int spawned = 0;
    GameObject& spawner = world.createObject("spawner");
    // 0.5 s gives 30 updates, each adding a move of 6 frames. A count of exactly 30 shows that
    // tweens added during an update neither skip nor repeat one.
    tween::value(spawner, 0, 1, 0.5f, {.onUpdate = [&](float) {
                     ++spawned;
                     tween::moveLocal(spawner, {1, 0, 0}, 0.1f);
                 }});

    tw.step(90);
    EXPECT_NEAR(obj.localPosition().x, 1.5f, 1e-5);
    tw.step(30);
    EXPECT_EQ(obj.localPosition().x, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"second@120"}));
    EXPECT_EQ(other.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(spawned, 30);
    EXPECT_EQ(tween::count(spawner), 0);
}

}  // namespace
}  // namespace dd
