#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui_layout.h"

namespace dd::test {

// A window's size in pixels, named for the pictures a test writes.
struct WindowShape {
    int width, height;
    const char* name = "";
};

inline void PrintTo(const WindowShape& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}

// The shapes a layout must hold at: the design's 9:16 phone, a taller phone, a tablet and a landscape
// window.
inline constexpr WindowShape kPortraitPhone{540, 960, "PortraitPhone"};
inline constexpr WindowShape kTallPhone{540, 1170, "TallPhone"};
inline constexpr WindowShape kTablet{768, 1024, "Tablet"};
inline constexpr WindowShape kLandscape{800, 600, "Landscape"};
inline constexpr std::array<WindowShape, 4> kLayoutShapes{kPortraitPhone, kTallPhone, kTablet, kLandscape};

inline headless::TestWorld::Options windowOptions(WindowShape shape) {
    headless::TestWorld::Options o;
    o.screenWidth = shape.width;
    o.screenHeight = shape.height;
    return o;
}

// An upright rectangle on the screen, in pixels from the bottom-left corner.
struct ScreenBox {
    Vec2 min, max;

    bool inside(Vec2 window) const {
        constexpr float kEdge = 0.5f;  // rounding of the layout's floats
        return min.x >= -kEdge && min.y >= -kEdge && max.x <= window.x + kEdge && max.y <= window.y + kEdge;
    }
    bool overlaps(const ScreenBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    Vec2 at(float u, float v) const { return {min.x + (max.x - min.x) * u, min.y + (max.y - min.y) * v}; }
    ScreenBox merged(const ScreenBox& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
};

inline std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// The upright box around an interface element's rectangle, turned or not; nullopt without one.
inline std::optional<ScreenBox> screenBoxOf(const GameObject* o) {
    const auto rect = o ? ui_layout::screenRect(*o) : std::nullopt;
    if (!rect) return std::nullopt;
    ScreenBox b{rect->corner(0, 0), rect->corner(0, 0)};
    for (const auto& [u, v] : {std::pair{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        b = b.merged({rect->corner(u, v), rect->corner(u, v)});
    return b;
}

// The same for an element the test needs: a failure when it has no rectangle.
inline ScreenBox requiredBoxOf(const GameObject* o) {
    if (auto box = screenBoxOf(o)) return *box;
    ADD_FAILURE() << (o ? o->name() : std::string("a missing part")) << " has no rectangle";
    return {};
}

}  // namespace dd::test
