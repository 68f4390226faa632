#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/core/log.h"
#include "platform/headless/test_world.h"
#include "platform/resources/image_file.h"
#include "platform/resources/resources.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "support/sdl_allocation_watch.h"

namespace dd {
namespace {

constexpr int kW = 540, kH = 960;
// The channels fall on whole bytes, 0.2 * 255 = 51, then 102 and 153, so an untouched pixel can be
// recognised exactly.
const Color kBackground{0.2f, 0.4f, 0.6f, 1};
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// Fills w * h pixels with one colour, four bytes each in the order r, g, b, a. White art drawn
// with a tint shows the tint itself, which is why the tests mostly pass kWhite here.
SpriteRef solid(int w, int h, Color c, Vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->name = "solid";
    s->width = w;
    s->height = h;
    s->pivot = pivot;
    for (int i = 0; i < w * h; ++i)
        for (float v : {c.r, c.g, c.b, c.a})
            s->rgba.push_back(static_cast<std::uint8_t>(std::lround(v * 255)));
    return s;
}

::testing::AssertionResult near(const Sprite& shot, Vec2 at, Color want, int tolerance = 3) {
    // Fractions are cut off, so (320.7, 580) reads pixel (320, 580). The default tolerance of 3
    // byte steps absorbs rounding in blends; alpha is not compared.
    const Color got = shot.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    const auto b = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    if (std::abs(b(got.r) - b(want.r)) <= tolerance && std::abs(b(got.g) - b(want.g)) <= tolerance &&
        std::abs(b(got.b) - b(want.b)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << at.x << ", " << at.y << ") is " << b(got.r) << "," << b(got.g) << "," << b(got.b)
           << ", want " << b(want.r) << "," << b(want.g) << "," << b(want.b);
}

bool isBackground(const Sprite& shot, int x, int y) {
    return near(shot, {float(x), float(y)}, kBackground, 0);
}

headless::TestWorld::Options options(std::optional<std::filesystem::path> assets = std::nullopt) {
    headless::TestWorld::Options o;
    o.assets = std::move(assets);
    o.screenWidth = kW;
    o.screenHeight = kH;
    return o;
}

// A 540 x 960 picture: the camera shows 100 pixels a world unit with the origin at the centre, and a
// screen canvas scaled to half its 1080 x 1920 reference units.
struct RenderFixture : ::testing::Test {
    // Declaration order matters: w refers into tw, and target is destroyed before the world it
    // drew.
    headless::TestWorld tw;
    World& w = tw.world();
    std::unique_ptr<OffscreenTarget> target = OffscreenTarget::create(kW, kH);
    Camera* camera = nullptr;

    RenderFixture() : RenderFixture(options()) {}
    explicit RenderFixture(headless::TestWorld::Options o) : tw(std::move(o)) {
        camera = &w.createObject("Main Camera").addComponent<Camera>();
        // This is half the visible height: 2 * 4.8 = 9.6 units over 960 pixels gives 100 pixels a
        // unit.
        camera->orthographicSize = 4.8f;
        camera->background = kBackground;
    }

    SpriteRenderer& sprite(SpriteRef s, Vec3 at, Color color = kWhite, GameObject* parent = nullptr) {
        GameObject& o = w.createObject("Sprite", parent);
        // The position is a world position, even under a parent; a test that wants a local one
        // sets it afterwards.
        o.setPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = std::move(s);
        r.color = color;
        return r;
    }

    GameObject& screenCanvas(int order = 0) {
        GameObject& o = w.createObject("Canvas");
        o.addComponent<Canvas>().sortingOrder = order;
        o.addComponent<CanvasScaler>();
        return o;
    }

    // An element in canvas units; on the screen canvas (0, 0) is the centre and a unit is half a pixel.
    Image& image(GameObject& parent, Vec2 at, Vec2 size, Color color, SpriteRef s = nullptr) {
        GameObject& o = w.createObject("Image", &parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.addComponent<RectTransform>().size = size;
        Image& i = o.addComponent<Image>();
        i.color = color;
        i.sprite = std::move(s);
        return i;
    }

    // Draws without advancing the world, so no component update runs between a change and its
    // picture. A failed capture is recorded as a test failure, and an empty Sprite comes back in
    // place of a null dereference.
    Sprite frame() {
        target->draw(w);
        auto shot = target->capture();
        EXPECT_TRUE(shot);
        return shot ? *shot : Sprite{};
    }
};

TEST_F(RenderFixture, SpriteIsPlacedByTheCameraAndScaled) {
    ASSERT_TRUE(target);
    // The 20-pixel square is centred on (320, 580) and spans 310 to 330 and 570 to 590: (329, 589)
    // is just inside, x = 332 just outside.
    SpriteRenderer& s = sprite(solid(20, 20, kWhite), {0.5f, 1.0f, 0}, kGreen);
    Sprite shot = frame();
    EXPECT_TRUE(near(shot, {320, 580}, kGreen));  // world (0.5, 1) is 50, 100 pixels off the centre
    EXPECT_TRUE(near(shot, {329, 589}, kGreen));
    EXPECT_TRUE(isBackground(shot, 332, 580));
    EXPECT_TRUE(isBackground(shot, 270, 480));

    s.gameObject().setLocalScale({2, 2, 1});
    shot = frame();
    EXPECT_TRUE(near(shot, {338, 598}, kGreen));
    EXPECT_TRUE(isBackground(shot, 342, 580));

    // The colour's alpha blends over the background.
    s.color = {0, 1, 0, 0.5f};
    shot = frame();
    // Halfway between the two colours: red goes from 0.2 to 0.1, green from 0.4 to 0.7, blue from
    // 0.6 to 0.3.
    EXPECT_TRUE(near(shot, {320, 580}, Color::lerp(kBackground, kGreen, 0.5f)));
}

// Quarters coloured red (top left), blue (top right), green (bottom left), white (bottom right).
const Color kQuarters[4] = {kRed, kBlue, kGreen, kWhite};
SpriteRef quarters(int size) {
    auto s = std::make_shared<Sprite>();
    s->width = s->height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The first row in rgba is the top one, and the index adds 2 for the lower half and 1
            // for the right half: in a 4-pixel square x = 3, y = 1 gives 0 + 1, blue.
            const Color c = kQuarters[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
            for (float v : {c.r, c.g, c.b, c.a}) s->rgba.push_back(static_cast<std::uint8_t>(v * 255));
        }
    return s;
}

TEST_F(RenderFixture, SpritesMirrorAndTurn) {
    // Turning counter-clockwise by 90 brings the top right quarter to the top left, hence 1, 3, 0,
    // 2. In the last case the mirror comes first and gives 1, 0, 3, 2, and turning that gives 0,
    // 2, 1, 3.
    struct Case {
        const char* name;
        bool flipX;
        Vec3 scale, euler;
        int shows[4];  // the quarter seen at the top left, top right, bottom left, bottom right
    } cases[] = {
        {"plain", false, {1, 1, 1}, {}, {0, 1, 2, 3}},
        {"flipX", true, {1, 1, 1}, {}, {1, 0, 3, 2}},
        {"negative x scale", false, {-1, 1, 1}, {}, {1, 0, 3, 2}},
        {"y turned 180, facing left", false, {1, 1, 1}, {0, 180, 0}, {1, 0, 3, 2}},
        {"flipX and y turned 180", true, {1, 1, 1}, {0, 180, 0}, {0, 1, 2, 3}},
        {"negative y scale", false, {1, -1, 1}, {}, {2, 3, 0, 1}},
        {"z turned 180", false, {1, 1, 1}, {0, 0, 180}, {3, 2, 1, 0}},
        {"z turned 90", false, {1, 1, 1}, {0, 0, 90}, {1, 3, 0, 2}},
        {"mirrored, then z turned 90", false, {-1, 1, 1}, {0, 0, 90}, {0, 2, 1, 3}},
    };
    SpriteRenderer& s = sprite(quarters(40), {0, 0, 0});
    // The square covers 250 to 290 and 460 to 500, so each point lies in the middle of its
    // quarter.
    const Vec2 at[4] = {{260, 490}, {280, 490}, {260, 470}, {280, 470}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.flipX = c.flipX;
        s.gameObject().setLocalScale(c.scale);
        s.gameObject().setLocalEulerAngles(c.euler);
        const Sprite shot = frame();
        for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(shot, at[q], kQuarters[c.shows[q]])) << "quarter " << q;
    }
}

TEST_F(RenderFixture, SpriteTurnedByAnyAngleLandsWhereTheTurnPutsIt) {
    struct Case {
        const char* name;
        float degrees;
        bool flipX;
        Color tint;
    } cases[] = {
        {"30 degrees", 30, false, kWhite},
        {"-50 degrees", -50, false, kWhite},
        {"mirrored, 120 degrees", 120, true, kWhite},
        {"tinted half see-through, 200 degrees", 200, false, {1, 1, 1, 0.5f}},
    };
    // A 100-pixel square of quarters at the centre of the screen (270, 480).
    SpriteRenderer& s = sprite(quarters(100), {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.flipX = c.flipX;
        s.color = c.tint;
        s.gameObject().setLocalEulerAngles({0, 0, c.degrees});
        const Sprite shot = frame();
        const float a = c.degrees * std::numbers::pi_v<float> / 180;
        // A point of the square in its own pixels from its centre (y up), where the turn takes it.
        const auto turned = [&](float x, float y) {
            if (c.flipX) x = -x;
            return Vec2{270 + x * std::cos(a) - y * std::sin(a), 480 + x * std::sin(a) + y * std::cos(a)};
        };
        const Vec2 centres[4] = {{-25, 25}, {25, 25}, {-25, -25}, {25, -25}};  // kQuarters' order
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(near(shot, turned(centres[q].x, centres[q].y),
                             Color::lerp(kBackground, kQuarters[q], c.tint.a)))
                << "quarter " << q;
        // Inside the turned square up to its edges, nothing beyond them.
        for (const Vec2 edge : {Vec2{46, 0}, Vec2{0, -46}, Vec2{-46, 46}}) {
            const Vec2 p = turned(edge.x, edge.y);
            EXPECT_FALSE(isBackground(shot, static_cast<int>(p.x), static_cast<int>(p.y)));
        }
        for (const Vec2 beyond : {Vec2{55, 0}, Vec2{0, 55}, Vec2{-40, -56}}) {
            const Vec2 p = turned(beyond.x, beyond.y);
            EXPECT_TRUE(isBackground(shot, static_cast<int>(p.x), static_cast<int>(p.y)));
        }
    }
}

TEST_F(RenderFixture, SpriteUnderAMirroredParentTurnsInsideTheMirror) {
    // A figure facing left is a mirrored parent; its parts turn inside that mirror.
    GameObject& facingLeft = w.createObject("FacingLeft");
    facingLeft.setLocalScale({-1, 1, 1});
    SpriteRenderer& s = sprite(quarters(40), {0, 0, 0}, kWhite, &facingLeft);
    // The turn alone shows 1, 3, 0, 2; the parent's mirror then swaps left and right to 3, 1, 2,
    // 0. A mirror on the sprite itself would act first and give 0, 2, 1, 3.
    s.gameObject().setLocalEulerAngles({0, 0, 90});
    const Sprite shot = frame();
    const Vec2 at[4] = {{260, 490}, {280, 490}, {260, 470}, {280, 470}};
    const int shows[4] = {3, 1, 2, 0};  // turned a quarter, then mirrored: a transpose
    for (int q = 0; q < 4; ++q) EXPECT_TRUE(near(shot, at[q], kQuarters[shows[q]])) << "quarter " << q;
}

TEST_F(RenderFixture, SpritesInsideAScreenCanvasDrawWithItsGraphics) {
    // A menu figure: world units scaled into canvas units, its parts ordered among themselves, and
    // the canvas's later graphics on top of it.
    GameObject& canvas = screenCanvas();
    image(canvas, {0, 0}, {1000, 1800}, kWhite);
    GameObject& figure = w.createObject("Figure", &canvas);
    figure.setLocalPosition({200, 0, 0});
    figure.setLocalScale({100, 100, 1});  // a world unit is 100 canvas units, 50 pixels
    const SpriteRef square = solid(40, 40, kWhite);
    const auto part = [&](Color color, Vec3 at, int order) {
        SpriteRenderer& r = sprite(square, {}, color, &figure);
        // sprite() placed the part in world space; the local position set here counts in figure
        // units, so 1 means 50 pixels.
        r.gameObject().setLocalPosition(at);
        r.sortingOrder = order;
    };
    part(kRed, {0, 0, 0}, 2);
    part(kBlue, {0, 0, 0}, 1);  // later, but under the red part
    part(kGreen, {1, 0, 0}, 0);
    const Color kBlack{0, 0, 0, 1};
    image(canvas, {200, 0}, {20, 20}, kBlack);  // after the figure in the hierarchy

    const Sprite shot = frame();
    // The red square spans 360 to 380 and the black one 365 to 375, which leaves 378 red. Green
    // begins at 410, so 390 shows the white backdrop.
    EXPECT_TRUE(near(shot, {378, 480}, kRed));  // 200 canvas units right of the centre, 20 px wide
    EXPECT_TRUE(near(shot, {370, 480}, kBlack));
    EXPECT_TRUE(near(shot, {420, 480}, kGreen));  // one world unit further: 50 pixels
    EXPECT_TRUE(near(shot, {390, 480}, kWhite));
    EXPECT_TRUE(near(shot, {350, 480}, kWhite));
}

TEST_F(RenderFixture, SpriteTurnsAboutItsPivot) {
    // A 100 x 4 pixel bar pivoted at its left end, turned 90 degrees: it points straight up.
    SpriteRenderer& s = sprite(solid(100, 4, kWhite, {0, 0.5f}), {1, 0, 0}, kRed);
    // The bar starts at (370, 480) and now reaches up to 580. Unturned it would lie along x from
    // 370 to 470, which is why (420, 480) has to be empty.
    s.gameObject().setLocalEulerAngles({0, 0, 90});
    const Sprite shot = frame();
    EXPECT_TRUE(near(shot, {370, 575}, kRed));
    EXPECT_TRUE(near(shot, {370, 485}, kRed));
    EXPECT_TRUE(isBackground(shot, 370, 470));
    EXPECT_TRUE(isBackground(shot, 420, 480));
}

TEST_F(RenderFixture, DrawOrderFollowsLayerOrderHierarchyThenScreenCanvases) {
    const SpriteRef square = solid(40, 40, kWhite);
    SpriteRenderer& red = sprite(square, {-1, 0, 0}, kRed);
    red.sortingOrder = 1;
    sprite(square, {-1, 0, 0}, kBlue);  // later in the hierarchy but a lower order
    SpriteRenderer& green = sprite(square, {1, 0, 0}, kGreen);
    // The layer is compared before the order, so -5 in layer 1 still beats 100 in the default
    // layer.
    green.sortingLayer = 1;
    green.sortingOrder = -5;
    SpriteRenderer& under = sprite(square, {1, 0, 0}, kRed);
    under.sortingOrder = 100;
    sprite(square, {0, 2, 0}, kRed);
    sprite(square, {0, 2, 0}, kBlue);  // same layer and order: the later one is on top

    // A world-space canvas takes part in the sprite order; a screen canvas covers everything.
    sprite(square, {0, -2, 0}, kRed).sortingOrder = 1;
    GameObject& board = w.createObject("Board");
    board.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    // At 0.01 world units a canvas unit, 40 units make 40 pixels, the same as the red square, so
    // the two overlap exactly. Red has order 1 and wins over the canvas, whose order is left at
    // its default.
    board.setLocalScale({0.01f, 0.01f, 1});
    board.setPosition({0, -2, 0});
    image(board, {0, 0}, {40, 40}, kGreen);
    // Neither the order -10 here nor the 1000 below decides anything: 800 units up is 400 pixels,
    // the same spot as world y = 4, and the screen canvas ends on top.
    GameObject& screen = screenCanvas(-10);
    image(screen, {0, 800}, {80, 80}, kWhite);
    sprite(square, {0, 4, 0}, kRed).sortingOrder = 1000;

    const Sprite shot = frame();
    EXPECT_TRUE(near(shot, {170, 480}, kRed));
    EXPECT_TRUE(near(shot, {370, 480}, kGreen));
    EXPECT_TRUE(near(shot, {270, 680}, kBlue));
    EXPECT_TRUE(near(shot, {270, 280}, kRed));
    EXPECT_TRUE(near(shot, {270, 880}, kWhite));
}

// What a later opaque picture covers completely is left out of the frame, and the picture stays the
// one drawing everything would give; anything that lets the covered part show is not a cover.
TEST_F(RenderFixture, WhatAnOpaquePictureCoversIsNotDrawn) {
    // The red square spans 220 to 320. 220 units make 110 pixels, 215 to 325, a full cover; 200
    // units shifted by 40 span 240 to 340 and leave 220 to 240 open. The turned picture does reach
    // over the whole square, yet a rotated one is not counted as a cover.
    struct Case {
        const char* name;
        Vec2 coverAt, coverSize;  // in canvas units: the canvas shows half a pixel a unit
        float coverAlpha;
        bool seeThroughPixel;
        float coverTurn;
        bool hidden;
        Color centre;  // what the middle of the screen shows
    } cases[] = {
        {"the whole screen covers it", {0, 0}, {1080, 1920}, 1, false, 0, true, kBlue},
        {"a cover just larger than it", {0, 0}, {220, 220}, 1, false, 0, true, kBlue},
        {"a faded cover", {0, 0}, {1080, 1920}, 0.9f, false, 0, false, Color::lerp(kRed, kBlue, 0.9f)},
        {"a cover with one see-through pixel", {0, 0}, {1080, 1920}, 1, true, 0, false, kBlue},
        {"a cover that leaves a strip of it", {40, 0}, {200, 200}, 1, false, 0, false, kBlue},
        {"a turned cover", {0, 0}, {400, 400}, 1, false, 30, false, kBlue},
    };
    sprite(solid(100, 100, kWhite), {0, 0, 0}, kRed);  // 100 x 100 pixels in the middle
    GameObject& canvas = screenCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy, so clearing an alpha byte touches no other round. Byte 3 is
        // the alpha of the first pixel, in a corner far from the point that is checked, which
        // therefore still shows blue.
        auto art = std::make_shared<Sprite>(*solid(8, 8, kWhite));
        if (c.seeThroughPixel) art->rgba[3] = 0;
        Image& cover = image(canvas, c.coverAt, c.coverSize, {0, 0, 1, c.coverAlpha}, art);
        cover.gameObject().setLocalEulerAngles({0, 0, c.coverTurn});
        const Sprite shot = frame();
        // The list keeps covered items and marks them hidden instead of dropping them, so the red
        // one must be found in either case.
        const auto& items = target->renderer().lastFrame().items();
        const auto red = std::find_if(items.begin(), items.end(), [](const DrawItem& i) {
            return i.color.r == 255 && i.color.g == 0 && i.color.b == 0;
        });
        ASSERT_NE(red, items.end());
        EXPECT_EQ(red->hidden, c.hidden);
        EXPECT_TRUE(near(shot, {270, 480}, c.centre));
        cover.gameObject().destroy();
        // Lets the destroyed cover leave the world, so that it cannot hide red in the next case as
        // well.
        tw.step();
    }
}

TEST_F(RenderFixture, AStillSceneIsNotDrawnAgainAndAnyChangeIs) {
    SpriteRenderer& s = sprite(solid(40, 40, kWhite), {0, 0, 0}, kGreen);
    GameObject& canvas = screenCanvas();
    Image& bar = image(canvas, {0, -400}, {400, 40}, kRed);
    bar.filled = true;
    bar.fillAmount = 0.5f;
    const SpriteRef other = solid(40, 40, kBlue);
    SdlRenderer& renderer = target->renderer();
    renderer.setSkipUnchanged(true);
    // Paints the target so that any drawing shows.
    const Color kMark{1, 0, 1, 1};
    const auto mark = [&] {
        SDL_SetRenderDrawColor(target->sdlRenderer(), 255, 0, 255, 255);
        SDL_RenderClear(target->sdlRenderer());
    };
    // Then draws the whole picture again, as it was.
    const auto drawsNothing = [&] {
        mark();
        const Sprite shot = frame();
        const bool nothing =
            !renderer.drewLastFrame() && near(shot, {5, 5}, kMark, 0) && near(shot, {270, 480}, kMark, 0);
        renderer.redrawNextFrame();
        frame();
        return nothing;
    };
    frame();
    EXPECT_TRUE(renderer.drewLastFrame());
    EXPECT_TRUE(drawsNothing());

    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"object moved",
         [&] {
             s.gameObject().setPosition({0.2f, 0, 0});
         }},
        {"object turned",
         [&] {
             s.gameObject().setLocalEulerAngles({0, 0, 10});
         }},
        {"object hidden", [&] { s.gameObject().setActive(false); }},
        {"object shown", [&] { s.gameObject().setActive(true); }},
        {"colour", [&] { s.color = kWhite; }},
        {"sprite", [&] { s.sprite = other; }},
        {"fill", [&] { bar.fillAmount = 0.75f; }},
        {"camera zoom", [&] { camera->orthographicSize = 4; }},
        {"backdrop",
         [&] {
             camera->background = {0, 0, 0, 1};
         }},
        {"component off", [&] { s.setEnabled(false); }},
        {"target lost", [&] { renderer.redrawNextFrame(); }},
    };
    // Each change is drawn where it shows, and the picture is the one a whole redraw makes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const Sprite changed = frame();
        EXPECT_TRUE(renderer.drewLastFrame());
        renderer.redrawNextFrame();
        const Sprite whole = frame();
        EXPECT_EQ(changed.rgba, whole.rgba);
        EXPECT_TRUE(drawsNothing());
    }

