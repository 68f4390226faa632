/*
 * Checks rotations, parent-child transforms and the object tree through assertions on objects in a
 * headless world. Tests that need a world build their own TestWorld, so no object carries over
 * from one test to another. Local setters go in and world getters come out, or the reverse, and
 * results are compared componentwise by near or, for angles, by sameAngles. Destruction takes
 * effect in two stages: path lookups lose the object at once, while its id still resolves until
 * step() ends the frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float eps = kEps) {
    // A NaN component makes its comparison false, so it ends in the failure branch rather than
    // passing.
    if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps &&
        std::fabs(actual.z - expected.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Angles compare modulo 360.
::testing::AssertionResult sameAngles(Vec3 actual, Vec3 expected) {
    // fmod keeps the sign of its argument, so -60 stays -60 and needs the added 360 to become 300.
    // Results above 359.99 fold to 0; otherwise a rounding error of -0.001 would become 359.999
    // and compare as far from 0.
    const auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        return d > 359.99f ? 0.0f : d;
    };
    return near({wrap(actual.x), wrap(actual.y), wrap(actual.z)},
                {wrap(expected.x), wrap(expected.y), wrap(expected.z)}, 1e-2f);
}

TEST(Rotation, EulerAnglesReadBackAndRotateZThenXThenY) {
    // Each x stays strictly between -90 and 90, where a rotation has one y and one z modulo 360;
    // past that range the same rotation can read back as a different triple.
    const Vec3 cases[] = {{0, 0, 90}, {0, 180, 0}, {10, 20, 30}, {-30, 45, -60}, {80, 270, 5}, {0, 90, 180}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(::testing::Message() << e.x << "," << e.y << "," << e.z);
        const Quat q = Quat::fromEuler(e);
        EXPECT_TRUE(sameAngles(q.toEuler(), e));
        // z first, then x, then y, each about the fixed axes.
        const Quat z = Quat::fromEuler({0, 0, e.z}), x = Quat::fromEuler({e.x, 0, 0}),
                   y = Quat::fromEuler({0, e.y, 0});
        const Vec3 v{0.3f, -1.2f, 2.0f};
        EXPECT_TRUE(near(q.rotate(v), y.rotate(x.rotate(z.rotate(v)))));
    }
    EXPECT_TRUE(near(Quat::fromEuler({0, 0, 90}).rotate({1, 0, 0}), {0, 1, 0}));
    EXPECT_TRUE(near(Quat::fromEuler({0, 180, 0}).rotate({1, 2, 3}), {-1, 2, -3}));
    // At x = ±90 the split between y and z is free, but the rotation must survive the round trip.
    const Quat gimbal = Quat::fromEuler({90, 30, 40});
    EXPECT_TRUE(near(Quat::fromEuler(gimbal.toEuler()).rotate({1, 2, 3}), gimbal.rotate({1, 2, 3})));
}

// The child columns are local inputs, the world columns what the getters must report. For "turned
// 90 about z" the child's (2, 0, 0) turns to (0, 2, 0) and the parent's (1, 1, 0) is added, giving
// (1, 3, 0); the angles add to 90 + 10 = 100.
struct TransformCase {
    const char* name;
    Vec3 parentPosition, parentEuler, parentScale;
    Vec3 childPosition, childEuler, childScale;
    Vec3 worldPosition, worldEuler, worldScale;
};

// clang-format off
const TransformCase kTransformCases[] = {
    // name                 parent: position, euler, scale             child: position, euler, scale      world: position, euler, scale
    {"translated",          {1, 2, 0}, {},          {1, 1, 1},          {3, 0, 0},    {},          {1, 1, 1},    {4, 2, 0},     {},           {1, 1, 1}},
    {"turned 90 about z",   {1, 1, 0}, {0, 0, 90},  {1, 1, 1},          {2, 0, 0},    {0, 0, 10},  {1, 1, 1},    {1, 3, 0},     {0, 0, 100},  {1, 1, 1}},
    {"flipped y 180",       {0, 0, 0}, {0, 180, 0}, {1, 1, 1},          {1, 2, 0.5f}, {0, 0, 30},  {1, 1, 1},    {-1, 2, -0.5f}, {0, 180, 30}, {1, 1, 1}},
    {"scaled",              {0, 0, 0}, {},          {2, 3, 1},          {1, 1, 0},    {},          {0.5f, 2, 1}, {2, 3, 0},     {},           {1, 6, 1}},
    {"scaled and turned",   {5, 0, 0}, {0, 0, 90},  {0.01f, 0.01f, 1},  {100, 0, 0},  {},          {1, 1, 1},    {5, 1, 0},     {0, 0, 90},   {0.01f, 0.01f, 1}},
};
// clang-format on

TEST(Transform, ChildWorldValuesFollowTheParent) {
    headless::TestWorld tw;
    // In "scaled and turned" the offset of 100 shrinks to 1 by the scale of 0.01, turns to point
    // up and is then added to (5, 0, 0). The parent's own position comes last, neither scaled nor
    // turned.
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = tw.world().createObject("parent");
        parent.setLocalPosition(c.parentPosition);
        parent.setLocalEulerAngles(c.parentEuler);
        parent.setLocalScale(c.parentScale);
        GameObject& child = tw.world().createObject("child", &parent);
        child.setLocalPosition(c.childPosition);
        child.setLocalEulerAngles(c.childEuler);
        child.setLocalScale(c.childScale);

        EXPECT_TRUE(near(child.position(), c.worldPosition));
        EXPECT_TRUE(sameAngles(child.eulerAngles(), c.worldEuler));
        EXPECT_TRUE(near(child.lossyScale(), c.worldScale));
        EXPECT_TRUE(near(child.localPosition(), c.childPosition));

        // Setting world values back gives the same locals.
        const Vec3 target{0.25f, -4, 1};
        child.setPosition(target);
        EXPECT_TRUE(near(child.position(), target));
        child.setEulerAngles(c.worldEuler);
        EXPECT_TRUE(sameAngles(child.localEulerAngles(), c.childEuler));
        const Vec3 p{1, 2, 3};
        EXPECT_TRUE(near(child.inverseTransformPoint(child.transformPoint(p)), p));
        // Without a step the pair is not yet removed, but the next round works through its own
        // references, so the repeated names "parent" and "child" do no harm.
        parent.destroy();
    }
}

TEST(Transform, NonUniformScaleAboveATurnedParentScalesAlongTheAncestorsAxes) {
    headless::TestWorld tw;
    GameObject& stretched = tw.world().createObject("stretched");
    stretched.setLocalScale({2, 1, 1});
    GameObject& turned = tw.world().createObject("turned", &stretched);
    turned.setLocalEulerAngles({0, 0, 90});
    GameObject& leaf = tw.world().createObject("leaf", &turned);
    leaf.setLocalPosition({1, 0, 0});
    // One unit along the turned parent's x is one unit up the screen; the stretch is along x only.
    EXPECT_TRUE(near(leaf.position(), {0, 1, 0}));
    leaf.setPosition({3, 0, 0});
    // The chain is undone from the top: 3 / 2 = 1.5 along x, then turning back by 90 degrees takes
    // (1.5, 0, 0) to (0, -1.5, 0).
    EXPECT_TRUE(near(leaf.localPosition(), {0, -1.5f, 0}));
    EXPECT_TRUE(near(leaf.position(), {3, 0, 0}));
}

TEST(Transform, SetParentKeepsLocalOrWorldValues) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& a = w.createObject("a");
    a.setLocalPosition({10, 0, 0});
    a.setLocalEulerAngles({0, 0, 90});
    a.setLocalScale({2, 2, 1});
    GameObject& b = w.createObject("b");
    b.setLocalPosition({1, 1, 0});
    b.setLocalEulerAngles({0, 0, 30});
    b.setLocalScale({4, 4, 1});

    // With the world pose kept, the locals are derived anew from a: 30 - 90 = -60, which is 300,
    // and scale 4 / 2 = 2.
    b.setParent(&a, /*worldPositionStays=*/true);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(near(b.position(), {1, 1, 0}));
    EXPECT_TRUE(sameAngles(b.eulerAngles(), {0, 0, 30}));
    EXPECT_TRUE(near(b.lossyScale(), {4, 4, 1}));
    EXPECT_TRUE(sameAngles(b.localEulerAngles(), {0, 0, 300}));
    EXPECT_TRUE(near(b.localScale(), {2, 2, 1}));

    GameObject& c = w.createObject("c");
    c.setLocalPosition({1, 0, 0});
    c.setParent(&a, /*worldPositionStays=*/false);
    EXPECT_TRUE(near(c.localPosition(), {1, 0, 0}));
    // c's local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and is moved by a's (10, 0, 0).
    EXPECT_TRUE(near(c.position(), {10, 2, 0}));

    // Back to the root keeps the world pose when asked to.
    c.setParent(nullptr, true);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_TRUE(near(c.position(), {10, 2, 0}));
    // An object that returns to the root level joins at the end of the root order.
    EXPECT_EQ(w.roots().back(), &c);

    // A parent cannot become its own descendant.
    a.setParent(&b);
    // b already hangs under a, so the request would close a cycle; it leaves both links as they
    // were.
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST(Transform, InstantiatePlacesTheTemplateAtAWorldPoseUnderItsParent) {
    headless::TestWorld tw;
    World& w = tw.world();
    // The builder receives a root that already exists and adds to it. It reaches the world through
    // root.world() and so captures nothing.
    w.registerTemplate("Arrow", [](GameObject& root) {
        root.setLocalPosition({7, 7, 0});
        root.world().createObject("Tip", &root).setLocalPosition({1, 0, 0});
    });
    GameObject& board = w.createObject("Board");
    board.setLocalPosition({10, 0, 0});

    GameObject* kept = w.instantiate("Arrow", &board);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(near(kept->localPosition(), {7, 7, 0}));

    GameObject* placed = w.instantiate("Arrow", &board, Vec3{1, 1, 0}, Vec3{0, 0, 90});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), &board);
    EXPECT_TRUE(near(placed->position(), {1, 1, 0}));
    // The pose is in world terms: 1 - 10 = -9 in board's space, and it replaces the (7, 7, 0) from
    // the builder. Tip follows the turn: its (1, 0, 0) becomes (0, 1, 0) and adds to (1, 1, 0).
    EXPECT_TRUE(near(placed->localPosition(), {-9, 1, 0}));
    EXPECT_TRUE(near(placed->find("Tip")->position(), {1, 2, 0}));
    EXPECT_EQ(placed->name(), "Arrow");

    EXPECT_EQ(w.instantiate("NoSuchTemplate"), nullptr);
}

