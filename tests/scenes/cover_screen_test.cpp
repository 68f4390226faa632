#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/resources/sprite.h"
#include "platform/ui/ui.h"
#include "scenes/cover_screen.h"

namespace dd {
namespace {

// The world's extent of a backdrop and its active copies beside it, in its parent's units.
struct Extent {
    float left = 0, right = 0;
    bool mirrorsAlternate = true;
};

Extent extentOf(const GameObject& backdrop, float width) {
    const float scale = backdrop.localScale().x;
    Extent e{-width * scale / 2, width * scale / 2};
    for (const GameObject* wing : backdrop.children()) {
        if (!wing->activeSelf()) continue;
        const float at = wing->localPosition().x * scale;
        e.left = std::min(e.left, at - width * scale / 2);
        e.right = std::max(e.right, at + width * scale / 2);
        // The nearest copy each side is mirrored, the next one not, and so on.
        const auto* sprite = wing->getComponent<SpriteRenderer>();
        const bool mirrored = sprite ? sprite->flipX : wing->localScale().x < 0;
        const int place = static_cast<int>(std::lround(std::fabs(at) / (width * scale)));
        e.mirrorsAlternate = e.mirrorsAlternate && mirrored == (place % 2 == 1);
    }
    return e;
}

// A 9:16 backdrop on screens of other shapes: it grows to cover them, never shrinks, keeps its shape.
// Wider than its art, art grows only to the height and mirrored copies fill the sides; a plain colour
// grows to cover.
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
    GameObject& dark = w.createObject("DarkLayer", &canvas);
    dark.addComponent<RectTransform>().size = {1080, 1920};
    dark.addComponent<Image>();
    dark.addComponent<CoverScreen>();
    GameObject& menu = w.createObject("Backdrop", &canvas);
    menu.addComponent<RectTransform>().size = {1080, 1920};
    menu.addComponent<Image>().sprite = sky;
    menu.addComponent<CoverScreen>();

    struct Case {
        int w, h;
        float grow;  // of the plain layer, and of the art where the window is not wider than it
        bool wide;
    } cases[] = {
        {540, 960, 1, false},              // the design shape
        {1200, 900, 25.6f / 10.8f, true},  // landscape: as wide as the view
        {2400, 600, 76.8f / 10.8f, true},  // far wider: copies on copies
        {540, 960, 1, false},              // and back again, from the size it was built with
        {400, 1200, 1, false},             // taller, height-matched: the height already covers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        w.input().setScreenSize(c.w, c.h);
        tw.step();
        const Vec2 layer = dark.getComponent<RectTransform>()->size;
        EXPECT_NEAR(layer.x, 1080 * c.grow, 0.5f);
        EXPECT_NEAR(layer.y, 1920 * c.grow, 0.5f);

        const float artGrow = c.wide ? 1 : c.grow;
        EXPECT_NEAR(world.localScale().x, artGrow, 1e-3);
        EXPECT_NEAR(world.localScale().y, artGrow, 1e-3);
        const Vec2 size = menu.getComponent<RectTransform>()->size;
        EXPECT_NEAR(size.x, 1080 * artGrow, 0.5f);
        EXPECT_NEAR(size.y, 1920 * artGrow, 0.5f);
        // The art with its copies spans the window's width, and no copy stands beyond what that needs.
        const float viewWidth = 19.2f * static_cast<float>(c.w) / static_cast<float>(c.h);
        for (const auto& [name, extent, unit] : {std::tuple{"world", extentOf(world, 10.8f), 1.0f},
                                                 {"interface", extentOf(menu, 1080), 100.0f}}) {
            SCOPED_TRACE(name);
            EXPECT_LE(extent.left, -viewWidth * unit / 2 + 0.01f * unit);
            EXPECT_GE(extent.right, viewWidth * unit / 2 - 0.01f * unit);
            EXPECT_LT(extent.right - extent.left, viewWidth * unit + 2 * 10.8f * unit * artGrow);
            EXPECT_TRUE(extent.mirrorsAlternate);
        }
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