    // Changes draw only around themselves, each apart: the paint beside and between them stays. Three
    // quarters of the bar showed, at x 170-320, y 270-290, one quarter now; the blue sprite at about
    // (294, 480) darkens.
    s.setEnabled(true);
    frame();
    mark();
    bar.fillAmount = 0.25f;
    s.color = {0.5f, 0.5f, 0.5f, 1};
    const Sprite shot = frame();
    EXPECT_TRUE(renderer.drewLastFrame());
    EXPECT_TRUE(near(shot, {180, 280}, kRed));
    EXPECT_TRUE(near(shot, {250, 280}, camera->background, 0));
    EXPECT_TRUE(near(shot, {294, 480}, {0, 0, 0.5f, 1}));
    for (const Vec2 away : {Vec2{340, 280}, Vec2{200, 320}, Vec2{270, 380}, Vec2{5, 900}})
        EXPECT_TRUE(near(shot, away, kMark, 0));

    // Off, as for screenshots and tests: every frame draws.
    renderer.setSkipUnchanged(false);
    frame();
    EXPECT_TRUE(renderer.drewLastFrame());
    EXPECT_FALSE(drawsNothing());
}

TEST_F(RenderFixture, ScreenCanvasesStackBySortingOrder) {
    // Made first yet on top, as order 5 beats order 1. The squares are 50 and 100 pixels wide: red
    // ends at x = 295 and blue at 320, so 310 shows blue and 330 the background.
    GameObject& top = screenCanvas(5);
    image(top, {0, 0}, {100, 100}, kRed);
    GameObject& bottom = screenCanvas(1);
    image(bottom, {0, 0}, {200, 200}, kBlue);
    image(bottom, {0, 0}, {100, 100}, kGreen).gameObject().setActive(false);
    const Sprite shot = frame();
    EXPECT_TRUE(near(shot, {270, 480}, kRed));
    EXPECT_TRUE(near(shot, {270 + 40, 480}, kBlue));
    EXPECT_TRUE(isBackground(shot, 270 + 60, 480));
}

TEST_F(RenderFixture, ImagesBlendAndCanvasGroupsFadeTheirChildren) {
    GameObject& canvas = screenCanvas();
    image(canvas, {0, 0}, {1000, 1800}, kWhite);
    image(canvas, {-300, 0}, {100, 100}, {1, 0, 0, 0.5f});
    GameObject& group = w.createObject("Group", &canvas);
    group.addComponent<CanvasGroup>().alpha = 0.5f;
    image(group, {0, 0}, {100, 100}, kRed);
    GameObject& inner = w.createObject("Inner", &group);
    // Alphas multiply down the tree: 0.5 * 0.5 = 0.25, hence the quarter mix at x = 420.
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    image(inner, {300, 0}, {100, 100}, kRed);
    GameObject& hidden = w.createObject("Hidden", &canvas);
    hidden.addComponent<CanvasGroup>().alpha = 0;
    image(hidden, {0, 400}, {100, 100}, kRed);

    const Sprite shot = frame();
    const Color half = Color::lerp(kWhite, kRed, 0.5f), quarter = Color::lerp(kWhite, kRed, 0.25f);
    EXPECT_TRUE(near(shot, {120, 480}, half));
    EXPECT_TRUE(near(shot, {270, 480}, half));
    EXPECT_TRUE(near(shot, {420, 480}, quarter));
    EXPECT_TRUE(near(shot, {270, 680}, kWhite));
    EXPECT_TRUE(near(shot, {150, 470}, kWhite));  // just outside the first square
}

TEST_F(RenderFixture, FillAmountClipsFilledImages) {
    // Horizontal fills from the left, vertical from the bottom, radial clockwise from the top. At
    // 0.9 the sweep is 324 degrees: (0.1, 0.7) lies at about 297 and is filled, (0.45, 0.9) at
    // about 353 and is empty.
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        Vec2 filled, empty;  // points inside the 200-pixel square, 0..1 from its bottom-left corner
    } cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, {0.4f, 0.5f}, {0.6f, 0.5f}},
        {"vertical half", FillMethod::Vertical, 0.5f, {0.5f, 0.4f}, {0.5f, 0.6f}},
        {"radial quarter", FillMethod::Radial360, 0.25f, {0.7f, 0.8f}, {0.3f, 0.8f}},
        {"radial quarter, not below", FillMethod::Radial360, 0.25f, {0.8f, 0.7f}, {0.8f, 0.3f}},
        {"radial half", FillMethod::Radial360, 0.5f, {0.6f, 0.1f}, {0.4f, 0.1f}},
        {"radial most", FillMethod::Radial360, 0.9f, {0.1f, 0.7f}, {0.45f, 0.9f}},
    };
    GameObject& canvas = screenCanvas();
    Image& img = image(canvas, {0, 0}, {400, 400}, kRed);
    img.filled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img.fillMethod = c.method;
        img.fillAmount = c.amount;
        const Sprite shot = frame();
        // The square spans 170 to 370 and 380 to 580, so (0.4, 0.5) becomes pixel (250, 480).
        EXPECT_TRUE(near(shot, {170 + 200 * c.filled.x, 380 + 200 * c.filled.y}, kRed));
        EXPECT_TRUE(isBackground(shot, int(170 + 200 * c.empty.x), int(380 + 200 * c.empty.y)));
    }
    img.fillAmount = 0;
    EXPECT_TRUE(isBackground(frame(), 270, 480));
    img.filled = false;  // the amount only counts for filled images
    EXPECT_TRUE(near(frame(), {270, 480}, kRed));
}

