/*
 * Checks when coroutine-based routines and delayed calls on a component resume, end and get
 * destroyed, measured in exact frame numbers of a headless world. A test starts routines through a
 * Runner, steps the world by hand and compares a shared log of "what@frame" entries, where both
 * the text and the order count. Runner's routines log as they pass each wait, and flags set by
 * destructors show when a coroutine frame has gone. Starting a routine runs it straight away to
 * its first wait, so whatever it needs later, such as a handle to stop, has to be set before the
 * next step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

using Log = std::vector<std::string>;

// Sets a flag when the routine frame holding it is destroyed.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

enum class WaitKind { NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

// One row of the wait table. For Until the duration is a number of frames, for the two clock waits
// it is seconds, and the plain frame waits ignore it.
struct Timer {
    const char* name;
    WaitKind kind;
    double duration;
    float timeScale;
    int frames;  // frames from the start until it resumes; -1 for never
};

// Routines under test, written as members the way the game writes them.
class Runner : public Component {
public:
    explicit Runner(Log& log) : log_(log) {}

    // Filled in by the test after startRoutine has returned, so routines read them only after
    // their first wait.
    RoutineHandle other, self;
    bool logUpdates = false;
    bool startInNextUpdate = false;
    // Starts out true so that a later false proves selfStopper really got past its own stop.
    bool runningAfterSelfStop = true;
    // Frame in which timed() went on; -1 means it has not yet, which no real frame number can be.
    std::int64_t resumedAt = -1;

    void say(const std::string& what) {
        log_.push_back(what + "@" + std::to_string(world().time().frameCount));
    }

    Routine firstWait() {
        say("begin");
        co_await nextFrame();
        say("resumed");
    }
    Routine endWait() {
        co_await endOfFrame();
        say("end of frame");
    }
    // The co_return alone makes this a coroutine, so it can be started like the others although it
    // never waits.
    Routine immediate() {
        say("ran");
        co_return;
    }
    // Alternates between the two resume points of a frame, so each pass logs once before the
    // systems and once after the draw.
    Routine phases() {
        for (int i = 0; i < 2; ++i) {
            co_await nextFrame();
            say("next");
            co_await endOfFrame();
            say("end");
        }
    }
    // Performs the one wait the row asks for, then records the frame it came back in. The row is
    // taken by value, so the coroutine frame keeps its own copy across the wait.
    Routine timed(Timer t) {
        switch (t.kind) {
            case WaitKind::NextFrame:
                co_await nextFrame();
                break;
            case WaitKind::EndOfFrame:
                co_await endOfFrame();
                break;
            case WaitKind::Seconds:
                co_await seconds(t.duration);
                break;
            case WaitKind::RealSeconds:
                co_await realSeconds(t.duration);
                break;
            case WaitKind::Until: {
                // The target is an absolute frame: started at frame 7 with a duration of 5, the
                // condition becomes true at frame 12. With 0 it is true from the start, and the
                // table still expects one frame to pass.
                const std::int64_t due = world().time().frameCount + static_cast<std::int64_t>(t.duration);
                World* w = &world();
                auto reached = waitUntil([w, due] { return w->time().frameCount >= due; });
                co_await reached;
                break;
            }
        }
        resumedAt = world().time().frameCount;
    }
    // Two flags tell two fates apart: resumed means the first wait ended, destroyed means the
    // coroutine frame is gone. The long second wait keeps the routine alive after it has resumed.
    Routine guarded(bool* destroyed, bool* resumed) {
        Guard g{destroyed};
        co_await nextFrame();
        *resumed = true;
        co_await seconds(100);
    }
    Routine stopper() {
        co_await nextFrame();
        stopRoutine(other);
        say("stopped other");
    }
    Routine selfStopper(bool* destroyed) {
        Guard g{destroyed};
        co_await nextFrame();
        // A running coroutine cannot be torn down under its own feet: the handle stops counting as
        // running at once, but the code goes on to the next wait and is dropped there, which is
        // why "never" is not logged.
        stopRoutine(self);
        runningAfterSelfStop = routineRunning(self);
        co_await nextFrame();
        say("never");
    }
    // Awaits one child that waits two frames and one that does not wait at all, covering both a
    // real suspension and a sub-routine that finishes on the spot.
    Routine parent(bool* childDestroyed) {
        say("parent begin");
        co_await child(2, childDestroyed);
        say("parent after child");
        co_await child(0, childDestroyed);
        say("parent end");
    }
    Routine child(int frames, bool* destroyed) {
        Guard g{destroyed};
        say("child begin");
        for (int i = 0; i < frames; ++i) co_await nextFrame();
        say("child end");
    }
    Routine thrower() {
        co_await nextFrame();
        throw std::runtime_error("routine failed");
    }
    // Has no handler, so the child's exception passes through the awaiting routine and out of the
    // step.
    Routine throwsThroughParent() {
        co_await thrower();
        say("not reached");
    }
    Routine catcher() {
        try {
            co_await thrower();
        } catch (const std::runtime_error& e) {
            say(std::string("caught ") + e.what());
        }
        // C++ does not allow co_await inside a catch handler, so the wait comes after it. It also
        // shows that the routine is still usable once it has caught the exception.
        co_await nextFrame();
        say("carried on");
    }

protected:
    void update() override {
        if (logUpdates) say("update");
        if (startInNextUpdate) {
            startInNextUpdate = false;
            startRoutine(firstWait());
            startRoutine(endWait());
        }
    }

private:
    Log& log_;
};

// Marks the point in the frame where systems advance. It stays silent until a test gives it a log.
class LogSystem : public FrameSystem {
public:
    explicit LogSystem(World&) {}
    Log* log = nullptr;
    void advance(World& w) override {
        if (log) log->push_back("system@" + std::to_string(w.time().frameCount));
    }
};

class LogRenderer : public Renderer {
public:
    explicit LogRenderer(Log& log) : log_(log) {}
    void draw(World& w) override { log_.push_back("draw@" + std::to_string(w.time().frameCount)); }

private:
    Log& log_;
};

// Members are initialised in the order declared, so the world exists before the object, and the
// object before its Runner.
struct Fixture {
    Log log;  // outlives the world, whose teardown may still log
    headless::TestWorld tw;
    GameObject& object = tw.world().createObject("runner");
    Runner& runner = object.addComponent<Runner>(log);
};

TEST(Routine, StartRunsAtOnceUpToTheFirstWait) {
    Fixture f;
    const RoutineHandle h = f.runner.startRoutine(f.runner.firstWait());
    EXPECT_EQ(f.log, (Log{"begin@0"}));
    EXPECT_TRUE(f.runner.routineRunning(h));
    f.tw.step();
    EXPECT_EQ(f.log, (Log{"begin@0", "resumed@1"}));
    EXPECT_FALSE(f.runner.routineRunning(h));

    // One that never waits is over before startRoutine returns.
    f.log.clear();
    // The inner call only creates the routine; startRoutine runs its body.
    EXPECT_FALSE(f.runner.routineRunning(f.runner.startRoutine(f.runner.immediate())));
    EXPECT_EQ(f.log, (Log{"ran@1"}));

    // On an inactive object nothing runs.
    f.log.clear();
    f.object.setActive(false);
    // The refused start gives back an invalid handle, and the empty log shows that the body never
    // began.
    EXPECT_FALSE(f.runner.startRoutine(f.runner.immediate()).valid());
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.tw.world().routineCount(), 0u);
}

TEST(Routine, NextFrameResumesBeforeTheSystemsAndEndOfFrameAfterTheDraw) {
    // The log and the renderer are declared before the fixture so that they outlive its world. The
    // second Runner writes to this log, while the fixture's own stays quiet.
    Log log;
    LogRenderer renderer(log);
    Fixture f;
    World& w = f.tw.world();
    w.system<LogSystem>().log = &log;
    w.setRenderer(&renderer);
    Runner& runner = f.object.addComponent<Runner>(log);
    runner.logUpdates = true;
    runner.startRoutine(runner.phases());
    f.tw.step(2);
    EXPECT_EQ(log, (Log{"update@1", "next@1", "system@1", "draw@1", "end@1", "update@2", "next@2", "system@2",
                        "draw@2", "end@2"}));
    w.setRenderer(nullptr);
}

// Routines are resumed after the updates of a frame, so one started in an update could wrongly get
// its next-frame wait ended in the same frame. Here it begins in frame 2 and must not resume
// before frame 3, while the end-of-frame wait still ends in frame 2.
TEST(Routine, OneStartedInAnUpdateResumesNextFrameOrAtThisFramesEnd) {
    Fixture f;
    f.tw.step();
    f.runner.startInNextUpdate = true;
    f.tw.step(2);
    EXPECT_EQ(f.log, (Log{"begin@2", "end of frame@2", "resumed@3"}));
}

const Timer kTimers[] = {
    {"next frame", WaitKind::NextFrame, 0, 1, 1},
    {"end of frame", WaitKind::EndOfFrame, 0, 1, 1},
    {"half a second", WaitKind::Seconds, 0.5, 1, 30},
    {"one frame's time", WaitKind::Seconds, 1.0 / 60.0, 1, 1},
    {"zero seconds", WaitKind::Seconds, 0, 1, 1},
    {"negative seconds", WaitKind::Seconds, -1, 1, 1},
    {"just over half a second", WaitKind::Seconds, 0.51, 1, 31},
    {"half speed", WaitKind::Seconds, 0.5, 0.5f, 60},
    {"double speed", WaitKind::Seconds, 0.5, 2, 15},
    {"paused game time", WaitKind::Seconds, 0.5, 0, -1},
    {"paused real time", WaitKind::RealSeconds, 0.5, 0, 30},
    {"fast real time", WaitKind::RealSeconds, 0.5, 2, 30},
    {"condition", WaitKind::Until, 5, 1, 5},
    {"condition already true", WaitKind::Until, 0, 1, 1},
};

TEST(Routine, WaitsEndAfterExactFrameCounts) {
    for (const Timer& t : kTimers) {
        SCOPED_TRACE(t.name);
        Fixture f;
        World& w = f.tw.world();
        f.tw.step(7);  // start mid-run so the clocks are not at zero
        w.time().timeScale = t.timeScale;
        const std::int64_t begin = w.time().frameCount;
        f.runner.startRoutine(f.runner.timed(t));
        // The limit only has to exceed the longest finite wait, 60 frames; a timer still waiting
        // after 240 counts as never ending and is compared as -1.
        for (int i = 0; i < 240 && f.runner.resumedAt < 0; ++i) f.tw.step();
        const std::int64_t frames = f.runner.resumedAt < 0 ? -1 : f.runner.resumedAt - begin;
        EXPECT_EQ(frames, t.frames);
    }
}

TEST(Routine, StoppedByHandleFromOutsideFromAnotherRoutineAndFromItself) {
    Fixture f;
    Runner& r = f.runner;
    bool destroyed = false, resumed = false;

    const RoutineHandle h = r.startRoutine(r.guarded(&destroyed, &resumed));
    r.stopRoutine(h);
    EXPECT_FALSE(r.routineRunning(h));
    EXPECT_TRUE(destroyed) << "stopping destroys the frame at once";
    f.tw.step(2);
    EXPECT_FALSE(resumed);
    r.stopRoutine(h);   // stale handle
    r.stopRoutine({});  // never started

    destroyed = resumed = false;
    // The stopper is started first, so it is also resumed first in the next frame. Both waits are
    // over in that frame, yet the other routine must not run any more.
    r.startRoutine(r.stopper());
    r.other = r.startRoutine(r.guarded(&destroyed, &resumed));
    f.tw.step();
    EXPECT_FALSE(r.routineRunning(r.other));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(resumed) << "the stopper ran first this frame";
    EXPECT_EQ(f.log, (Log{"stopped other@3"}));

    destroyed = false;
    // self is assigned only when startRoutine returns, which works because selfStopper waits a
    // frame before using it.
    r.self = r.startRoutine(r.selfStopper(&destroyed));
    f.tw.step(3);
    EXPECT_FALSE(r.runningAfterSelfStop);
    EXPECT_FALSE(r.routineRunning(r.self));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(f.log, (Log{"stopped other@3"}));

    bool d1 = false, d2 = false, ignored = false;
    r.startRoutine(r.guarded(&d1, &ignored));
    r.startRoutine(r.guarded(&d2, &ignored));
    r.stopAllRoutines();
    EXPECT_TRUE(d1 && d2);
    EXPECT_EQ(f.tw.world().routineCount(), 0u);
}

// The two ways of losing the object differ in timing. Destroying it takes effect during the next
// step, so the coroutine frame outlives the call; deactivating it destroys the frame at once.
// Activating it again does not bring the routine back.
TEST(Routine, DiesWithoutResumingWhenItsObjectIsDestroyedOrDeactivated) {
    Fixture f;
    bool destroyed = false, resumed = false;
    f.runner.startRoutine(f.runner.guarded(&destroyed, &resumed));
    f.object.destroy();
    EXPECT_FALSE(destroyed);
    f.tw.step();  // its wait is over in this frame, but the object is going
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(f.tw.world().routineCount(), 0u);

    GameObject& host = f.tw.world().createObject("host");
    Runner& r = host.addComponent<Runner>(f.log);
    destroyed = resumed = false;
    const RoutineHandle h2 = r.startRoutine(r.guarded(&destroyed, &resumed));
    host.setActive(false);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(r.routineRunning(h2));
    host.setActive(true);
    f.tw.step(2);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(f.tw.world().routineCount(), 0u);
}

// Starts routines on another component when the frame holding it is destroyed.
struct Starter {
    // Must belong to an object that is still active, or the starts in the destructor would be
    // refused.
    Runner* other;
    ~Starter() {
        for (int i = 0; i < 64; ++i) other->startRoutine(other->firstWait());
    }
};

class Host : public Component {
public:
    Routine holding(Runner* other) {
        Starter starter{other};
        co_await seconds(10);
    }
};

// The set of routines grows while the host's own are being removed from it. Three destructors
// start 64 each, so exactly 192 remain, all on the other object, and one step finishes them.
TEST(Routine, StoppingWhileDyingRoutinesStartOthersIsSafe) {
    Fixture f;
    GameObject& hostObject = f.tw.world().createObject("host");
    Host& host = hostObject.addComponent<Host>();
    for (int i = 0; i < 3; ++i) host.startRoutine(host.holding(&f.runner));
    hostObject.setActive(false);  // each dying frame starts 64 routines elsewhere
    EXPECT_EQ(f.tw.world().routineCount(), 3u * 64);
    f.tw.step();
    EXPECT_EQ(f.tw.world().routineCount(), 0u);
}

// A finished child hands control back to its parent in the same frame. The first child ends in
// frame 2, and the second, having no waits, runs through in that frame too, so the parent also
// ends there.
TEST(Routine, AwaitedRoutineRunsAsASubRoutine) {
    Fixture f;
    bool childDestroyed = false;
    const RoutineHandle h = f.runner.startRoutine(f.runner.parent(&childDestroyed));
    EXPECT_EQ(f.log, (Log{"parent begin@0", "child begin@0"}));
    f.tw.step(2);
    EXPECT_EQ(f.log, (Log{"parent begin@0", "child begin@0", "child end@2", "parent after child@2",
                          "child begin@2", "child end@2", "parent end@2"}));
    EXPECT_FALSE(f.runner.routineRunning(h));

    // Stopping the parent while the sub-routine waits destroys the sub-routine too.
    f.log.clear();
    // The first run has already set the flag, so it is cleared to see the second child die.
    childDestroyed = false;
    const RoutineHandle h2 = f.runner.startRoutine(f.runner.parent(&childDestroyed));
    f.tw.step();
    f.runner.stopRoutine(h2);
    EXPECT_TRUE(childDestroyed);
    f.tw.step(3);
    EXPECT_EQ(f.log, (Log{"parent begin@2", "child begin@2"}));
}

TEST(Routine, AnExceptionIsNotSwallowed) {
    Fixture f;
    Runner& r = f.runner;
    bool d = false, resumed = false;
    // Started before the failing routine, so it resumes first and is already in its long wait when
    // the step throws. It has to survive both failing steps.
    const RoutineHandle bystander = r.startRoutine(r.guarded(&d, &resumed));
    const RoutineHandle failing = r.startRoutine(r.thrower());
    EXPECT_THROW(f.tw.step(), std::runtime_error);
    EXPECT_FALSE(r.routineRunning(failing));
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(r.routineRunning(bystander));

    r.startRoutine(r.throwsThroughParent());
    EXPECT_THROW(f.tw.step(), std::runtime_error);

    // A routine may catch what its sub-routine threw.
    f.log.clear();
    r.startRoutine(r.catcher());
    EXPECT_NO_THROW(f.tw.step(2));
    // A step that throws still counts as a frame: two of them went before, so the catcher starts
    // at frame 2 and catches in frame 3.
    EXPECT_EQ(f.log, (Log{"caught routine failed@3", "carried on@4"}));
    f.tw.step();
    EXPECT_EQ(f.tw.world().routineCount(), 1u);  // only the bystander is left
}

TEST(Invoke, RunsOnceAfterItsDelayInGameTimeUnlessCancelled) {
    Fixture f;
    World& w = f.tw.world();
    Runner& r = f.runner;
    std::vector<std::int64_t> ran;
    const auto record = [&] { ran.push_back(w.time().frameCount); };

    r.invoke("show", 0.5, record);
    r.invoke("hide", 0.5, record);
    EXPECT_TRUE(r.isInvoking("show"));
    EXPECT_FALSE(r.isInvoking("other"));
    r.cancelInvoke("hide");
    EXPECT_FALSE(r.isInvoking("hide"));
    // Half a second is 30 frames, so after 29 nothing may have run yet.
    f.tw.step(29);
    EXPECT_TRUE(ran.empty());
    f.tw.step();
    EXPECT_EQ(ran, (std::vector<std::int64_t>{30}));
    EXPECT_FALSE(r.isInvoking("show"));
    f.tw.step(60);
    EXPECT_EQ(ran.size(), 1u);

    // Re-arming from inside the call, pausing and cancelling everything.
    ran.clear();
    // The function captures itself by reference to arm the next call, so no call may be left
    // pending when it goes out of scope; cancelInvoke() below sees to that.
    std::function<void()> again = [&] {
        record();
        if (ran.size() < 3) r.invoke("tick", 0.25, again);
    };
    r.invoke("tick", 0.25, again);
    f.tw.step(15);
    w.time().timeScale = 0;
    f.tw.step(100);
    // Armed at frame 90, a quarter second ends at 105, where the call arms itself again. The 100
    // paused frames up to 205 do not count towards the delay, so the second call comes at 220.
    EXPECT_EQ(ran, (std::vector<std::int64_t>{105}));
    w.time().timeScale = 1;
    f.tw.step(15);
    EXPECT_EQ(ran, (std::vector<std::int64_t>{105, 220}));
    // With two calls recorded the function has armed itself once more, so there is a pending call
    // for this to drop.
    r.cancelInvoke();
    EXPECT_FALSE(r.isInvoking("tick"));
    f.tw.step(30);
    EXPECT_EQ(ran.size(), 2u);
}

// Unlike routines, delayed calls survive deactivation: 0.1 s is 6 frames, and the call comes
// although the object is inactive. Destroying the object does drop them, which 12 frames, twice
// the delay, give time to show.
TEST(Invoke, RunsWhileTheObjectIsInactiveAndEndsWithTheObject) {
    Fixture f;
    World& w = f.tw.world();
    int calls = 0;
    f.runner.invoke("later", 0.1, [&] { ++calls; });
    f.object.setActive(false);
    f.tw.step(6);
    EXPECT_EQ(calls, 1);

    GameObject& doomed = w.createObject("doomed");
    Runner& r = doomed.addComponent<Runner>(f.log);
    r.invoke("later", 0.1, [&] { ++calls; });
    doomed.destroy();
    f.tw.step(12);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dd
