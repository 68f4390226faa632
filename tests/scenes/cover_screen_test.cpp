#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/sprite.h"
#include "platform/ui/ui.h"
#include "scenes/cover_screen.h"

namespace dd {
namespace {

// A 9:16 backdrop on screens of other shapes: it grows to cover them, never shrinks, keeps its shape.
TEST(CoverScreen, BackdropsGrowToCoverAnyScreenShape) {
    headless::TestWorld tw;
    World& w = tw.world();
    Camera& camera = w.createObject("Main Camera").addComponent<Camera>();
    camera.orthographicSize = 9.6f;  // the fitted 9:16 view: 19.2 units high
    auto sky = std::make_shared<Sprite>();
    sky->width = 1080;
    sky->height = 1920;
    GameObject& world = w.createObject("Background");
    world.addComponent<SpriteRenderer>().sprite = sky;
    world.addComponent<CoverScreen>();

    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>().matchWidthOrHeight = 1;  // height-matched, 1920 units high
    GameObject& menu = w.createObject("Backdrop", &canvas);
    menu.addComponent<RectTransform>().size = {1080, 1920};
    menu.addComponent<CoverScreen>();

    struct Case {
        int w, h;
        float grow;
    } cases[] = {
        {540, 960, 1},               // the design shape
        {1200, 900, 25.6f / 10.8f},  // landscape: as wide as the view
        {540, 960, 1},               // and back again, from the size it was built with
        {400, 1200, 1},              // taller, height-matched: the height already covers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        w.input().setScreenSize(c.w, c.h);
        tw.step();
        EXPECT_NEAR(world.localScale().x, c.grow, 1e-3);
        EXPECT_NEAR(world.localScale().y, c.grow, 1e-3);
        const Vec2 size = menu.getComponent<RectTransform>()->size;
        EXPECT_NEAR(size.x, 1080 * c.grow, 0.5f);
        EXPECT_NEAR(size.y, 1920 * c.grow, 0.5f);
    }
}

}  // namespace
}  // namespace dd