TEST_F(RenderFixture, ImageSpriteIsStretchedToTheRect) {
    GameObject& canvas = screenCanvas();
    GameObject& mirror = w.createObject("Mirror", &canvas);
    Image& img = image(mirror, {0, 0}, {400, 200}, {1, 1, 1, 1}, quarters(4));  // 200 x 100 pixels
    Sprite shot = frame();
    EXPECT_TRUE(near(shot, {180, 520}, kRed));
    EXPECT_TRUE(near(shot, {360, 520}, kBlue));
    EXPECT_TRUE(near(shot, {180, 440}, kGreen));
    EXPECT_TRUE(isBackground(shot, 375, 480));
    EXPECT_TRUE(isBackground(shot, 270, 535));

    mirror.setLocalScale({-1, 1, 1});
    shot = frame();
    EXPECT_TRUE(near(shot, {180, 520}, kBlue));
    EXPECT_TRUE(near(shot, {360, 440}, kGreen));

    mirror.setLocalScale({1, 1, 1});
    img.gameObject().setLocalEulerAngles({0, 0, 90});  // now 100 wide and 200 high
    shot = frame();
    // The quarter turn brings the top right quarter, blue, to the top left, and the bottom left
    // one, green, to the bottom right.
    EXPECT_TRUE(near(shot, {230, 570}, kBlue));
    EXPECT_TRUE(near(shot, {310, 390}, kGreen));
    EXPECT_TRUE(isBackground(shot, 200, 480));
}

