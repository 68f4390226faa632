#pragma once

#include "platform/core/game_object.h"
#include "platform/headless/test_world.h"
#include "platform/ui/ui_layout.h"

namespace dd::test {

// The centre of an interface element on the screen, in pointer pixels; (-1, -1) when it has no rect.
inline Vec2 centreOf(const GameObject& element) {
    const auto rect = ui_layout::screenRect(element);
    return rect ? rect->corner(0.5f, 0.5f) : Vec2{-1, -1};
}

// Presses and releases the pointer at a pixel, a frame each, as a finger would.
inline void tapAt(headless::TestWorld& tw, Vec2 at) {
    tw.pointerDown(at);
    tw.step();
    tw.pointerUp(at);
    tw.step();
}

// The same on an element's centre.
inline void tap(headless::TestWorld& tw, const GameObject& element) {
    tapAt(tw, centreOf(element));
}

}  // namespace dd::test