TEST(Hierarchy, ChildrenByIndexInSiblingOrder) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& panel = w.createObject("Panel");
    std::vector<GameObject*> made;
    for (const char* n : {"a", "b", "c", "d"}) made.push_back(&w.createObject(n, &panel));

    ASSERT_EQ(panel.childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(panel.child(i), made[static_cast<std::size_t>(i)]);
        EXPECT_EQ(made[static_cast<std::size_t>(i)]->siblingIndex(), i);
    }
    EXPECT_EQ(panel.child(-1), nullptr);
    EXPECT_EQ(panel.child(4), nullptr);

    made[3]->setSiblingIndex(0);   // d a b c
    // An index past the end lands on the last place, here 3.
    made[0]->setSiblingIndex(99);  // d b c a
    std::string order;
    for (GameObject* c : panel.children()) order += c->name();
    EXPECT_EQ(order, "dbca");

    // Moving to another parent appends there and closes the gap here.
    GameObject& other = w.createObject("Other");
    w.createObject("x", &other);
    made[1]->setParent(&other);
    EXPECT_EQ(panel.childCount(), 3);
    // made[1] is b, so d b c a closes up to d c a and index 1 is now c.
    EXPECT_EQ(panel.child(1)->name(), "c");
    EXPECT_EQ(other.child(1), made[1]);
    EXPECT_TRUE(made[1]->isChildOf(other));
    EXPECT_FALSE(made[1]->isChildOf(panel));
}