TEST_F(RenderFixture, RotatedLineEndsWhereItsLengthPoints) {
    // A line template: pivot at its left end, 300 units long (150 pixels), turned to point up.
    GameObject& canvas = screenCanvas();
    Image& line = image(canvas, {0, 0}, {300, 8}, kRed);
    line.gameObject().getComponent<RectTransform>()->pivot = {0, 0.5f};
    line.gameObject().setLocalEulerAngles({0, 0, 90});
    const Sprite shot = frame();
    // From the pivot at y = 480 the line runs 150 pixels up to 630: 627 and 483 are on it, 633 and
    // 475 are off it.
    EXPECT_TRUE(near(shot, {270, 480 + 147}, kRed));
    EXPECT_TRUE(near(shot, {270, 480 + 3}, kRed));
    EXPECT_TRUE(isBackground(shot, 270, 480 + 153));
    EXPECT_TRUE(isBackground(shot, 270, 480 - 5));
    EXPECT_TRUE(isBackground(shot, 270 + 100, 480));
}

TEST_F(RenderFixture, WorldCanvasElementLandsWhereTheCameraSays) {
    GameObject& board = w.createObject("Board");
    board.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
    board.setLocalScale({0.01f, 0.01f, 1});
    board.setPosition({1, -1, 0});
    image(board, {100, 0}, {50, 50}, kGreen);  // world (2, -1), half a world unit wide
    // The expected point comes from the camera, so the test fails if renderer and camera disagree.
    // The 50 units make 50 pixels here, 25 to each side, so an offset of 23 is inside and 28
    // outside.
    const Vec3 at = camera->worldToScreenPoint({2, -1, 0});
    const Sprite shot = frame();
    EXPECT_TRUE(near(shot, {at.x, at.y}, kGreen));
    EXPECT_TRUE(near(shot, {at.x + 23, at.y - 23}, kGreen));
    EXPECT_TRUE(isBackground(shot, int(at.x + 28), int(at.y)));
    EXPECT_TRUE(isBackground(shot, int(at.x), int(at.y - 28)));
}

