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

// Presses and releases the pointer on an element, a frame each, as a finger would.
inline void tap(headless::TestWorld& tw, const GameObject& element) {
    const Vec2 at = centreOf(element);
    tw.pointerDown(at);
    tw.step();
    tw.pointerUp(at);
    tw.step();
}

}  // namespace dd::test
