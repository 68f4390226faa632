/*
 * Checks the numbers that the UI rests on: conversion between screen pixels and world points by an
 * orthographic camera, the choice of the main camera, and the scale factor of a canvas for several
 * screen sizes.
 */
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

TEST(Camera, ScreenPointsMapOntoTheOrthographicView) {
    headless::TestWorld tw;  // 1080 x 1920
    GameObject& o = tw.world().createObject("Main Camera");
    o.setLocalPosition({1, 2, -10});
    Camera& cam = o.addComponent<Camera>();
    cam.orthographicSize = 9.6f;  // a 10.8 x 19.2 view

    struct Case {
        Vec3 screen, world;
    };
    // The view reaches 5.4 to either side of the camera and 9.6 up and down. The pixel (270, 1440)
    // is a quarter of the screen left of the centre and a quarter above it, hence -2.7 and +4.8.
    // The screen point's z is the distance in front of the camera: 10 from -10 gives 0.
    const Case cases[] = {
        {{0, 0, 0}, {1 - 5.4f, 2 - 9.6f, -10}},
        {{540, 960, 0}, {1, 2, -10}},
        {{1080, 1920, 10}, {1 + 5.4f, 2 + 9.6f, 0}},
        {{270, 1440, 0}, {1 - 2.7f, 2 + 4.8f, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "," << c.screen.y);
        const Vec3 w = cam.screenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
        const Vec3 back = cam.worldToScreenPoint(w);
        // A world unit is 100 pixels, so 1e-2 pixels matches the 1e-4 allowed above.
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    }

    // Half the pixels, the same view.
    tw.world().input().setScreenSize(540, 960);
    const Vec3 corner = cam.screenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(corner.x, 6.4f, 1e-4);
    EXPECT_NEAR(corner.y, 11.6f, 1e-4);
}

TEST(Camera, TheFirstCameraBecomesTheMainOneUntilDestroyed) {
    headless::TestWorld tw;
    World& w = tw.world();
    EXPECT_EQ(w.mainCamera(), nullptr);
    GameObject& first = w.createObject("first");
    Camera& main = first.addComponent<Camera>();
    w.createObject("second").addComponent<Camera>();
    EXPECT_EQ(w.mainCamera(), &main);
    first.destroy();
    tw.step();
    // The second camera still exists but does not move up to be the main one.
    EXPECT_EQ(w.mainCamera(), nullptr);
}

TEST(CanvasScaler, ScaleFactorMatchesWidthHeightOrABlend) {
    struct Case {
        int width, height;
        float match, scale;
    };
    // Width is measured against 1080 and height against 1920. For 1080 x 2400 the ratios are 1 and
    // 1.25, and a match of 0.5 gives their geometric mean, about 1.118, not the average of 1.125.
    const Case cases[] = {
        {1080, 1920, 0, 1},
        {1080, 1920, 1, 1},
        {540, 960, 0, 0.5f},
        {540, 960, 1, 0.5f},
        {1080, 2400, 0, 1},
        {1080, 2400, 1, 1.25f},
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {1536, 2048, 0, 1536.0f / 1080},
        {1536, 2048, 1, 2048.0f / 1920},
    };
    headless::TestWorld tw;
    CanvasScaler& scaler = tw.world().createObject("Canvas").addComponent<CanvasScaler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.scaleFactor(c.width, c.height), c.scale, 1e-5);
    }
}

}  // namespace
}  // namespace dd
