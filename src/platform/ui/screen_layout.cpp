#include "platform/ui/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace dd {

float ScreenLayout::bottomStrip(Vec2 window) const {
    if (!bottomStrip_) return 0;
    const float height = bottomStrip_(window);
    return std::isfinite(height) ? std::max(height, 0.0f) : 0;
}

PixelArea ScreenLayout::contentArea() const {
    const Input& in = world_.input();
    const Vec2 window{static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
    return contentArea(window, bottomStrip(window));
}

PixelArea ScreenLayout::contentArea(Vec2 window, float bottomStrip) {
    const PixelArea whole{{0, 0}, window};
    if (window.x <= 0 || window.y <= 0 || bottomStrip <= 0) return whole;
    // The largest column that fits the window while its banner room, lifted as needed, covers the
    // strip: limited by the width, by the height, or by the height above the banner.
    const Vec2 column = kReferenceScreen;
    const float scale = std::min(
        {window.x / column.x, window.y / column.y, (window.y - bottomStrip) / (column.y - kBannerRoom)});
    // A window hardly taller than its banner has no room for the game either way: keep it whole.
    if (!(scale > 0)) return whole;
    const float lift = std::max(0.0f, bottomStrip - kBannerRoom * scale);
    return {{0, lift}, {window.x, window.y - lift}};
}

}  // namespace dd
