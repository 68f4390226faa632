/*
 * Steps a headless world frame by frame and compares what its components logged with the exact
 * hook order expected. Recorders in one test share its Log and write entries such as "r:awake", so
 * a single vector shows the order across several components, and a callback given to a Recorder
 * can act from inside a hook. Adding a component or flipping an active flag takes effect at once,
 * while start, update and the removal of destroyed things need tw.step(). Each log is declared
 * before its world, so it outlives the components that write to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/life_recorder.h"

namespace dd {
namespace {

using test::Recorder;
using Log = std::vector<std::string>;

// Has no behaviour: it is there to be looked up by type through getComponent.
class Marker : public Component {};

// Counts the frames its routine ran in; the routine never ends by itself.
class Ticker : public Component {
public:
    int ticks = 0;
    int updates = 0;
    // Kept so that a test can ask routineRunning() about the routine after its object was switched
    // off.
    RoutineHandle handle;
    void begin() { handle = startRoutine(tick()); }

protected:
    void update() override { ++updates; }

private:
    // The wait comes before the count, so starting the routine adds nothing by itself: begin() and
    // then step(2) leave ticks at 2.
    Routine tick() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};

// A service holding a static slot: a second live one destroys itself.
class Service : public Component {
public:
    // Static, so it outlives the world of any one test; a test that claims it has to leave it null
    // again for the next.
    static Service* instance;

protected:
    // A refused claim destroys the whole object, not just this component. Destruction is deferred,
    // so the object still exists when awake returns.
    void awake() override {
        if (!claimInstance(instance, this)) gameObject().destroy();
    }
    // Runs for a refused duplicate too. Passing this lets the release tell the holder from the
    // duplicate, whose end must leave the slot as it is.
    void onDestroy() override { releaseInstance(instance, this); }
};
Service* Service::instance = nullptr;

// Matches whole entries, so "a:start" does not count "a:started". The cast to int lets results be
// compared with plain literals without mixing signedness.
int count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST(ComponentLife, HooksRunInOrderOverAComponentsLife) {
    Log log;
    headless::TestWorld tw;
    GameObject& o = tw.world().createObject("o");
    Recorder& r = o.addComponent<Recorder>(log, "r");
    EXPECT_EQ(log, (Log{"r:awake", "r:onEnable"}));  // at once on an active object

    // The first of the two frames brings start and an update, the second just an update.
    tw.step(2);
    r.setEnabled(false);
    tw.step();  // no update while disabled
    r.setEnabled(true);
    tw.step();
    o.destroy();
    // Called twice on purpose: the final log must still hold a single onDisable and a single
    // onDestroy for it.
    o.destroy();
    EXPECT_EQ(log.back(), "r:update");  // destroy waits for the end of the frame
    tw.step();
    // Three updates in all: two from step(2), one after re-enabling. Neither the disabled frame
    // nor the frame that carries out the destruction adds one, and the second onEnable comes
    // without another awake or start.
    EXPECT_EQ(log, (Log{"r:awake", "r:onEnable", "r:start", "r:update", "r:update", "r:onDisable",
                        "r:onEnable", "r:update", "r:onDisable", "r:onDestroy"}));
}

TEST(ComponentLife, ActivationRunsParentBeforeChildAndOnlyWhileActiveInTheHierarchy) {
    Log log;
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& p = w.createObject("p");
    // Switched off before any component is added; on an active object addComponent would log awake
    // and onEnable right away.
    p.setActive(false);
    GameObject& c = w.createObject("c", &p);
    p.addComponent<Recorder>(log, "p");
    c.addComponent<Recorder>(log, "c");
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    tw.step();
    EXPECT_TRUE(log.empty()) << "nothing wakes under an inactive parent";

    p.setActive(true);
    EXPECT_EQ(log, (Log{"p:awake", "p:onEnable", "c:awake", "c:onEnable"}));
    log.clear();

    p.setActive(false);
    EXPECT_EQ(log, (Log{"p:onDisable", "c:onDisable"}));
    log.clear();
    // Logs nothing, as the child is already inactive through its parent, but it sets the child's
    // own flag, which then outlasts the parent's return.
    c.setActive(false);
    p.setActive(true);
    EXPECT_EQ(log, (Log{"p:onEnable"}));  // awake is once; the child stays off on its own flag
    log.clear();
    c.setActive(true);
    EXPECT_EQ(log, (Log{"c:onEnable"}));
    log.clear();

    // Moving under an inactive parent disables, moving back enables.
    GameObject& hidden = w.createObject("hidden");
    hidden.setActive(false);
    c.setParent(&hidden);
    EXPECT_EQ(log, (Log{"c:onDisable"}));
    c.setParent(&p);
    EXPECT_EQ(log, (Log{"c:onDisable", "c:onEnable"}));
    log.clear();

    // A component that never woke is destroyed silently.
    w.createObject("never", &hidden).addComponent<Recorder>(log, "never");
    // Takes the child "never" with it. Since that Recorder never had its awake, it must not get an
    // onDestroy either.
    hidden.destroy();
    tw.step();
    EXPECT_EQ(count(log, "never:onDestroy"), 0);
    EXPECT_EQ(count(log, "never:awake"), 0);
}

TEST(ComponentLife, TemplateComponentsWakeOnlyOnceTheWholeTemplateIsBuilt) {
    Log log;
    headless::TestWorld tw;
    World& w = tw.world();
    // Both start out false, so they end up true only if the awake callback ran and found what it
    // looked for.
    bool sawSibling = false, sawChild = false;
    w.registerTemplate("Unit", [&](GameObject& root) {
        // The callback runs in awake, not here. Marker and Child are added further down in this
        // builder, so finding them proves that awake waited for the whole template.
        root.addComponent<Recorder>(log, "first", [&](Recorder& self, std::string_view hook) {
            if (hook != "awake") return;
            sawSibling = self.getComponent<Marker>() != nullptr;
            sawChild =
                self.gameObject().find("Child") && self.gameObject().find("Child")->getComponent<Recorder>();
        });
        log.push_back("built first");
        root.addComponent<Marker>();
        root.world().createObject("Child", &root).addComponent<Recorder>(log, "child");
        log.push_back("built all");
    });
    // The order after building is parent first, then child, with each component's onEnable
    // directly after its own awake.
    w.instantiate("Unit");
    EXPECT_EQ(log, (Log{"built first", "built all", "first:awake", "first:onEnable", "child:awake",
                        "child:onEnable"}));
    EXPECT_TRUE(sawSibling);
    EXPECT_TRUE(sawChild);

    // An explicit scope, nested, holds every awake until the outermost one closes.
    log.clear();
    {
        // Closing the inner scope leaves the log empty, since the outer one is still open. When
        // that closes, a, its child b and the later root c wake in this order.
        World::BuildScope outer(w);
        GameObject& a = w.createObject("a");
        a.addComponent<Recorder>(log, "a");
        {
            World::BuildScope inner(w);
            w.createObject("b", &a).addComponent<Recorder>(log, "b");
        }
        EXPECT_TRUE(log.empty());
        w.createObject("c").addComponent<Recorder>(log, "c");
    }
    EXPECT_EQ(log, (Log{"a:awake", "a:onEnable", "b:awake", "b:onEnable", "c:awake", "c:onEnable"}));
}

TEST(ComponentLife, AnAwakeThatInstantiatesFinishesBeforeItsOwnOnEnable) {
    Log log;
    headless::TestWorld tw;
    World& w = tw.world();
    w.registerTemplate("Inner", [&](GameObject& root) { root.addComponent<Recorder>(log, "inner"); });
    w.registerTemplate("Outer", [&](GameObject& root) {
        root.addComponent<Recorder>(log, "spawner", [](Recorder& self, std::string_view hook) {
            if (hook != "awake") return;
            // Instantiating from inside an awake does not wait for the outer template to finish
            // waking: "inner" wakes and is enabled before this call returns. The note after it
            // marks where the spawner's awake really ends, and the spawner's onEnable and the
            // sibling follow.
            self.world().instantiate("Inner", &self.gameObject());
            self.note("awake done");
        });
        root.addComponent<Recorder>(log, "sibling");
    });
    w.instantiate("Outer");
    EXPECT_EQ(log, (Log{"spawner:awake", "inner:awake", "inner:onEnable", "spawner:awake done",
                        "spawner:onEnable", "sibling:awake", "sibling:onEnable"}));
}

TEST(ComponentLife, StartRunsOnceBeforeTheFirstUpdateAndLateComponentsStartNextFrame) {
    Log log;
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& o = w.createObject("o");
    o.addComponent<Recorder>(log, "a", [&](Recorder& self, std::string_view hook) {
        // The current update is already counted when the callback runs, so 1 means the first one.
        // Without that check another "late" would be added in every frame.
        if (hook == "update" && self.updates == 1) self.gameObject().addComponent<Recorder>(log, "late");
    });
    Recorder& sleeper = o.addComponent<Recorder>(log, "sleeper");
    // It was active when added, so its awake and onEnable are already in the log, which is why the
    // log is cleared next. Its start is still owed.
    sleeper.setEnabled(false);
    log.clear();

    tw.step();
    EXPECT_EQ(log, (Log{"a:start", "a:update", "late:awake", "late:onEnable"}));
    log.clear();
    tw.step();
    // Pending starts come before the frame's updates: "late" starts ahead of a:update, although it
    // was added after "a".
    EXPECT_EQ(log, (Log{"late:start", "a:update", "late:update"}));
    log.clear();

    // A component disabled from the start is started when it is first enabled, then never again.
    sleeper.setEnabled(true);
    tw.step();
    EXPECT_EQ(count(log, "sleeper:start"), 1);
    // Turning it off and on again must not earn a second start, so the count stays at 1 over the
    // next two frames.
    sleeper.setEnabled(false);
    sleeper.setEnabled(true);
    tw.step(2);
    EXPECT_EQ(count(log, "sleeper:start"), 1);
    EXPECT_EQ(count(log, "a:start"), 0);
}

TEST(ComponentLife, DisablingAComponentKeepsItsRoutinesButDeactivatingTheObjectStopsThem) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& parent = w.createObject("parent");
    Ticker& own = parent.addComponent<Ticker>();
    Ticker& child = w.createObject("child", &parent).addComponent<Ticker>();
    own.begin();
    child.begin();
    tw.step(2);
    EXPECT_EQ(own.ticks, 2);
    EXPECT_EQ(own.updates, 2);

    own.setEnabled(false);
    // With the component disabled, updates stay at 2 while the routine goes on: 2 + 3 = 5 ticks.
    tw.step(3);
    EXPECT_EQ(own.updates, 2);
    EXPECT_EQ(own.ticks, 5);
    EXPECT_TRUE(own.routineRunning(own.handle));
    own.setEnabled(true);

    // Stops the routines of the child's component as well, although the child's own active flag is
    // untouched.
    parent.setActive(false);
    EXPECT_FALSE(own.routineRunning(own.handle));
    EXPECT_FALSE(child.routineRunning(child.handle));
    EXPECT_FALSE(own.isActiveAndEnabled());
    tw.step(2);
    parent.setActive(true);
    tw.step(2);
    EXPECT_EQ(own.ticks, 5);  // not resumed on reactivation
    EXPECT_EQ(child.ticks, 5);
    // Two updates from before the disabling and two after the reactivation; the frames spent
    // inactive add none.
    EXPECT_EQ(own.updates, 4);
    // The stopped routines are gone from the world rather than parked, so nothing is left that
    // could resume.
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(ComponentLife, DestroyIsDeferredAndSafeWhileWalkingTheChildren) {
    Log log;
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& board = w.createObject("board");
    for (int i = 0; i < 4; ++i)
        w.createObject("dot", &board).addComponent<Recorder>(log, "dot" + std::to_string(i));
    GameObject& keep = w.createObject("keep", &board);

    // The usual clear-the-board loops: by reference and by index, the count stays put meanwhile.
    for (GameObject* c : board.children())
        if (c != &keep) c->destroy();
    // Calls destroy() again on dots the first loop already marked; the onDestroy counts below
    // still have to be 1.
    for (int i = 0; i < board.childCount(); ++i)
        if (board.child(i) != &keep) board.child(i)->destroy();
    // Four dots and keep. The list does not shrink during the frame, so neither loop skips an
    // entry or runs past the end.
    EXPECT_EQ(board.childCount(), 5);
    EXPECT_TRUE(board.child(0)->destroyed());
    // Lookup by name passes over destroyed objects at once, even while they are still listed among
    // the children.
    EXPECT_EQ(w.find("dot"), nullptr);
    log.clear();

    tw.step();
    EXPECT_EQ(board.childCount(), 1);
    EXPECT_EQ(board.child(0), &keep);
    for (int i = 0; i < 4; ++i) {
        const std::string n = "dot" + std::to_string(i);
        EXPECT_EQ(count(log, n + ":onDestroy"), 1) << n;
        EXPECT_EQ(count(log, n + ":update"), 0) << "no update after destroy";
    }

    // Parent and child both destroyed: each still gets onDestroy once.
    GameObject& unit = w.createObject("unit");
    unit.addComponent<Recorder>(log, "unit");
    GameObject& part = w.createObject("part", &unit);
    part.addComponent<Recorder>(log, "part");
    // The child goes first, so it is reached twice: by its own destroy() and through its parent's.
    part.destroy();
    unit.destroy();
    tw.step(2);
    EXPECT_EQ(count(log, "unit:onDestroy"), 1);
    EXPECT_EQ(count(log, "part:onDestroy"), 1);
}

TEST(ComponentLife, AComponentDestroyedAloneLeavesItsObjectAtTheEndOfTheFrame) {
    struct Case {
        const char* name;
        bool fromAwake;  // as a refused service's duplicate does
        Log hooks;       // of the doomed component, from its creation on
    };
    const Case cases[] = {
        {"while live",
         false,
         {"doomed:awake", "doomed:onEnable", "doomed:start", "doomed:update", "doomed:onDisable",
          "doomed:onDestroy"}},
        {"from its awake", true, {"doomed:awake", "doomed:onDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        headless::TestWorld tw;
        World& w = tw.world();
        GameObject& host = w.createObject("host");
        Recorder& sibling = host.addComponent<Recorder>(log, "sibling");
        Ticker& ticker = host.addComponent<Ticker>();
        ticker.begin();
        // Destroys the component itself, not its object. Depending on the case this happens inside
        // addComponent, during awake, or in the first update.
        Recorder& doomed = host.addComponent<Recorder>(log, "doomed", [&](Recorder& self, auto hook) {
            if (hook == (c.fromAwake ? "awake" : "update")) self.destroy();
        });
        bool invoked = false;
        // In the awake case this is called on a component already marked for destruction, and the
        // callback must still not run.
        doomed.invoke("later", 0.05, [&] { invoked = true; });
        EXPECT_EQ(host.components().size(), 3u) << "still there until the frame ends";

        tw.step(10);
        // Keeps just the doomed component's entries, as the sibling's updates are mixed in with
        // them.
        Log own;
        std::copy_if(log.begin(), log.end(), std::back_inserter(own),
                     [](const std::string& e) { return e.starts_with("doomed:"); });
        EXPECT_EQ(own, c.hooks);
        EXPECT_FALSE(invoked) << "its invokes end with it";
        ASSERT_EQ(host.components().size(), 2u);
        EXPECT_EQ(host.getComponent<Recorder>(), &sibling);
        EXPECT_FALSE(host.destroyed());
        // One update and one tick for each of the ten frames: losing a neighbour costs neither of
        // them a frame.
        EXPECT_EQ(sibling.updates, 10);
        EXPECT_EQ(ticker.ticks, 10) << "the object's other routines go on";
    }
}

TEST(ComponentLife, AStaticInstanceSlotIsClaimedOnceAndReleasedByItsHolder) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& first = w.createObject("first");
    Service& s1 = first.addComponent<Service>();
    EXPECT_EQ(Service::instance, &s1);

    GameObject& second = w.createObject("second");
    // The duplicate destroys its object inside this call, so the object is already marked when
    // addComponent returns.
    second.addComponent<Service>();
    EXPECT_EQ(Service::instance, &s1);
    EXPECT_TRUE(second.destroyed());
    // Taken before the step, because the reference must not be used once the object is gone; the
    // id can still be looked up and gives null.
    const ObjectId secondId = second.id();
    tw.step();
    EXPECT_EQ(w.get(secondId), nullptr);
    EXPECT_EQ(Service::instance, &s1) << "the refused one must not clear the holder's slot";

    first.destroy();
    tw.step();
    EXPECT_EQ(Service::instance, nullptr);
    Service& s3 = w.createObject("third").addComponent<Service>();
    EXPECT_EQ(Service::instance, &s3);
    EXPECT_TRUE(claimInstance(Service::instance, &s3));  // claiming again by the holder is fine
    // Empties the slot by hand while s3 is still alive, so that the static pointer does not carry
    // over from this test.
    releaseInstance(Service::instance, &s3);
    EXPECT_EQ(Service::instance, nullptr);
}

}  // namespace
}  // namespace dd
