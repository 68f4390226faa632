/*
 * Checks where UI elements lie in screen pixels and which of them receives a press. The fixture
 * holds one world with a screen canvas. Tests place elements under it, then either ask ui_layout
 * for a rectangle or send pointer input and look at a click counter.
 */
#include <gtest/gtest.h>

#include "platform/headless/test_world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_layout.h"

namespace dd {
namespace {

// A 1080 x 1920 screen-space canvas: one canvas unit is one pixel, the origin at the screen centre.
struct UiFixture : ::testing::Test {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& canvas = w.createObject("Canvas");

    UiFixture() {
        canvas.addComponent<Canvas>();
        canvas.addComponent<CanvasScaler>();
    }

    GameObject& element(const char* name, GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = w.createObject(name, &parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.addComponent<RectTransform>().size = size;
        o.addComponent<Image>();
        return o;
    }

    // The listener keeps a reference to the caller's counter, so the counter has to live as long
    // as the button can be clicked.
    Button& button(const char* name, Vec2 at, Vec2 size, int& clicks) {
        GameObject& o = element(name, canvas, at, size);
        Button& b = o.addComponent<Button>();
        b.addListener([&clicks] { ++clicks; });
        return b;
    }

    // Press and release get a step each, so the world sees them in separate frames.
    void tap(Vec2 screen) {
        tw.pointerDown(screen);
        tw.step();
        tw.pointerUp(screen);
        tw.step();
    }
};

// The panel's scale of 2 doubles the child's offset of 50 and its width of 40, giving a pivot at
// (740, 1160) and a width of 80. With the pivot at the corner, the rectangle reaches right and up
// from there.
TEST_F(UiFixture, RectsFollowParentsScaleRotationAndPivot) {
    GameObject& panel = element("Panel", canvas, {100, 200}, {400, 300});
    panel.setLocalScale({2, 2, 1});
    GameObject& child = element("Child", panel, {50, 0}, {40, 20});
    child.getComponent<RectTransform>()->pivot = {0, 0};

    const auto rect = ui_layout::screenRect(child);
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->pivotPoint.x, 540 + 100 + 100);
    EXPECT_FLOAT_EQ(rect->pivotPoint.y, 960 + 200);
    EXPECT_FLOAT_EQ(rect->size.x, 80);
    EXPECT_TRUE(rect->contains({741, 1161}));
    EXPECT_FALSE(rect->contains({739, 1161}));  // left of the pivot at the bottom-left corner

    // A quarter turn about the panel's pivot moves the child's offset from (100, 0) to (0, 100):
    // 540 + 100 = 640 and 960 + 200 + 100 = 1260.
    panel.setLocalEulerAngles({0, 0, 90});
    const auto turned = ui_layout::screenRect(child);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->pivotPoint.x, 640, 1e-3);
    EXPECT_NEAR(turned->pivotPoint.y, 1260, 1e-3);
    EXPECT_NEAR(turned->rotation, 90, 1e-3);
}

// Half the reference size gives a scale of 0.5, so the offset of 200 becomes 100 pixels from the
// new centre at 270.
TEST_F(UiFixture, ScreenCanvasScalesWithTheScreen) {
    w.input().setScreenSize(540, 960);
    GameObject& panel = element("Panel", canvas, {200, 0}, {100, 100});
    const auto rect = ui_layout::screenRect(panel);
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->pivotPoint.x, 270 + 100);
    EXPECT_FLOAT_EQ(rect->size.x, 50);
}

TEST_F(UiFixture, WorldCanvasIsProjectedByTheCamera) {
    GameObject& cam = w.createObject("Main Camera");
    cam.addComponent<Camera>().orthographicSize = 9.6f;  // 100 pixels a world unit on 1920 rows
    GameObject& board = w.createObject("Board");
    board.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    board.setLocalScale({0.01f, 0.01f, 1});
    board.setPosition({1, -2, 0});
    // The dot lies at world (1 + 1, -2), which is 200 pixels right of the screen centre and 200
    // below it. Its 80 canvas units are 0.8 world units, 80 pixels again.
    GameObject& dot = element("Dot", board, {100, 0}, {80, 80});  // 100 canvas units = 1 world unit

    const auto rect = ui_layout::screenRect(dot);
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->pivotPoint.x, 540 + 200, 1e-3);
    EXPECT_NEAR(rect->pivotPoint.y, 960 - 200, 1e-3);
    EXPECT_NEAR(rect->size.x, 80, 1e-3);
}

TEST_F(UiFixture, ReleaseOverThePressedButtonClicksIt) {
    int clicks = 0, other = 0;
    button("Play", {0, 0}, {200, 100}, clicks);
    button("Shop", {0, 300}, {200, 100}, other);

    tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // Pressed on one button, released on another: neither clicks.
    tw.pointerDown({540, 960});
    tw.step();
    tw.pointerUp({540, 1260});
    tw.step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);

    tap({900, 100});  // nothing there
    EXPECT_EQ(clicks + other, 1);
}

// The taps hit the same point throughout. Each obstacle is undone before the next is tried, so a
// count that stays at 1 can be put down to one cause.
TEST_F(UiFixture, OverlaysAndGroupsDecideWhoGetsThePress) {
    int clicks = 0;
    Button& play = button("Play", {0, 0}, {200, 100}, clicks);

    // A transparent full-screen blocker drawn above swallows the press.
    GameObject& blocker = element("NotRaycast", canvas, {0, 0}, {1080, 1920});
    blocker.getComponent<Image>()->color.a = 0;
    tap({540, 960});
    EXPECT_EQ(clicks, 0);

    blocker.setActive(false);
    tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // A higher canvas wins over a lower one whatever the hierarchy order.
    GameObject& top = w.createObject("Top");
    top.addComponent<Canvas>().sortingOrder = 10;
    top.addComponent<CanvasScaler>();
    element("Card", top, {0, 0}, {300, 300});
    canvas.getComponent<Canvas>()->sortingOrder = 0;
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    top.setActive(false);

    play.interactable = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    play.interactable = true;

    auto& group = canvas.addComponent<CanvasGroup>();
    group.interactable = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    // Here the group lets the press pass through altogether, where before it took part but was not
    // interactable; neither gives a click.
    group.blocksRaycasts = false;
    tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dd