// The ink of a text: non-background pixels, their count and bounding box.
struct Ink {
    // The start values lie beyond the picture, so the first ink pixel sets all four bounds; a
    // blank picture leaves count at 0 and the box inside out.
    int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};
Ink inkOf(const Sprite& shot) {
    Ink ink;
    const Uint8 bg[3] = {51, 102, 153};  // kBackground in bytes
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // rgba starts with the top row while y counts from the bottom, hence height - 1 - y.
            const Uint8* p = &shot.rgba[(static_cast<std::size_t>(shot.height - 1 - y) * shot.width + x) * 4];
            if (p[0] == bg[0] && p[1] == bg[1] && p[2] == bg[2]) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

struct TextFixture : RenderFixture {
    // These initialisers run after the base has built the world and the camera, and before the
    // constructor body sets size and text.
    GameObject& canvas = screenCanvas();
    GameObject& label = w.createObject("Label", &canvas);
    Text& text = label.addComponent<Text>();

    // A 400 x 100 pixel rectangle centred on the screen.
    TextFixture() : TextFixture(options()) {}
    explicit TextFixture(headless::TestWorld::Options o) : RenderFixture(std::move(o)) {
        label.addComponent<RectTransform>().size = {800, 200};
        text.text = "Lv. 12";
        text.fontSize = 80;
        text.color = {0, 0, 0, 1};
    }
};

TEST_F(TextFixture, TextDrawsInsideItsRectOnly) {
    const Ink ink = inkOf(frame());
    EXPECT_GT(ink.count, 200);
    EXPECT_GE(ink.minX, 70);
    EXPECT_LE(ink.maxX, 470);
    EXPECT_GE(ink.minY, 430);
    EXPECT_LE(ink.maxY, 530);
    // Capitals and digits have no descender, so the centre of the ink may sit off the middle of
    // the line, which the wider vertical tolerance allows for.
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 480, 12);  // vertically centred
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 270, 4);

    // Too long to fit: still nothing outside the rectangle.
    text.text = "A long line of text that wraps over several lines and overflows";
    const Ink cut = inkOf(frame());
    EXPECT_GE(cut.minX, 70);
    EXPECT_LE(cut.maxX, 470);
    EXPECT_GE(cut.minY, 430);
    EXPECT_LE(cut.maxY, 530);
}

