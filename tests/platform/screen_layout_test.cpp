#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {
namespace {

// The game's area for a window and the banner kept at its bottom: the 9:16 column fitted into it
// keeps its banner room over the banner, and the area rises only as far as that needs.
TEST(ScreenLayout, TheGamesAreaRisesOffTheBottomOnlyAsFarAsTheBannerNeeds) {
    struct Case {
        Vec2 window;
        float banner;
        float lift;  // how far the area's bottom sits above the window's
    } cases[] = {
        {{540, 960}, 85, 0},            // a phone: the banner fills the column's room exactly
        {{540, 1170}, 93.8f, 0},        // taller: the column stands in the middle, its room above the banner
        {{540, 1400}, 400, 190},        // a banner past the margin: the column rises by half the lift
        {{768, 1024}, 104.7f, 15.36f},  // a tablet: the banner is taller than the room
        {{800, 600}, 81.8f, 31.46f},    // landscape
        {{800, 600}, 0, 0},             // no banner kept: the whole window
        {{300, 60}, 80, 0},             // a window hardly taller than its banner stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y) + " banner " +
                     std::to_string(c.banner));
        const PixelArea area = ScreenLayout::contentArea(c.window, c.banner);
        EXPECT_NEAR(area.origin.y, c.lift, 0.05f);
        EXPECT_EQ(area.origin.x, 0);
        EXPECT_EQ(area.size.x, c.window.x);
        EXPECT_NEAR(area.origin.y + area.size.y, c.window.y, 1e-3f) << "the area reaches the top";
        if (c.banner <= 0 || c.window.y < 2 * c.banner) continue;
        // The fitted column's room reaches over the banner; where the area rose, exactly to its top.
        const float column = std::min(area.size.x / kReferenceScreen.x, area.size.y / kReferenceScreen.y);
        const float columnBottom = area.origin.y + (area.size.y - kReferenceScreen.y * column) / 2;
        const float roomTop = columnBottom + ScreenLayout::kBannerRoom * column;
        if (area.origin.y > 0)
            EXPECT_NEAR(roomTop, c.banner, 0.05f);
        else
            EXPECT_GE(roomTop, c.banner - 1e-3f);
    }
}

// Cameras and the game's canvases map into the area; an SDK's canvas covers the whole window.
TEST(ScreenLayout, CamerasAndCanvasesMapIntoTheAreaAndAnSdksViewOverTheWindow) {
    headless::TestWorld::Options options;
    options.screenWidth = 800;
    options.screenHeight = 600;
    headless::TestWorld tw(options);
    World& w = tw.world();
    w.system<ScreenLayout>().keepBottomStrip([](Vec2) { return 100.0f; });
    const PixelArea area = w.system<ScreenLayout>().contentArea();
    ASSERT_GT(area.origin.y, 0);

    Camera& camera = w.createObject("Main Camera").addComponent<Camera>();
    camera.orthographicSize = 9.6f;
    const Vec3 centre = camera.worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.y, area.centre().y, 1e-3f);
    EXPECT_NEAR(camera.worldToScreenPoint({0, 9.6f, 0}).y, area.origin.y + area.size.y, 1e-3f);
    const Vec3 back = camera.screenToWorldPoint({123, 45, 0});
    const Vec3 again = camera.worldToScreenPoint(back);
    EXPECT_NEAR(again.x, 123, 1e-3f);
    EXPECT_NEAR(again.y, 45, 1e-3f);

    const auto canvasWith = [&](const char* name, bool overWindow) -> GameObject& {
        GameObject& root = w.createObject(name);
        root.addComponent<Canvas>().overWholeWindow = overWindow;
        root.addComponent<CanvasScaler>().matchWidthOrHeight = 1;
        GameObject& top = w.createObject("Top", &root);
        top.setLocalPosition({0, 960, 0});
        top.addComponent<RectTransform>();
        return top;
    };
    // The top of the 1920-unit column meets the window's top either way; its middle is the area's.
    const auto game = ui_layout::screenPoint(canvasWith("Game", false));
    const auto sdk = ui_layout::screenPoint(canvasWith("Sdk", true));
    ASSERT_TRUE(game && sdk);
    EXPECT_NEAR(game->y, 600, 1e-3f);
    EXPECT_NEAR(sdk->y, 600, 1e-3f);
    const auto gameCanvas = w.find("Game")->getComponent<Canvas>();
    const auto sdkCanvas = w.find("Sdk")->getComponent<Canvas>();
    EXPECT_NEAR(ui_layout::pixelsPerUnit(*gameCanvas) * 1920, area.size.y, 1e-2f);
    EXPECT_NEAR(ui_layout::pixelsPerUnit(*sdkCanvas) * 1920, 600, 1e-2f);
}

}  // namespace
}  // namespace dd
