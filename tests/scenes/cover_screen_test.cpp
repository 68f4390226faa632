#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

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

// The duel's camera comes in closer and off the middle: the backdrop still fills every corner of its
// view, and grows no further than that needs.
TEST(CoverScreen, AnOffCentreCameraSeesBackdropToEveryCorner) {
    headless::TestWorld tw;
    World& w = tw.world();
    w.input().setScreenSize(540, 960);
    Camera& camera = w.createObject("Main Camera").addComponent<Camera>();
    auto sky = std::make_shared<Sprite>();
    sky->width = 1080;
    sky->height = 1920;
    GameObject& backdrop = w.createObject("Background");
    backdrop.addComponent<SpriteRenderer>().sprite = sky;
    backdrop.addComponent<CoverScreen>();

    const struct {
        Vec2 at;
        float size;
    } views[] = {{{0, 0}, 9.6f}, {{0, 2.25f}, 8}, {{1.5f, -3}, 6}, {{0, 2.25f}, 9.6f}};
    for (const auto& v : views) {
        SCOPED_TRACE(std::to_string(v.at.x) + ", " + std::to_string(v.at.y) + " at " +
                     std::to_string(v.size));
        camera.gameObject().setPosition({v.at.x, v.at.y, -10});
        camera.orthographicSize = v.size;
        tw.step();
        const Vec2 half{10.8f / 2 * backdrop.localScale().x, 19.2f / 2 * backdrop.localScale().y};
        const Vec2 seen{v.size * 540 / 960, v.size};
        EXPECT_GE(half.x + 1e-4f, std::fabs(v.at.x) + seen.x);
        EXPECT_GE(half.y + 1e-4f, std::fabs(v.at.y) + seen.y);
        EXPECT_GE(backdrop.localScale().x, 1) << "never below its size";
        // Grown only as far as a corner needs: that corner is on its edge.
        if (backdrop.localScale().x > 1 + 1e-4f) {
            EXPECT_NEAR(
                std::max((std::fabs(v.at.x) + seen.x) / half.x, (std::fabs(v.at.y) + seen.y) / half.y), 1,
                1e-4f);
        }
    }
}

}  // namespace
}  // namespace dd
