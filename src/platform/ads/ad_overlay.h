#pragma once

#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object_id.h"

namespace dd {

class Button;
class GameObject;
class World;

// The simulated networks' own views, built from interface objects on screen-space canvases above
// everything the game draws: a full-screen ad (dimmed background, a card with the network's name
// and a countdown, a close button for rewarded videos) and the banner strip at the bottom. Both
// survive scene loads, as an SDK's views would.
class AdOverlay {
public:
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kFullScreenName = "AdFullScreen";
    static constexpr const char* kBannerName = "AdBanner";

    // `onClose` runs when the player presses the close button (only built when `closable`).
    static ObjectId openFullScreen(World& world, const std::string& title, const std::string& kind,
                                   bool closable, std::function<void()> onClose);
    static ObjectId openBanner(World& world, const std::string& label, bool top = false);
    // Pixels the banner strip takes at the bottom of a window of this size.
    static float bannerHeight(Vec2 window);
    static void close(World& world, ObjectId view);
    static bool isOpen(const World& world, ObjectId view);

    // Refits the canvas to the current screen and shows the countdown text.
    static void refresh(World& world, ObjectId view, const std::string& countdown);
    // Whether a full-screen ad covers the screen. Its dimmed background is a raycast target on the
    // topmost canvas, so the interface's hit test stops there and presses count as over the
    // interface; the close button is an ordinary button.
    static bool fullScreenShowing(const World& world);
    static GameObject* fullScreen(const World& world);
    static Button* closeButton(const World& world, ObjectId view);
    // Screen-pixel centre of an element laid out on one of these canvases.
    static Vec2 screenCenter(World& world, const GameObject& element);
};

}  // namespace dd
