/*
 * Checks the pools that show floating texts and effects by switching on an idle child of a named
 * group. A served instance is placed and activated, and a text also gets its content; the
 * instance's own animation later switches it off, which makes it available again. No instance is
 * created on demand, so a request that finds none idle is dropped. The tests build their groups
 * under the two pool objects first and then compare which instances are active after each request.
 */
#include "duel/effect_pools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

// What the scene's instances do: play a short animation when switched on, then switch off.
class PlayThenHide : public Component {
protected:
    // Runs on every activation. The scale goes back to 0 first because a finished play leaves it
    // at 1, and the next animation would then have nothing to show.
    void onEnable() override {
        gameObject().setLocalScale({0, 0, 0});
        tween::scale(gameObject(), {1, 1, 1}, 0.5f,
                     {.onComplete = [this] { gameObject().setActive(false); }});
    }
};

struct EffectPoolsTest : ::testing::Test {
    headless::TestWorld tw;
    // Bound to the world inside tw, so tw has to be declared first.
    World& w = tw.world();
    EffectPools pools;

    EffectPoolsTest() {
        pools.textEffectPool = &w.createObject("TextEffectPool");
        pools.effectPool = &w.createObject("EffectPool");
    }

    // Builds the shape that setEffectText works on: a group named after the style, instances below
    // it, and the Text on a child of each instance. All instances start switched off, as an active
    // one counts as busy.
    GameObject& textGroup(const std::string& style, int instances, Color color) {
        GameObject& group = w.createObject(style, pools.textEffectPool);
        for (int i = 0; i < instances; ++i) {
            GameObject& instance = w.createObject(style + std::to_string(i), &group);
            instance.addComponent<PlayThenHide>();
            Text& text = w.createObject("Text", &instance).addComponent<Text>();
            text.color = color;
            instance.setActive(false);
        }
        return group;
    }
    // The same layout under the effect pool, without a Text, since effects carry no content.
    GameObject& effectGroup(const std::string& name, int instances) {
        GameObject& group = w.createObject(name, pools.effectPool);
        for (int i = 0; i < instances; ++i) {
            GameObject& instance = w.createObject(name + std::to_string(i), &group);
            instance.addComponent<PlayThenHide>();
            instance.setActive(false);
        }
        return group;
    }
    // One flag per instance in child order: {true, false} means that the first is playing and the
    // second is idle.
    static std::vector<bool> active(const GameObject& group) {
        std::vector<bool> on;
        for (const GameObject* instance : group.children()) on.push_back(instance->activeSelf());
        return on;
    }
    // Valid only for instances made by textGroup, whose first child carries the Text; any other
    // would dereference null.
    static const Text& textOf(const GameObject& instance) { return *instance.child(0)->getComponent<Text>(); }
};

