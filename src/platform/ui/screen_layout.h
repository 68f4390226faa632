#pragma once

#include <functional>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"

namespace dd {

// A rectangle of the window in pixels, origin bottom-left.
struct PixelArea {
    Vec2 origin;
    Vec2 size;

    Vec2 centre() const { return origin + size * 0.5f; }
};

// Where the game lays itself out in the window. The design's 9:16 column keeps its lowest strip
// (kBannerRoom of its 1920 units) for the banner an ad network draws across the bottom of the window.
// Where a banner is taller than its room (a network's fixed-size banner on a wider window, where the
// column shrinks), the game's area rises off the window's bottom until the room covers the banner, so
// the board and every control stay above it on every shape. Cameras and the game's canvases map into
// this area; what lies outside it still shows the world and the backdrops.
class ScreenLayout : public FrameSystem {
public:
    static constexpr float kBannerRoom = 170;  // in the column's reference units

    explicit ScreenLayout(World& world) : world_(world) {}
    void advance(World&) override {}

    // From now on the bottom of the window is kept for a banner `height(window)` pixels tall. It stays
    // kept for the rest of the run, so the layout never jumps when the banner comes or goes.
    void keepBottomStrip(std::function<float(Vec2 window)> height);

    // The game's area in the world's current window. Every projection asks for it, so it is worked
    // out again only when the window's size changes.
    PixelArea contentArea() const;
    // The rule itself: the window with its bottom raised as far as a banner this tall needs.
    static PixelArea contentArea(Vec2 window, float bottomStrip);

private:
    float bottomStrip(Vec2 window) const;

    World& world_;
    std::function<float(Vec2)> bottomStrip_;
    mutable Vec2 lastWindow_{-1, -1};
    mutable PixelArea lastArea_;
};

}  // namespace dd
