/*
 * Plays tween components in a headless world and compares the driven property, the running tweens
 * and the recorded events with values worked out per frame. Components that need settings are
 * added inside a World::BuildScope and get their fields there, because the creation hooks run when
 * the scope closes and may start a tween at once. A table of add, read and write functions lets
 * one test body run over the transform members. Callbacks made by note append each event with its
 * frame number to the fixture's list; loops that record there clear it after each case, and frame
 * counts run on from case to case because they share one world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/on_enabled_scene_object.h"
#include "presentation/rotate.h"
#include "presentation/tween_alpha_to.h"
#include "presentation/tween_event_sample.h"
#include "presentation/tween_fill_amount_to.h"
#include "presentation/tween_local_rotation_to_none_reset.h"
#include "presentation/tween_position_path.h"
#include "presentation/tween_position_to.h"
#include "presentation/tween_rect_position_to.h"
#include "presentation/tween_rect_position_to_none_reset.h"
#include "presentation/tween_rotation_to.h"
#include "presentation/tween_rotation_to_none_reset.h"
#include "presentation/tween_scale_to.h"
#include "presentation/tween_scale_to_none_reset.h"
#include "presentation/tween_shake.h"
#include "presentation/tween_value_to.h"

namespace dd {
namespace {

// Tests turn seconds into frames with integer arithmetic, so multiply before dividing: kFps * 3 /
// 4 is 45 steps, while 3 / 4 * kFps would be 0.
constexpr int kFps = 60;  // the test world's fixed step

void expectVec(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class TweenComponentsTest : public ::testing::Test {
protected:
    headless::TestWorld tw;
    World& world = tw.world();
    std::vector<std::string> events;

    // The frame is read when the returned function runs, not when note is called, so the entry
    // tells when the event happened. The name is captured by value because the function outlives
    // this call.
    std::function<void()> note(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(world.time().frameCount)); };
    }
    std::string at(const std::string& what, int frame) { return what + "@" + std::to_string(frame); }
};

// How one transform member is made and which property it drives.
struct TransformCase {
    const char* name;
    std::function<TweenTransformTo&(GameObject&)> add;
    std::function<Vec3(const GameObject&)> read;
    std::function<void(GameObject&, Vec3)> write;
    // True when valueFrom is written as soon as the tween plays, before waitTime has passed.
    bool fromAtPlay;
    // True when valueFrom is written again just before onStart, which undoes what other code wrote
    // during the wait.
    bool fromAtStart;
};

// Adds a T and hands it back as its base. The lambda's return type is spelled out because a
// deduced one would drop the reference and return a copy.
template <class T>
std::function<TweenTransformTo&(GameObject&)> adder() {
    return [](GameObject& o) -> TweenTransformTo& { return o.addComponent<T>(); };
}

const auto localPos = [](const GameObject& o) { return o.localPosition(); };
const auto setLocalPos = [](GameObject& o, Vec3 v) { o.setLocalPosition(v); };
const auto worldEuler = [](const GameObject& o) { return o.eulerAngles(); };
const auto setWorldEuler = [](GameObject& o, Vec3 v) { o.setEulerAngles(v); };
const auto localEuler = [](const GameObject& o) { return o.localEulerAngles(); };
const auto setLocalEuler = [](GameObject& o, Vec3 v) { o.setLocalEulerAngles(v); };
const auto scaleOf = [](const GameObject& o) { return o.localScale(); };
const auto setScale = [](GameObject& o, Vec3 v) { o.setLocalScale(v); };

// The two flags come in three combinations: written at play and at start, written at play only,
// and, for TweenScaleToNoneReset alone, neither, so that the property is left as it was until the
// first update.
std::vector<TransformCase> transformCases() {
    return {
        {"TweenPositionTo", adder<TweenPositionTo>(), localPos, setLocalPos, true, true},
        {"TweenRectPositionTo", adder<TweenRectPositionTo>(), localPos, setLocalPos, true, true},
        {"TweenRectPositionToNoneReset", adder<TweenRectPositionToNoneReset>(), localPos, setLocalPos, true,
         false},
        {"TweenRotationTo", adder<TweenRotationTo>(), worldEuler, setWorldEuler, true, true},
        {"TweenRotationToNoneReset", adder<TweenRotationToNoneReset>(), worldEuler, setWorldEuler, true,
         false},
        {"TweenLocalRotationToNoneReset", adder<TweenLocalRotationToNoneReset>(), localEuler, setLocalEuler,
         true, false},
        {"TweenScaleTo", adder<TweenScaleTo>(), scaleOf, setScale, true, true},
        {"TweenScaleToNoneReset", adder<TweenScaleToNoneReset>(), scaleOf, setScale, false, false},
    };
}

// An object with a rect transform and one transform member, configured before its creation hooks run.
TweenTransformTo& build(World& world, const TransformCase& c,
                        const std::function<void(TweenTransformTo&)>& setup, GameObject** out = nullptr) {
    // The hooks wait until this scope closes on return, after setup has filled in the fields, so
    // the tween plays with those values and is already running when the caller gets it.
    World::BuildScope scope(world);
    GameObject& o = world.createObject(c.name);
    o.addComponent<RectTransform>();
    TweenTransformTo& t = c.add(o);
    setup(t);
    if (out) *out = &o;
    return t;
}

TEST_F(TweenComponentsTest, DefaultsRunTwoSecondsLinearOnceOnEveryTransformMember) {
    for (const TransformCase& c : transformCases()) {
        SCOPED_TRACE(c.name);
        GameObject* o = nullptr;
        TweenTransformTo& t = build(
            world, c,
            [&](TweenTransformTo& m) {
                m.valueTo = {10, 20, 30};
                m.onComplete = {note(c.name)};
            },
            &o);
        EXPECT_FLOAT_EQ(t.tweenTime, 2);
        EXPECT_EQ(t.easeType, EaseType::linear);
        // Pins the numeric value as well as the name, so inserting or reordering enumerators ahead
        // of linear fails here.
        EXPECT_EQ(static_cast<int>(t.easeType), 21);
        EXPECT_EQ(t.loopType, LoopType::none);
        EXPECT_FLOAT_EQ(t.waitTime, 0);
        EXPECT_FALSE(t.autoPlay);

        const std::int64_t begin = world.time().frameCount;
        tw.step(kFps / 2);
        // Thirty of the 120 frames have passed, so a linear run from the default valueFrom of zero
        // stands at a quarter: 10 * 0.25 = 2.5 in x.
        expectVec(c.read(*o), {2.5f, 5, 7.5f}, "a quarter in");
        tw.step(kFps * 3 / 2);
        expectVec(c.read(*o), {10, 20, 30}, "at 2 s");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], at(c.name, static_cast<int>(begin) + 2 * kFps));
        tw.step(kFps);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_FALSE(tween::isTweening(*o));
        o->destroy();
        tw.step();
        events.clear();
    }
}

TEST_F(TweenComponentsTest, WhenValueFromIsAppliedOutsideTheUpdates) {
    // Starts at 5, plays from 1 to 2 after one second; other code writes 7 during the wait.
    for (const TransformCase& c : transformCases()) {
        SCOPED_TRACE(c.name);
        Vec3 seenAtStart;
        GameObject* o = nullptr;
        {
            World::BuildScope scope(world);
            o = &world.createObject(c.name);
            o->addComponent<RectTransform>();
            c.write(*o, {5, 5, 5});
            TweenTransformTo& t = c.add(*o);
            t.valueFrom = {1, 1, 1};
            t.valueTo = {2, 2, 2};
            t.waitTime = 1;
            t.onStart = {[&] { seenAtStart = c.read(*o); }};
        }
        expectVec(c.read(*o), c.fromAtPlay ? Vec3{1, 1, 1} : Vec3{5, 5, 5}, "at play");
        tw.step(kFps / 2);
        expectVec(c.read(*o), c.fromAtPlay ? Vec3{1, 1, 1} : Vec3{5, 5, 5}, "during the wait");
        // This write separates the two flags: at onStart a member that reapplies valueFrom shows
        // 1, while the others still show 7.
        c.write(*o, {7, 7, 7});
        // The second half-second completes the wait of 60 frames. The start event and the first
        // update then fall in the same frame, and that update writes valueFrom on every member,
        // including those that showed 7 in onStart.
        tw.step(kFps / 2);
        expectVec(seenAtStart, c.fromAtStart ? Vec3{1, 1, 1} : Vec3{7, 7, 7}, "in onStart");
        expectVec(c.read(*o), {1, 1, 1}, "first update");
        tw.step(kFps);
        expectVec(c.read(*o), {1.5f, 1.5f, 1.5f}, "half-way");
        o->destroy();
        tw.step();
    }
}

TEST_F(TweenComponentsTest, BackCurvesCarryThePropertyBeyondBothEnds) {
    const struct {
        EaseType ease;
        // Steps taken out of the default 120: at 30 the fraction is 0.25 and at 90 it is 0.75,
        // where the two curves lie below 0 and above 1.
        int frame;
        bool below;  // beyond valueFrom, else beyond valueTo
    } cases[] = {{EaseType::easeInBack, kFps / 2, true}, {EaseType::easeOutBack, kFps * 3 / 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)));
        GameObject& o = world.createObject("mover");
        {
            World::BuildScope scope(world);
            auto& t = o.addComponent<TweenPositionTo>();
            t.valueFrom = {2, 0, 0};
            t.valueTo = {12, 0, 0};
            t.easeType = c.ease;
        }
        tw.step(c.frame);
        const float x = o.localPosition().x;
        // The curve's value is outside 0 to 1 here, and the tween has to extrapolate with it;
        // clamping would leave x at 2 or 12 and fail the check below.
        EXPECT_NEAR(x, 2 + 10 * ease(c.ease, c.frame / 120.0f), 1e-3f);
        EXPECT_EQ(c.below ? x < 2 : x > 12, true) << x;
        o.destroy();
        tw.step();
    }
}

TEST_F(TweenComponentsTest, AlphaToFindsTargetsAddedInEitherOrderAndDrivesThemTogether) {
    for (bool tweenFirst : {true, false}) {
        SCOPED_TRACE(tweenFirst ? "tween added first" : "tween added last");
        GameObject& o = world.createObject("panel");
        Text* text = nullptr;
        CanvasGroup* group = nullptr;
        TweenAlphaTo* fade = nullptr;
        {
            World::BuildScope scope(world);
            const auto addTween = [&] {
                fade = &o.addComponent<TweenAlphaTo>();
                fade->valueFrom = 0.2f;
                fade->valueTo = 1;
                fade->onStart = {note("start")};
            };
            // With the tween added first, Text and CanvasGroup do not exist yet, so the targets
            // cannot be looked up while the tween is being added; they have to be known once the
            // scope has closed.
            if (tweenFirst) addTween();
            text = &o.addComponent<Text>();
            text->color = {0.3f, 0.4f, 0.5f, 1};
            group = &o.addComponent<CanvasGroup>();
            if (!tweenFirst) addTween();
        }
        EXPECT_EQ(fade->_uiText, text);
        EXPECT_EQ(fade->_uiCanvasGroup, group);
        EXPECT_EQ(fade->_uiImage, nullptr);
        EXPECT_FLOAT_EQ(text->color.a, 0.2f);
        EXPECT_FLOAT_EQ(group->alpha, 0.2f);
        tw.step(kFps);
        EXPECT_FLOAT_EQ(text->color.a, 0.6f);
        EXPECT_FLOAT_EQ(group->alpha, 0.6f);
        // Giving the shown colour an alpha of 1 leaves only the colour channels to compare, which
        // the fade must not touch.
        EXPECT_EQ(text->color.withAlpha(1), (Color{0.3f, 0.4f, 0.5f, 1}));
        EXPECT_EQ(events.size(), 1u);
        o.destroy();
        tw.step();
        events.clear();
    }
}

TEST_F(TweenComponentsTest, ReEnablingRestartsAHalfWayScaleFromValueFrom) {
    GameObject& o = world.createObject("badge");
    {
        World::BuildScope scope(world);
        auto& s = o.addComponent<TweenScaleTo>();
        s.valueFrom = {1, 1, 1};
        s.valueTo = {3, 3, 3};
    }
    tw.step(kFps);
    expectVec(o.localScale(), {2, 2, 2}, "half-way");
    // Stopping keeps the value reached; the scale neither jumps to the end nor goes back to the
    // start.
    o.setActive(false);
    EXPECT_FALSE(tween::isTweening(o));
    tw.step(kFps / 2);
    expectVec(o.localScale(), {2, 2, 2}, "stopped");
    o.setActive(true);
    // No step has run since enabling, so setActive itself must write valueFrom.
    expectVec(o.localScale(), {1, 1, 1}, "re-enabled");
    tw.step(kFps);
    expectVec(o.localScale(), {2, 2, 2}, "half-way again");
}

TEST_F(TweenComponentsTest, DisablingTheComponentStopsEveryTweenOnItsObject) {
    GameObject& o = world.createObject("banner");
    TweenScaleTo* s = nullptr;
    {
        World::BuildScope scope(world);
        s = &o.addComponent<TweenScaleTo>();
    }
    tween::moveLocal(o, {5, 0, 0}, 1);
    // This tween and the move above were not started by the component, yet disabling it has to
    // stop them too, without running this onComplete. With the component's own scale tween they
    // make the three counted below.
    tween::value(o, 0, 1, 1, {.onComplete = note("other")});
    tw.step(kFps / 2);
    EXPECT_EQ(tween::count(o), 3);
    s->setEnabled(false);
    EXPECT_FALSE(tween::isTweening(o));
    const Vec3 held = o.localPosition();
    tw.step(kFps * 2);
    EXPECT_EQ(o.localPosition(), held);
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenComponentsTest, AutoPlayPlaysAtCreationAndAgainOnTheFirstEnabling) {
    GameObject& o = world.createObject("twice");
    {
        World::BuildScope scope(world);
        auto& s = o.addComponent<TweenScaleTo>();
        s.autoPlay = true;
        s.onStart = {note("start")};
    }
    // Creation plays one tween because of autoPlay and enabling plays another; the second does not
    // replace the first, so both run and each raises onStart.
    EXPECT_EQ(tween::count(o), 2);
    tw.step();
    EXPECT_EQ(events, (std::vector<std::string>{at("start", 1), at("start", 1)}));
}

TEST_F(TweenComponentsTest, ValueToPlaysOnlyAtCreationWithAutoPlay) {
    for (bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "autoPlay" : "no autoPlay");
        GameObject& o = world.createObject("counter");
        std::vector<float> values;
        TweenValueTo* v = nullptr;
        {
            World::BuildScope scope(world);
            v = &o.addComponent<TweenValueTo>();
            v->autoPlay = autoPlay;
            v->valueFrom = 10;
            v->valueTo = 20;
            v->tweenTime = 1;
            v->onUpdate = {[&](float x) { values.push_back(x); }};
            v->onComplete = {note("done")};
        }
        tw.step(kFps);
        if (autoPlay) {
            // The update event runs once a frame, giving 60 values in one second; index 29 holds
            // the value after 30 frames, 10 + 10 * 0.5 = 15.
            ASSERT_EQ(values.size(), static_cast<std::size_t>(kFps));
            EXPECT_NEAR(values[kFps / 2 - 1], 15, 1e-3f);
            EXPECT_FLOAT_EQ(values.back(), 20);
            EXPECT_EQ(events.size(), 1u);
        } else {
            EXPECT_TRUE(values.empty());
        }
        // Enabling again never plays it; PlayTween does.
        values.clear();
        o.setActive(false);
        o.setActive(true);
        tw.step(kFps / 2);
        EXPECT_TRUE(values.empty());
        // PlayTween acts on the component passed in, here v itself, and works with autoPlay off as
        // well.
        v->PlayTween(v);
        tw.step(kFps / 2);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.back(), 15, 1e-3f);
        o.destroy();
        tw.step();
        events.clear();
    }
}

TEST_F(TweenComponentsTest, FillAmountStartsFromValueFromAndSkipsAnObjectWithoutImage) {
    GameObject& bar = world.createObject("bar");
    Image* image = nullptr;
    TweenFillAmountTo* fill = nullptr;
    {
        World::BuildScope scope(world);
        image = &bar.addComponent<Image>();
        fill = &bar.addComponent<TweenFillAmountTo>();
        fill->valueFrom = 0.25f;
        fill->valueTo = 0.75f;
        fill->waitTime = 0.5f;
        fill->onStart = {[&] { events.push_back("start at " + std::to_string(image->fillAmount)); }};
    }
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    // Overwritten during the wait to show that valueFrom is applied a second time: onStart has to
    // read 0.25 and not 0.9.
    image->fillAmount = 0.9f;
    tw.step(kFps / 2);
    EXPECT_EQ(events, (std::vector<std::string>{"start at " + std::to_string(0.25f)}));
    tw.step(kFps);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);

    GameObject& bare = world.createObject("bare");
    {
        World::BuildScope scope(world);
        // Without an Image nothing is played, so onStart stays silent and the list still holds
        // just the event from bar.
        bare.addComponent<TweenFillAmountTo>().onStart = {note("bare")};
    }
    tw.step(kFps * 3);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(tween::isTweening(bare));
}

TEST_F(TweenComponentsTest, RealTimeRunsAtTimeScaleZeroButTheShortPauseDoesNot) {
    world.system<TweenSystem>().registerPath("arc", {{0, 0, 0}, {4, 0, 0}});
    const struct {
        const char* name;
        std::function<TweenComponent&(GameObject&)> add;
        // False where a pause in game time precedes the run: ignoreTimescale affects the run, but
        // the pause cannot pass while the time scale is 0.
        bool runsWhilePaused;
    } cases[] = {
        {"scale, real time", [](GameObject& o) -> TweenComponent& { return o.addComponent<TweenScaleTo>(); },
         true},
        {"shake, real time",
         [](GameObject& o) -> TweenComponent& {
             auto& s = o.addComponent<TweenShake>();
             s.amount = {1, 1, 0};
             return s;
         },
         false},
        {"path, real time",
         [](GameObject& o) -> TweenComponent& {
             auto& p = o.addComponent<TweenPositionPath>();
             p.path = "arc";
             return p;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.time().timeScale = 0;
        GameObject& o = world.createObject(c.name);
        {
            World::BuildScope scope(world);
            TweenComponent& t = c.add(o);
            t.ignoreTimescale = true;
            t.tweenTime = 1;
        }
        tw.step(kFps / 2);
        EXPECT_EQ(tween::isTweening(o), c.runsWhilePaused);
        if (c.runsWhilePaused) expectVec(o.localScale(), {0.5f, 0.5f, 0.5f}, "half-way in real time");
        // Once game time flows the pause ends after 0.2 s, and the run itself goes on in real time.
        world.time().timeScale = 1;
        // Twelve frames are 0.2 s. The scale tween has then used 42 of its 60 frames, and the next
        // 30 finish it; shake and path only begin here and are half-way after those 30.
        tw.step(12);
        world.time().timeScale = 0;
        tw.step(kFps / 2);
        EXPECT_EQ(tween::isTweening(o), !c.runsWhilePaused);
        tw.step(kFps);
        EXPECT_FALSE(tween::isTweening(o));
        o.destroy();
        tw.step();
    }
    world.time().timeScale = 1;
}

TEST_F(TweenComponentsTest, ShakeByTypeMovesOnlyItsPropertyAfterTheShortPause) {
    const struct {
        int type;
        // Each flag says whether that property must differ from its start value in the middle of
        // the run. Type 3 matches no property and raises no events.
        bool position, rotation, scale;
    } cases[] = {
        {0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {3, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        GameObject& o = world.createObject("shaky");
        o.setLocalPosition({1, 2, 0});
        o.setLocalEulerAngles({0, 0, 30});
        o.setLocalScale({2, 2, 2});
        {
            World::BuildScope scope(world);
            auto& s = o.addComponent<TweenShake>();
            s.type = c.type;
            s.amount = {0.5f, 0.5f, 0.5f};
            s.tweenTime = 1;
            s.onStart = {note("start")};
            s.onComplete = {note("complete")};
        }
        const int begin = static_cast<int>(world.time().frameCount);
        // One frame short of the 0.2 s pause, so nothing is running yet; the next frame starts the
        // shake and the 30 after it reach the middle.
        tw.step(11);
        EXPECT_FALSE(tween::isTweening(o));
        tw.step(1 + kFps / 2);
        EXPECT_EQ(o.localPosition() != (Vec3{1, 2, 0}), c.position);
        EXPECT_EQ(o.localEulerAngles() != (Vec3{0, 0, 30}), c.rotation);
        EXPECT_EQ(o.localScale() != (Vec3{2, 2, 2}), c.scale);
        tw.step(kFps);
        // Compared exactly: a finished shake has to put the start value back and not leave a small
        // remainder.
        EXPECT_EQ(o.localPosition(), (Vec3{1, 2, 0}));
        EXPECT_EQ(o.localEulerAngles(), (Vec3{0, 0, 30}));
        EXPECT_EQ(o.localScale(), (Vec3{2, 2, 2}));
        // The start event comes when the pause ends, 12 frames after begin, and complete follows
        // 60 frames later at begin + 72.
        const std::vector<std::string> expected =
            c.type <= 2 ? std::vector<std::string>{at("start", begin + 12), at("complete", begin + 12 + kFps)}
                        : std::vector<std::string>{};
        EXPECT_EQ(events, expected);
        o.destroy();
        tw.step();
        events.clear();
    }
}

TEST_F(TweenComponentsTest, DisablingDuringThePauseStartsNothing) {
    world.system<TweenSystem>().registerPath("line", {{0, 0, 0}, {4, 0, 0}});
    GameObject& o = world.createObject("walker");
    TweenPositionPath* p = nullptr;
    {
        World::BuildScope scope(world);
        p = &o.addComponent<TweenPositionPath>();
        p->path = "line";
        p->tweenTime = 1;
        p->onComplete = {note("arrived")};
    }
    // Half of the 12-frame pause, so disabling reaches the component while its tween does not
    // exist yet.
    tw.step(6);
    p->setEnabled(false);
    tw.step(kFps * 2);
    EXPECT_FALSE(tween::isTweening(o));
    EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));

    p->setEnabled(true);
    // Enabling begins a full pause again instead of using up the remaining six frames: 6 + 120 +
    // 12 + 60 gives arrived@198. The single entry also shows that the disabled run never arrived.
    tw.step(12 + kFps);
    EXPECT_EQ(events, (std::vector<std::string>{at("arrived", 6 + kFps * 2 + 12 + kFps)}));
    expectVec(o.position(), {4, 0, 0}, "end of the path");
}

TEST_F(TweenComponentsTest, EventTargetsActOnTheirArgumentAndIgnoreMissingOnes) {
    world.scenes().registerScene("Next", [](World& w) { w.createObject("next root"); });
    GameObject& host = world.createObject("host");
    GameObject& panel = world.createObject("panel");
    GameObject& doomed = world.createObject("doomed");
    GameObject& doomed2 = world.createObject("doomed2");
    TweenComponent* base = nullptr;
    TweenScaleTo* other = nullptr;
    {
        World::BuildScope scope(world);
        // The plain base class is enough as a caller, since these methods act on their argument
        // and not on host.
        base = &host.addComponent<TweenComponent>();
        other = &panel.addComponent<TweenScaleTo>();
    }
    // Lets the tween that panel plays on creation run out, so a tween seen later was started by
    // the calls below.
    tw.step(kFps * 3);

    base->DisableSceneObject(&panel);
    EXPECT_FALSE(panel.activeSelf());
    base->EnableSceneObject(&panel);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(tween::isTweening(panel));  // enabling played it
    base->DisableComponent(other);
    EXPECT_FALSE(other->enabled());
    EXPECT_FALSE(tween::isTweening(panel));
    base->EnableComponent(other);
    EXPECT_TRUE(other->enabled());
    // Removes the tween that EnableComponent started, so the count of 1 below belongs to PlayTween
    // alone.
    tween::stopAll(panel);
    base->PlayTween(other);
    EXPECT_EQ(tween::count(panel), 1);
    base->DestroySceneObject(&doomed);
    base->DestroyObject(&doomed2);
    EXPECT_TRUE(doomed.destroyed());
    EXPECT_TRUE(doomed2.destroyed());

    base->EnableSceneObject(nullptr);
    base->DisableSceneObject(nullptr);
    base->DestroySceneObject(nullptr);
    base->DestroyObject(nullptr);
    base->EnableComponent(nullptr);
    base->DisableComponent(nullptr);
    base->PlayTween(nullptr);
    base->LoadLevel("");
    base->LoadLevelAdditive("");
    tw.step();
    EXPECT_EQ(world.find("next root"), nullptr);

    base->LoadLevelAdditive("Next");
    tw.step();
    EXPECT_NE(world.find("next root"), nullptr);
    EXPECT_NE(world.find("host"), nullptr) << "built beside the current scene";

    base->LoadLevel("Next");
    tw.step();
    EXPECT_EQ(world.roots().size(), 1u) << "a plain load replaces the scene and what was added beside it";
    EXPECT_NE(world.find("next root"), nullptr);
    EXPECT_EQ(world.find("host"), nullptr);
}

TEST_F(TweenComponentsTest, OnEnabledSceneObjectRaisesStartOnEachEnablingAndCompleteAfterFinish) {
    GameObject& o = world.createObject("intro");
    OnEnabledSceneObject* s = nullptr;
    {
        World::BuildScope scope(world);
        s = &o.addComponent<OnEnabledSceneObject>();
        // The handlers run in order, and the second asks for completion half a second after each
        // start. Capturing s by value works because it was assigned on the line above.
        s->onStart = {note("start"), [s] { s->finish(0.5f); }};
        s->onComplete = {note("complete")};
    }
    tw.step(10);
    o.setActive(false);  // the pending finish dies with the inactive object
    o.setActive(true);
    // This reaches frame 39, one short of the second finish. The first finish was due at frame 30
    // and would show here as complete@30 if it had survived.
    tw.step(kFps / 2 - 1);
    EXPECT_EQ(events, (std::vector<std::string>{at("start", 0), at("start", 10)}));
    tw.step(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{at("start", 0), at("start", 10), at("complete", 10 + kFps / 2)}));
    EXPECT_FALSE(tween::isTweening(o));
}

TEST_F(TweenComponentsTest, EventSampleWritesTheDebugLog) {
    auto& sample = world.createObject("listener").addComponent<TweenEventSample>();
    ::testing::internal::CaptureStderr();
    sample.OnStartEvent();
    sample.OnCompleteEvent();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tween Started!\nTween Completed!\n");
}

TEST_F(TweenComponentsTest, RotateSpinsAHundredDegreesPerSecondOfGameTime) {
    GameObject& o = world.createObject("spinner");
    o.setEulerAngles({0, 10, 20});
    o.addComponent<Rotate>();
    // Thirty frames at 100 degrees a second add 50 to y, so 10 becomes 60; x and z keep their
    // values.
    tw.step(kFps / 2);
    expectVec(o.eulerAngles(), {0, 60, 20}, "half a second");
    world.time().timeScale = 0;
    tw.step(kFps);
    expectVec(o.eulerAngles(), {0, 60, 20}, "paused");
    world.time().timeScale = 2;
    // These 45 frames are 0.75 s of real time, doubled by the scale to 1.5 s of game time: 60 +
    // 150 = 210.
    tw.step(kFps * 3 / 4);
    expectVec(o.eulerAngles(), {0, 210, 20}, "one and a half seconds more of game time");
}

}  // namespace
}  // namespace dd