TEST(Hierarchy, FindByNameSeesActiveObjectsOnlyAndPathsSeeHiddenPanels) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& ui = w.createObject("UI");
    GameObject& menu = w.createObject("Menu", &ui);
    GameObject& play = w.createObject("Play", &menu);
    GameObject& shop = w.createObject("Shop", &ui);
    GameObject& shopPlay = w.createObject("Play", &shop);
    GameObject& second = w.createObject("Play");  // a later root

    EXPECT_EQ(w.find("Play"), &play);  // roots in order, depth first
    menu.setActive(false);
    // Switching Menu off hides its whole subtree: play was not switched off itself, yet the search
    // passes over it to the Play under Shop.
    EXPECT_EQ(w.find("Play"), &shopPlay);
    EXPECT_EQ(w.find("Menu"), nullptr);
    shop.setActive(false);
    EXPECT_EQ(w.find("Play"), &second);
    EXPECT_EQ(w.find("Nothing"), nullptr);

    // Paths walk children whatever their active state.
    EXPECT_EQ(ui.find("Menu/Play"), &play);
    EXPECT_EQ(ui.find("Shop"), &shop);
    EXPECT_EQ(ui.find("Menu/Nothing"), nullptr);
    EXPECT_EQ(ui.find("Play"), nullptr);  // not a direct child
    EXPECT_EQ(ui.find(""), nullptr);

    play.destroy();
    EXPECT_EQ(ui.find("Menu/Play"), nullptr);  // destroyed objects are gone for lookups at once
}

TEST(Hierarchy, ObjectIdGoesStaleWhenTheObjectIsDestroyed) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& parent = w.createObject("parent");
    const ObjectId parentId = parent.id();
    const ObjectId childId = w.createObject("child", &parent).id();
    EXPECT_EQ(w.get(childId)->name(), "child");
    const std::size_t before = w.objectCount();

    parent.destroy();
    EXPECT_EQ(w.get(parentId), &parent);  // still there until the end of the frame
    EXPECT_TRUE(parent.destroyed());
    tw.step();
    EXPECT_EQ(w.get(parentId), nullptr);
    EXPECT_EQ(w.get(childId), nullptr);
    // Destroying the parent takes the child with it, hence two fewer. Comparing with the earlier
    // count keeps the check independent of what else the world holds.
    EXPECT_EQ(w.objectCount(), before - 2);

    // A new object may reuse the storage but never the id.
    const ObjectId fresh = w.createObject("fresh").id();
    EXPECT_NE(fresh, parentId);
    EXPECT_NE(fresh, childId);
    EXPECT_EQ(w.get(parentId), nullptr);
    EXPECT_EQ(w.get(fresh)->name(), "fresh");
    EXPECT_EQ(w.get(ObjectId{}), nullptr);
}

}  // namespace
}  // namespace dd