TEST_F(EffectPoolsTest, FloatingTextsTakeIdleInstancesOfTheFirstGroupOfTheirStyle) {
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    GameObject& greens = textGroup("GreenText", 2, green);
    GameObject& reds = textGroup("RedText", 1, red);
    GameObject& laterGreens = textGroup("GreenText", 1, green);

    // No time is stepped between the requests, so no animation ends and each row adds to the state
    // left by the one before.
    struct Request {
        const char* style;
        const char* content;
        std::vector<bool> greens, reds;
    } requests[] = {
        {"GreenText", "+1", {true, false}, {false}}, {"GreenText", "+1", {true, true}, {false}},
        {"GreenText", "+1", {true, true}, {false}},  // first group exhausted: dropped, not taken later
        {"BlueText", "+1", {true, true}, {false}},   // no such style
        {"RedText", "-9", {true, true}, {true}},
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(::testing::Message() << r.style << " " << r.content);
        pools.setEffectText(pools.textEffectPool, r.style, r.content, {1.5f, -2, 7});
        EXPECT_EQ(active(greens), r.greens);
        EXPECT_EQ(active(reds), r.reds);
        EXPECT_EQ(active(laterGreens), std::vector<bool>{false});
    }
    for (GameObject* instance : {greens.child(0), greens.child(1), reds.child(0)}) {
        EXPECT_EQ(instance->position(), (Vec3{1.5f, -2, 0}));  // flat on the play plane
        EXPECT_EQ(textOf(*instance).color, instance->parent() == &reds ? red : green);  // the style's own
    }
    EXPECT_EQ(textOf(*greens.child(1)).text, "+1");
    EXPECT_EQ(textOf(*reds.child(0)).text, "-9");

    // Once its animation switched it off, an instance serves again with the new content.
    tw.stepSeconds(0.6);
    EXPECT_EQ(active(greens), (std::vector<bool>{false, false}));
    pools.setEffectText(pools.textEffectPool, "GreenText", "BonusTalent", {0, 3, 0});
    EXPECT_EQ(active(greens), (std::vector<bool>{true, false}));
    EXPECT_EQ(textOf(*greens.child(0)).text, "BonusTalent");
    EXPECT_EQ(greens.child(0)->position(), (Vec3{0, 3, 0}));
}

TEST_F(EffectPoolsTest, EffectsPlayFromTheLastGroupOfTheirName) {
    GameObject& endDraw = effectGroup("EndDrawEffect", 2);
    // Two groups share this name. Effects use the last one, where texts use the first, so the
    // earlier group stays idle even when the later one has no instance left.
    GameObject& earlierReward = effectGroup("RewardOpenEffect", 1);
    GameObject& laterReward = effectGroup("RewardOpenEffect", 1);

    struct Request {
        const char* name;
        std::vector<bool> endDraw, laterReward;
    } requests[] = {
        {"RewardOpenEffect", {false, false}, {true}},
        {"RewardOpenEffect", {false, false}, {true}},  // later group exhausted: dropped
        {"EndDrawEffect", {true, false}, {true}},
        {"EndDrawEffect", {true, true}, {true}},
        {"EndDrawEffect", {true, true}, {true}},
        {"FireworkWin", {true, true}, {true}},  // no such group
    };
    // The z of 2 matters: effects keep the full position, while texts are moved to z 0.
    const Vec3 pos{0, -7.5f, 2};
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        pools.setEffect(r.name, pos);
        EXPECT_EQ(active(endDraw), r.endDraw);
        EXPECT_EQ(active(laterReward), r.laterReward);
        EXPECT_EQ(active(earlierReward), std::vector<bool>{false});
    }
    EXPECT_EQ(laterReward.child(0)->position(), pos);
    EXPECT_EQ(endDraw.child(1)->position(), pos);

    tw.stepSeconds(0.6);
    EXPECT_EQ(active(endDraw), (std::vector<bool>{false, false}));
    pools.setEffect("EndDrawEffect", {1, 1, 0});
    EXPECT_EQ(active(endDraw), (std::vector<bool>{true, false}));
    EXPECT_EQ(endDraw.child(0)->position(), (Vec3{1, 1, 0}));
}

TEST_F(EffectPoolsTest, AnInstanceWithoutItsTextStaysIdle) {
    GameObject& broken = w.createObject("RedText", pools.textEffectPool);
    // This instance has no child with a Text, so there is nowhere to put the content. It must not
    // be switched on, as it would play without showing the request.
    w.createObject("Bare", &broken).setActive(false);
    pools.setEffectText(pools.textEffectPool, "RedText", "-3", {0, 0, 0});
    EXPECT_FALSE(broken.child(0)->activeSelf());
    // A null pool drops the request quietly, just as a style without a group does.
    pools.setEffectText(nullptr, "RedText", "-3", {0, 0, 0});
    EffectPools{}.setEffect("HeadShotEffect", {0, 0, 0});  // no pool set: nothing to play, no crash
}

}  // namespace
}  // namespace dd
