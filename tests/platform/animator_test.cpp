/*
 * Checks keyframe curves, the animator's clock and events, the loading of controllers from JSON,
 * and the archer animations. The fixture builds a three-part figure whose root carries both the
 * animator and a log of the events it hears. Tests hand over clips, step the world and compare
 * poses and logged frame numbers. The world runs 60 frames a second and a state's first frame
 * poses time 0, so after N steps from the start the state time is (N - 1) / 60. The last test
 * builds its figure from the skeleton that comes with the controller, so that curve paths can be
 * looked up on real objects.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_event_listener.h"
#include "platform/animation/animation_system.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

using Events = std::vector<AnimationEvent>;
using Curves = std::vector<AnimationCurve>;

// Notes every event it hears with the frame it came in; optionally plays another state on one.
class EventLog : public Component, public AnimationEventListener {
public:
    std::vector<std::string> heard;
    std::string switchOn, switchTo;

    void onAnimationEvent(const std::string& functionName) override {
        // The entry is added before any switch, so the event that causes the switch is in the log
        // itself.
        heard.push_back(functionName + "@" + std::to_string(world().time().frameCount));
        // This runs inside the animator's own step, so play() is called while that step is still
        // handing out events.
        if (functionName == switchOn) getComponent<Animator>()->play(switchTo);
    }
};

std::shared_ptr<AnimationClip> clip(std::string name, float length, WrapMode wrap, Events events,
                                    Curves curves = {}) {
    // Clips are held by shared pointer because controllers, and through them several animators,
    // can refer to the same one.
    return std::make_shared<AnimationClip>(std::move(name), length, wrap, std::move(events),
                                           std::move(curves));
}

// A root with Body and Body/Arm, the animator and the event log on the root.
class AnimatorTest : public ::testing::Test {
protected:
    // Declaration order is construction order: the world has to exist before the references and
    // objects below, and a parent before its children.
    headless::TestWorld tw;
    World& world = tw.world();
    GameObject& root = world.createObject("Figure");
    GameObject& body = world.createObject("Body", &root);
    GameObject& arm = world.createObject("Arm", &body);
    EventLog& events = root.addComponent<EventLog>();

    Animator& animate(std::vector<std::shared_ptr<AnimationClip>> clips, std::string defaultState = {}) {
        auto controller =
            std::make_shared<AnimatorController>("test", std::move(clips), std::move(defaultState));
        // With no default state given, the controller starts in its first clip, which several
        // tests count on.
        return root.addComponent<Animator>(controller);
    }
};

TEST(AnimationCurveTest, SamplesAtAndBetweenKeys) {
    // Keys given out of order are sorted. Smooth tangents: flat at the ends, (30 - 0) / 3 at t = 1.
    const std::vector<Keyframe> keys{{3, 30}, {0, 0}, {1, 10}};
    const AnimationCurve linear("A", AnimatedProperty::rotationZ, keys, Interpolation::linear);
    const AnimationCurve smooth("A", AnimatedProperty::rotationZ, keys, Interpolation::smooth);
    struct Case {
        float t, linear, smooth;
    };
    // Between keys, smooth: at 0.5 h01 * 10 + h11 * 1 * 10; at 2 h00 * 10 + h10 * 2 * 10 + h01 * 30.
    const Case cases[] = {{-1, 0, 0},  {0, 0, 0},        {1, 10, 10},   {3, 30, 30},
                          {5, 30, 30}, {0.5f, 5, 3.75f}, {2, 20, 22.5f}};
    // Worked through for smooth: at 0.5 the value is 0.5 * 10 - 0.125 * 10 = 3.75, and at 2 it is
    // 0.5 * 10 + 0.125 * 2 * 10 + 0.5 * 30 = 22.5. Times outside the keys take the nearest end
    // value, so -1 gives 0 and 5 gives 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(linear.evaluate(c.t), c.linear);
        EXPECT_FLOAT_EQ(smooth.evaluate(c.t), c.smooth);
    }
    // Equal times make a step.
    const AnimationCurve step("A", AnimatedProperty::positionX, {{0, 1}, {1, 1}, {1, 5}, {2, 5}},
                              Interpolation::linear);
    // Samples are taken just beside the step, so the test does not settle which value holds at
    // exactly 1.
    EXPECT_FLOAT_EQ(step.evaluate(0.999f), 1);
    EXPECT_FLOAT_EQ(step.evaluate(1.001f), 5);
}

TEST_F(AnimatorTest, PosesThePartsAtTheStateTime) {
    // Values other than zero in x and y would show it if animating z overwrote the whole rotation.
    arm.setLocalEulerAngles({10, 20, 0});
    auto move = clip(
        "Move", 1, WrapMode::once, {},
        {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, 0}, {1, 90}}, Interpolation::linear),
         AnimationCurve("Body", AnimatedProperty::positionX, {{0, 2}, {0.5f, 4}}, Interpolation::linear),
         AnimationCurve("Body", AnimatedProperty::positionY, {{0, -1}}, Interpolation::linear)});
    Animator& animator = animate({move});
    // The state is set as soon as the animator is added, before any frame has run.
    EXPECT_EQ(animator.currentState(), "Move");

    tw.step();  // the first frame poses time 0
    EXPECT_DOUBLE_EQ(animator.time(), 0);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 0);
    EXPECT_EQ(body.localPosition(), (Vec3{2, -1, 0}));
    // 15 frames are 0.25 s: a quarter of 90 degrees is 22.5, and halfway from 2 to 4 is 3.
    tw.step(15);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 22.5f);
    EXPECT_FLOAT_EQ(body.localPosition().x, 3);
    tw.step(15);
    EXPECT_NEAR(animator.normalizedTime(), 0.5, 1e-9);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 45);
    EXPECT_FLOAT_EQ(body.localPosition().x, 4);  // past the last key
    EXPECT_EQ(arm.localEulerAngles().x, 10);     // only the animated values change
    EXPECT_EQ(arm.localEulerAngles().y, 20);
    EXPECT_FALSE(animator.finished());

    // Another 30 frames bring the time to 1, the clip's length, which is when a once clip counts
    // as finished.
    tw.step(30);
    EXPECT_TRUE(animator.finished());
    tw.step(60);  // a once clip holds its last pose
    EXPECT_DOUBLE_EQ(animator.time(), 1);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 90);
}

TEST_F(AnimatorTest, LoopWrapsAndFiresEachEventOncePerPass) {
    // The events are listed out of time order on purpose; they must still fire in time order. One
    // sits exactly on the clip's end and one on its start, the two places where a wrap could lose
    // or repeat an event.
    auto spin = clip("Spin", 0.5f, WrapMode::loop, {{"mid", 0.25f}, {"start", 0}, {"end", 0.5f}},
                     {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, 0}, {0.5f, 180}},
                                     Interpolation::linear)});
    Animator& animator = animate({spin});
    tw.step();    // frame 1: time 0
    tw.step(44);  // frame 45: time 44/60
    // time() is the position within the current pass: 44/60 - 0.5 is about 0.233 s, which puts the
    // arm at 84 degrees.
    EXPECT_NEAR(animator.time(), 44.0 / 60 - 0.5, 1e-9);
    EXPECT_NEAR(arm.localEulerAngles().z, (44.0 / 60 - 0.5) * 360, 1e-3);
    tw.step(45);  // frame 90: time 89/60, just short of the third wrap
    // The end of one pass and the start of the next fall in the same frame, in time order.
    EXPECT_EQ(events.heard, (std::vector<std::string>{"start@1", "mid@16", "end@31", "start@31", "mid@46",
                                                      "end@61", "start@61", "mid@76"}));
}

TEST_F(AnimatorTest, OnceClipFiresItsEventsOnceAndHoldsTheEnd) {
    auto once = clip("Once", 0.5f, WrapMode::once, {{"atStart", 0}, {"release", 0.25f}, {"atEnd", 0.5f}},
                     {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, 0}, {0.5f, 50}})});
    animate({once});
    // Two seconds for a half-second clip, long enough for a wrongly repeated event to show up.
    tw.step(120);
    EXPECT_EQ(events.heard, (std::vector<std::string>{"atStart@1", "release@16", "atEnd@31"}));
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 50);
}

TEST_F(AnimatorTest, PlayRestartsAndSwitchesMidClip) {
    // Set before the animator is added, so that 7 is the rest value to which Body must return once
    // no curve drives it.
    body.setLocalPosition({0, 7, 0});
    auto a = clip(
        "A", 1, WrapMode::once, {{"a0", 0}, {"aHalf", 0.5f}},
        {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, 0}, {1, 60}}, Interpolation::linear),
         AnimationCurve("Body", AnimatedProperty::positionY, {{0, 1}, {1, 2}}, Interpolation::linear)});
    auto b = clip("B", 1, WrapMode::once, {},
                  {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, -30}, {1, -30}})});
    Animator& animator = animate({a, b}, "A");
    tw.step(21);  // time 20/60
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 20);

    ASSERT_TRUE(animator.play("A"));  // from its start again, also while playing
    // The time resets at once, but the pose and the start event wait for the next step.
    EXPECT_DOUBLE_EQ(animator.time(), 0);
    tw.step();
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 0);
    // Restarting replays the event at time 0, on frame 22.
    EXPECT_EQ(events.heard, (std::vector<std::string>{"a0@1", "a0@22"}));

    // Takes A only to 9/60 or so, well short of its event at 0.5.
    tw.step(10);
    ASSERT_TRUE(animator.play("B"));
    tw.step(40);  // past A's half, which no longer plays
    EXPECT_EQ(animator.currentState(), "B");
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, -30);
    EXPECT_FLOAT_EQ(body.localPosition().y, 7);  // B leaves Body alone: back to its rest value
    EXPECT_EQ(events.heard.size(), 2u);

    // Asking for an unknown state returns false and leaves the current one running, with its time
    // untouched.
    EXPECT_FALSE(animator.play("Missing"));
    EXPECT_EQ(animator.currentState(), "B");
    EXPECT_NEAR(animator.time(), 39.0 / 60, 1e-9);
}

TEST_F(AnimatorTest, AListenerPlayingAnotherStateDropsTheRestOfTheStep) {
    // Both events fall in the first frame; the switch on "first" leaves "second" unheard.
    auto a = clip("A", 1, WrapMode::once, {{"first", 0}, {"second", 0}});
    auto b = clip("B", 1, WrapMode::once, {{"b", 0}});
    Animator& animator = animate({a, b});
    events.switchOn = "first";
    events.switchTo = "B";
    // Frame 1 hears "first" and switches. B then starts from time 0 on frame 2, which is where its
    // own event at 0 is heard.
    tw.step(2);
    EXPECT_EQ(animator.currentState(), "B");
    EXPECT_EQ(events.heard, (std::vector<std::string>{"first@1", "b@2"}));
}

TEST_F(AnimatorTest, WrapModeChangeHoldsForEveryAnimatorSharingTheClip) {
    auto idle = clip("Idle", 0.5f, WrapMode::once, {{"tick", 0.1f}});
    auto controller = std::make_shared<AnimatorController>("shared", std::vector{idle});
    GameObject& other = world.createObject("Other");
    EventLog& otherEvents = other.addComponent<EventLog>();
    root.addComponent<Animator>(controller);
    Animator& second = other.addComponent<Animator>(controller);

    // The wrap mode belongs to the clip, not to the animator, so a change made through one
    // animator is seen by the other. It is made before the first step so that both run the same
    // course.
    root.getComponent<Animator>()->clips().front()->setWrapMode(WrapMode::loop);
    EXPECT_EQ(second.clips().front()->wrapMode(), WrapMode::loop);
    tw.step(61);  // one second: two passes each
    EXPECT_EQ(events.heard.size(), 2u);
    EXPECT_EQ(otherEvents.heard, events.heard);
    // Had the clip still been a once clip, the time would rest at 0.5 and finished() would be
    // true.
    EXPECT_LT(second.time(), 0.5);
    EXPECT_FALSE(second.finished());
}

TEST_F(AnimatorTest, DisabledOrStalledAnimatorLeavesThePose) {
    auto swing = clip(
        "Swing", 1, WrapMode::loop, {{"tick", 0.5f}},
        {AnimationCurve("Body/Arm", AnimatedProperty::rotationZ, {{0, 0}, {1, 60}}, Interpolation::linear)});
    Animator& animator = animate({swing});
    // 12/60 of 60 degrees is 12.
    tw.step(13);  // time 0.2
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 12);

    animator.setEnabled(false);
    arm.setLocalEulerAngles({0, 0, 77});  // what physics might do
    // A disabled animator neither writes the pose nor moves its clock, so the hand-set 77 and the
    // time 0.2 both survive a full second.
    tw.step(60);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 77);
    EXPECT_NEAR(animator.time(), 0.2, 1e-9);
    EXPECT_TRUE(events.heard.empty());
    // The request resets the clock to 0, but the pose is left alone until the animator is enabled
    // again.
    EXPECT_TRUE(animator.play("Swing"));  // a state may be asked for while disabled; still no pose
    tw.step();
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 77);

    // With no time passing, the newly enabled state still gets its first pose, which replaces 77
    // with 0.
    world.time().timeScale = 0;
    animator.setEnabled(true);
    tw.step(60);  // time 0 posed, then no time passes
    EXPECT_DOUBLE_EQ(animator.time(), 0);
    EXPECT_FLOAT_EQ(arm.localEulerAngles().z, 0);
    EXPECT_TRUE(events.heard.empty());

    world.time().timeScale = 1;
    // 30 frames on from time 0 reach 0.5, exactly where the tick sits, so it fires once.
    tw.step(30);
    EXPECT_NEAR(animator.time(), 0.5, 1e-9);
    EXPECT_EQ(events.heard.size(), 1u);

    root.setActive(false);  // an inactive object is not animated either
    tw.step(30);
    EXPECT_NEAR(animator.time(), 0.5, 1e-9);

    // Hiding the object kept the time, but showing it again starts over. After one step the time
    // is 0, since a state's first frame poses its start.
    root.setActive(true);  // shown again: the default state from its start
    tw.step();
    EXPECT_EQ(animator.currentState(), animator.controller()->defaultState());
    EXPECT_DOUBLE_EQ(animator.time(), 0);
}

TEST(AnimatorControllerTest, BadFilePartsAreLeftOutAndUnusableFilesGiveNothing) {
    // Each broken entry sits beside a usable one, so the checks below show that the loader drops
    // the entry and not the whole list. The two unknown words, "sideways" and "cubic", fall back
    // to defaults instead of costing the clip or the curve.
    const auto doc = Json::parse(R"({
        "defaultState": "Nope",
        "skeleton": [{"name": "Body"}, {"name": "Arm", "parent": "Ghost"}, {"name": "Head", "parent": "Body"}],
        "clips": [
            {"name": "", "length": 1},
            "not a clip",
            {"name": "Keys", "wrap": "sideways",
             "events": [{"function": "e", "time": -1}, {"time": 0.2}, {"function": "ok", "time": 0.3}],
             "curves": [
                {"path": "Body", "property": "scale", "keys": [[0, 1]]},
                {"path": "Body", "property": "rotation", "keys": []},
                {"path": "Body", "property": "rotation", "interpolation": "cubic",
                 "keys": [[0, 1], ["x", 2], [0.8, 3, 4], [0.5, 2]]}
             ]}
        ]})");
    const auto c = AnimatorController::fromJson(doc, "bad");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->clips().size(), 1u);
    const AnimationClip& keys = *c->clips().front();
    // "Nope" names no clip, so the first clip that was kept becomes the default.
    EXPECT_EQ(c->defaultState(), "Keys");
    EXPECT_EQ(keys.wrapMode(), WrapMode::once);
    // The last kept key is at 0.5 and the last kept event at 0.3, so the length is 0.5. The
    // malformed key at 0.8 does not stretch it.
    EXPECT_FLOAT_EQ(keys.length(), 0.5f);  // no length: the last key's or event's time
    EXPECT_EQ(keys.events(), (Events{{"ok", 0.3f}}));
    ASSERT_EQ(keys.curves().size(), 1u);
    EXPECT_EQ(keys.curves()[0].keys(), (std::vector<Keyframe>{{0, 1}, {0.5f, 2}}));
    EXPECT_EQ(keys.curves()[0].interpolation(), Interpolation::smooth);
    // Arm is left out because its parent does not exist; Body and Head remain.
    ASSERT_EQ(c->skeleton().size(), 2u);
    EXPECT_EQ(c->part("Head")->path, "Body/Head");

    // In each of these no clip survives, and a controller without clips is not made at all.
    for (const char* text : {"[]", "{}", R"({"clips": [{"length": 1}]})", R"({"clips": 3})"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AnimatorController::fromJson(Json::parse(text), "bad"), nullptr);
    }
    headless::TestWorld tw;
    EXPECT_EQ(tw.world().system<AnimationSystem>().controller("Animations/Missing"), nullptr);
}

// The shipped archer, on a figure built from its own skeleton.
TEST(ArcherAnimationsTest, FiveClipsWithTheReleaseEventOnTheDocumentedSkeleton) {
    headless::TestWorld tw;
    World& world = tw.world();
    AnimationSystem& system = world.system<AnimationSystem>();
    const auto archer = system.controller("Animations/Archer");
    ASSERT_TRUE(archer);
    EXPECT_EQ(system.controller("Animations/Archer"), archer);  // one shared controller per path

    struct Expected {
        const char* name;
        WrapMode wrap;
        float minLength, maxLength;
    };
    const Expected expected[] = {{"Idle", WrapMode::loop, 1.2f, 1.8f},
                                 {"Shoot", WrapMode::once, 0.7f, 1.1f},
                                 {"Die", WrapMode::once, 0.4f, 0.8f},
                                 {"Win", WrapMode::loop, 1.0f, 1.4f},
                                 {"Hit", WrapMode::once, 0.3f, 0.5f}};
    // An ASSERT, because the loop below indexes both lists together. The order of the clips is
    // therefore part of what is checked.
    ASSERT_EQ(archer->clips().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const AnimationClip& c = *archer->clips()[i];
        SCOPED_TRACE(c.name());
        EXPECT_EQ(c.name(), expected[i].name);
        EXPECT_EQ(c.wrapMode(), expected[i].wrap);
        EXPECT_GE(c.length(), expected[i].minLength);
        EXPECT_LE(c.length(), expected[i].maxLength);
        EXPECT_FALSE(c.curves().empty());
    }
    EXPECT_EQ(archer->defaultState(), "Idle");
    const AnimationClip& shoot = *archer->clip("Shoot");
    EXPECT_GT(shoot.eventTime("eventCall"), 0.4f);
    EXPECT_LT(shoot.eventTime("eventCall"), 0.7f);

    GameObject& figure = world.createObject("Archer");
    // The skeleton must list a parent before its children: find() can only return objects created
    // in an earlier round.
    for (const SkeletonPart& p : archer->skeleton()) {
        GameObject* parent = p.parent.empty() ? &figure : figure.find(archer->part(p.parent)->path);
        ASSERT_NE(parent, nullptr) << p.name;
        GameObject& part = world.createObject(p.name, parent);
        part.setLocalPosition({p.position.x, p.position.y, 0});
        part.setLocalEulerAngles({0, 0, p.rotation});
    }
    for (const char* name : {"Head", "Body", "ArmBack", "ArmFront", "LegBack", "LegFront", "Bow", "Arrow"})
        EXPECT_NE(archer->part(name), nullptr) << name;
    const SkeletonPart& head = *archer->part("Head");
    GameObject& headObject = *figure.find(head.path);
    // The head's tip is given in the head's own space, so it is carried through all the parent
    // transforms before its height is compared.
    EXPECT_NEAR(headObject.transformPoint({head.tip.x, head.tip.y, 0}).y, 2.2f, 0.1f);  // the figure's height
    EXPECT_EQ(figure.find(archer->part("Arrow")->path)->parent()->name(), "Bow");

    // A curve whose path matches no object would have nothing to move, so each path is looked up
    // on the finished figure.
    for (const auto& c : archer->clips())
        for (const AnimationCurve& curve : c->curves())
            EXPECT_NE(figure.find(curve.path()), nullptr) << c->name() << ": " << curve.path();

    // The rest pose is Idle's first frame: starting the figure moves nothing.
    Animator& animator = figure.addComponent<Animator>(archer);
    // Copied before the first step, as the step is what writes Idle's first pose.
    const Vec3 arm = figure.find("Body/ArmFront")->localEulerAngles();
    tw.step();
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_NEAR(figure.find("Body/ArmFront")->localEulerAngles().z, arm.z, 1e-4);
}

}  // namespace
}  // namespace dd