TEST_F(TextFixture, AlignmentWrapBoldColourAndFade) {
    text.alignment = TextAlign::Left;
    const Ink left = inkOf(frame());
    text.alignment = TextAlign::Right;
    const Ink right = inkOf(frame());
    EXPECT_LT(left.minX, 80);
    EXPECT_GT(right.maxX, 460);
    EXPECT_NEAR(right.maxX - right.minX, left.maxX - left.minX, 2);

    text.alignment = TextAlign::Center;
    const Ink regular = inkOf(frame());
    text.bold = true;
    EXPECT_GT(inkOf(frame()).count, regular.count * 11 / 10);

    // Wrapped to the width: several lines, none wider than the rectangle.
    text.bold = false;
    text.fontSize = 40;
    label.getComponent<RectTransform>()->size = {400, 800};
    text.text = "one two three four five six seven eight nine ten eleven twelve";
    const Ink wrapped = inkOf(frame());
    EXPECT_GE(wrapped.minX, 170);
    EXPECT_LE(wrapped.maxX, 370);
    // 40 units are 20 pixels on this canvas, so the ink must be taller than three font sizes.
    EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * 20);

    // Colour is modulation: a new colour or a fade draws without a new raster.
    text.color = kRed;
    const Sprite shot = frame();
    int red = 0;
    // Counts pure red pixels, four bytes apart; those in the soft glyph edges are mixed with the
    // background and do not match.
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4)
        red += shot.rgba[i] == 255 && shot.rgba[i + 1] == 0 && shot.rgba[i + 2] == 0;
    EXPECT_GT(red, 50);
    EXPECT_EQ(target->renderer().stats().textRenders, 0);
    canvas.addComponent<CanvasGroup>().alpha = 0;
    EXPECT_EQ(inkOf(frame()).count, 0);
}

