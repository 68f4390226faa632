#pragma once

#include "platform/core/math.h"

namespace dd {

// A box in the world, edges in world units.
struct StageBox {
    float left = 0, right = 0, bottom = 0, top = 0;

    Vec2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
    Vec2 halfSize() const { return {(right - left) / 2, (top - bottom) / 2}; }
    bool contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    StageBox moved(Vec2 by) const { return {left + by.x, right + by.x, bottom + by.y, top + by.y}; }
};

// Where an orthographic camera looks: the middle of its view and half the view's height.
struct CameraView {
    Vec2 centre;
    float orthographicSize = 0;
};

// Shares of the screen's height at its bottom and top that the interface covers (the banner, hints,
// the top bar), so the stage is framed between them.
struct ScreenInsets {
    float bottom = 0, top = 0;
};

// The duel's camera on a screen of `screen` pixels: `stage` as large as the screen's shape allows,
// centred between the insets, and never further out than `board`, the view the board is played in.
// A screen without a size, or insets that leave no room, keep the board's view.
CameraView frameStage(const StageBox& stage, Vec2 screen, ScreenInsets insets, const CameraView& board);

// What a camera view shows on a screen of that shape.
StageBox visibleBox(const CameraView& view, Vec2 screen);

}  // namespace dd
