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

void ScreenLayout::keepBottomStrip(std::function<float(Vec2 window)> height) {
    bottomStrip_ = std::move(height);
    lastWindow_ = {-1, -1};
}

PixelArea ScreenLayout::contentArea() const {
    const Input& in = world_.input();
    const Vec2 window{static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
    if (window.x != lastWindow_.x || window.y != lastWindow_.y) {
        lastArea_ = contentArea(window, bottomStrip(window));
        lastWindow_ = window;
    }
    return lastArea_;
}

PixelArea ScreenLayout::contentArea(Vec2 window, float bottomStrip) {
    const PixelArea whole{{0, 0}, window};
    if (window.x <= 0 || window.y <= 0 || bottomStrip <= 0) return whole;
    // The column stands in the middle of the area, as wide as the area or as tall. The area's bottom
    // rises the least that puts the column's banner room over the strip: while the width limits the
    // column, rising moves the column up by half of it; once the height does, the column sits on the
    // area's bottom and rises with it.
    const Vec2 column = kReferenceScreen;
    const float widthScale = window.x / column.x;
    const float byWidth =
        std::max(0.0f, 2 * bottomStrip - window.y + (column.y - 2 * kBannerRoom) * widthScale);
    const float lift =
        window.y - byWidth >= column.y * widthScale
            ? byWidth
            : std::max(0.0f, (column.y * bottomStrip - kBannerRoom * window.y) / (column.y - kBannerRoom));
    // A window hardly taller than its banner has no room for the game either way: keep it whole.
    if (!(lift < window.y * 0.5f)) return whole;
    return {{0, lift}, {window.x, window.y - lift}};
}

}  // namespace dd