// Assets whose bold font file is damaged; the regular one is the game's own.
struct DamagedBoldFont {
    test::TempDir assets;
    DamagedBoldFont() {
        // The temporary world lives until the end of this statement; fonts holds its own path and
        // stays valid after it.
        const std::filesystem::path fonts = headless::TestWorld().world().resources().root() / "Fonts";
        std::filesystem::create_directories(assets.path() / "Fonts");
        std::filesystem::copy_file(fonts / "DejaVuSans.ttf", assets.path() / "Fonts/DejaVuSans.ttf");
        // The file exists but holds no font, so the failure comes from reading it and not from a
        // missing file.
        test::writeText(assets.path() / "Fonts/DejaVuSans-Bold.ttf", std::string(4000, '\x5a'));
    }
};

// Base order matters: the damaged folder has to be complete before TextFixture builds a world on
// its path.
struct DamagedBoldFontText : DamagedBoldFont, TextFixture {
    DamagedBoldFontText() : TextFixture(options(assets.path())) {}
};

TEST_F(DamagedBoldFontText, IsSaidOnceAndBoldTextsUseTheRegularFont) {
    text.bold = true;
    const std::size_t before = log::errorCount();
    Ink ink;
    for (int size : {80, 60, 40, 80}) {  // each size opens the font anew
        text.fontSize = size;
        ink = inkOf(frame());
    }
    // The bold font was needed at three sizes, one of them twice, yet the count may rise by one in
    // all.
    EXPECT_EQ(log::errorCount() - before, 1u);
    EXPECT_GT(ink.count, 200);
}

TEST_F(TextFixture, CachesDropWhatIsNoLongerDrawn) {
    SpriteRenderer& s = sprite(solid(10, 10, kWhite), {0, 3, 0});
    frame();
    EXPECT_EQ(target->renderer().stats().textTextures, 1u);
    EXPECT_EQ(target->renderer().stats().spriteTextures, 1u);
    frame();
    EXPECT_EQ(target->renderer().stats().textRenders, 0);

    label.setActive(false);
    s.sprite.reset();  // the last owner: its texture goes
    // The caches may hold on to unused textures for some frames; after 60 draws both must be
    // empty.
    for (int i = 0; i < 60; ++i) target->draw(w);
    EXPECT_EQ(target->renderer().stats().textTextures, 0u);
    EXPECT_EQ(target->renderer().stats().spriteTextures, 0u);

    // A new sprite at the address of a dead one is not drawn with the dead one's texture.
    Sprite storage = *solid(10, 10, kBlue);
    // The empty deleter leaves storage with the test, so the same address can serve two sprites in
    // turn.
    s.sprite = SpriteRef(&storage, [](const Sprite*) {});
    EXPECT_TRUE(near(frame(), {270, 780}, kBlue));
    s.sprite.reset();
    // No frame is drawn between the two sprites, so the renderer gets no chance to drop the blue
    // texture before it meets the same address again. It has to tell by other means that the first
    // sprite is dead.
    storage = *solid(10, 10, kGreen);
    s.sprite = SpriteRef(&storage, [](const Sprite*) {});
    EXPECT_TRUE(near(frame(), {270, 780}, kGreen));
}

TEST_F(RenderFixture, WithoutCameraOnlyScreenCanvasesDraw) {
    sprite(solid(40, 40, kWhite), {0, 0, 0}, kRed);
    GameObject& canvas = screenCanvas();
    image(canvas, {0, 400}, {100, 100}, kGreen);
    camera->gameObject().destroy();
    tw.step();
    ASSERT_EQ(w.mainCamera(), nullptr);
    const Sprite shot = frame();
    // The background colour belongs to the camera; without one the picture is black, and the
    // sprite at the centre is missing as well.
    EXPECT_TRUE(near(shot, {270, 480}, {0, 0, 0, 1}, 0));
    EXPECT_TRUE(near(shot, {270, 680}, kGreen));
}

TEST_F(RenderFixture, ScreenshotsRoundTripThroughPng) {
    sprite(solid(40, 40, kWhite), {0, 0, 0}, kRed);
    const auto file = tw.dataDir() / "shot.png";
    target->draw(w);
    ASSERT_TRUE(target->savePng(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    // Brings the file's pixel format to bytes in the order r, g, b, a, which the indexing below
    // relies on. The first surface is freed before the check, so a failed conversion does not leak
    // it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    // pitch is the row length in bytes and may include padding, so it is used in place of 4 *
    // width.
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + 480 * rgba->pitch;  // top-left origin
    EXPECT_EQ(row[270 * 4], 255);
    EXPECT_EQ(row[270 * 4 + 1], 0);
    EXPECT_EQ(row[10 * 4 + 2], 153);  // background blue 0.6
    SDL_FreeSurface(rgba);

    EXPECT_FALSE(target->savePng(tw.dataDir() / "missing" / "folder" / "shot.png"));
}

TEST_F(RenderFixture, WindowBackendDrawsWithTheDummyDriver) {
    // The last argument 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto window = SdlBackend::open({kW, kH, true});
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->pumpEvents(w));
    sprite(solid(40, 40, kWhite), {0, 0, 0}, kGreen);
    window->draw(w);
    const auto file = tw.dataDir() / "window.png";
    ASSERT_TRUE(window->saveScreenshot(w, file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // The centre comes from the saved picture's own size, so the test does not assume that it
    // equals the size asked for.
    const int cx = rgba->w / 2, cy = rgba->h / 2;
    const auto* px = static_cast<const Uint8*>(rgba->pixels) + cy * rgba->pitch + cx * 4;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    SDL_FreeSurface(rgba);
}

// A smoothed opaque picture shown larger than the window, as the duel's backdrop is, is scaled straight
// onto the window: no surface of the screen's size or larger is made for it in any frame, and the window
// shows what a picture in memory does.
TEST_F(RenderFixture, AnEnlargedBackdropInAWindowIsScaledWithoutATemporarySurface) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto window = SdlBackend::open({kW, kH, true});
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->pumpEvents(w));
    auto art = std::make_shared<Sprite>(*solid(kW, kH, kGreen));
    for (std::size_t i = 0; i < art->rgba.size(); i += 4) {  // stripes that show any shift
        const std::size_t x = i / 4 % kW, y = i / 4 / kW;
        art->rgba[i] = static_cast<std::uint8_t>(x * 9 % 256);
        art->rgba[i + 2] = static_cast<std::uint8_t>(y * 5 % 256);
    }
    GameObject& backdrop = sprite(art, {0.1f, -0.2f, 0}).gameObject();
    backdrop.setLocalScale({1.3f, 1.3f, 1});
    window->draw(w);                           // the texture is made
    backdrop.setPosition({0.15f, -0.25f, 0});  // a camera sway: drawn again
    test::AllocationWatch watch;
    EXPECT_LT(watch.largestDuring([&] { window->draw(w); }), std::size_t{kW} * kH);

    const auto file = tw.dataDir() / "window.png";
    ASSERT_TRUE(window->saveScreenshot(w, file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shown = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shown, nullptr);
    // The window may have opened smaller, to fit the display.
    auto memory = OffscreenTarget::create(shown->w, shown->h);
    ASSERT_TRUE(memory);
    memory->draw(w);
    const auto inMemory = memory->capture();
    ASSERT_TRUE(inMemory);
    const std::size_t row = static_cast<std::size_t>(shown->w) * 4;
    bool same = true;
    for (int y = 0; same && y < shown->h; ++y)
        same = std::equal(inMemory->rgba.begin() + y * row, inMemory->rgba.begin() + (y + 1) * row,
                          static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch);
    SDL_FreeSurface(shown);
    EXPECT_TRUE(same);
}

// The window's first frame takes every picture decoded ahead while the window opened, at the sizes it
// draws them at (the ring shows in the world at twice the screen's scale, before the canvas shows it at
// that scale), and the frame is byte for byte the one drawn without.
TEST_F(RenderFixture, TheFirstFrameIsTheSameWithItsPicturesDecodedAhead) {
    test::TempDir assets;
    test::writeText(
        assets.path() / "Art/Ring.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)"
        R"(<circle cx="150" cy="100" r="90" fill="#20c040" stroke="#102040" stroke-width="12"/></svg>)");
    test::writeText(assets.path() / "Art/Bar.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="60">)"
                    R"(<rect x="10" y="10" width="380" height="40" rx="20" fill="#c04020"/></svg>)");
    const SpriteRef ring = Resources(assets.path()).loadSprite("Art/Ring");
    const SpriteRef bar = Resources(assets.path()).loadSprite("Art/Bar");
    ASSERT_TRUE(ring && bar);
    GameObject& canvas = screenCanvas();
    image(canvas, {0, 200}, {300, 200}, kWhite, ring);
    image(canvas, {0, -300}, {400, 60}, kWhite, bar);
    sprite(ring, {0, -2, 0});
    image_file::dropDecodedAhead();
    const auto before = image_file::aheadCounts();
    EXPECT_EQ(SdlRenderer::decodeAhead(w, kW, kH), 2u);
    const Sprite ahead = frame();
    const auto after = image_file::aheadCounts();
    EXPECT_EQ(after.taken - before.taken, 2u);
    EXPECT_EQ(after.held, 0u);
    auto other = OffscreenTarget::create(kW, kH);
    other->draw(w);
    const auto own = other->capture();
    ASSERT_TRUE(own);
    EXPECT_TRUE(ahead.rgba == own->rgba);
}

// A window too tall for the display opens smaller: the pictures decoded ahead at the size asked for are
// decoded again for the window that opened, and its first frame takes them all.
TEST_F(RenderFixture, AWindowDecodesAheadAtTheSizeItOpenedAt) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    test::TempDir assets;
    test::writeText(
        assets.path() / "Art/Ring.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">)"
        R"(<circle cx="150" cy="100" r="90" fill="#20c040" stroke="#102040" stroke-width="12"/></svg>)");
    const SpriteRef ring = Resources(assets.path()).loadSprite("Art/Ring");
    ASSERT_TRUE(ring);
    image(screenCanvas(), {0, 200}, {300, 200}, kWhite, ring);
    sprite(ring, {0, -2, 0});
    image_file::dropDecodedAhead();
    const auto before = image_file::aheadCounts();
    EXPECT_EQ(SdlRenderer::decodeAhead(w, 4 * kW, 4 * kH), 1u);
    std::optional<SdlBackend::Size> heard;
    std::size_t started = 0;
    auto window = SdlBackend::open({4 * kW, 4 * kH, true}, [&](SdlBackend::Size pixels) {
        heard = pixels;
        started = SdlRenderer::decodeAhead(w, pixels.width, pixels.height);
    });
    ASSERT_TRUE(window && heard);
    EXPECT_EQ(*heard, window->outputSize());
    EXPECT_LT(heard->height, 4 * kH) << "the display is expected to be smaller than the window asked for";
    EXPECT_EQ(started, 1u);
    ASSERT_TRUE(window->pumpEvents(w));
    window->draw(w);
    EXPECT_EQ(image_file::aheadCounts().taken - before.taken, 1u);
}

TEST_F(RenderFixture, WindowBackendKeepsTheScreenAwakeOnlyWhenAsked) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto window = SdlBackend::open({kW, kH, true});
    ASSERT_TRUE(window);
    for (const bool awake : {true, false, true}) {
        w.time().screenNeverSleeps = awake;
        window->pace(w);
        // SDL asks the reverse question: a disabled screen saver means the screen is kept awake.
        EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_FALSE, awake);
    }
}

TEST(GameScreenshot, HeadlessRunWritesTheLastFrameAtTheWindowSize) {
    headless::TestWorld tw;  // for its temporary folder
    // The space in the name makes the quotes around the path in the command necessary.
    const auto file = tw.dataDir() / "last frame.png";
    const std::string command =
        std::string("\"") + DOTDUEL_BINARY_DIR + "/dotduel\" --headless --frames 3 --window 200x300" +
        " --data-dir \"" + (tw.dataDir() / "data").string() + "\" --screenshot \"" + file.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 300);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace dd
