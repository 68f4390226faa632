#include "duel/stage_framing.h"

#include <algorithm>

namespace dd {

CameraView frameStage(const StageBox& stage, Vec2 screen, ScreenInsets insets, const CameraView& board) {
    const float band = 1 - insets.bottom - insets.top;
    if (screen.x <= 0 || screen.y <= 0 || band <= 0) return board;
    const Vec2 half = stage.halfSize();
    const float size =
        std::min(std::max(half.y / band, half.x * screen.y / screen.x), board.orthographicSize);
    if (size <= 0) return board;
    // The view runs from centre - size to centre + size; the band's middle lies (bottom - top) x size
    // above the view's.
    const Vec2 middle = stage.centre();
    return {{middle.x, middle.y - size * (insets.bottom - insets.top)}, size};
}

StageBox visibleBox(const CameraView& view, Vec2 screen) {
    const float halfHeight = view.orthographicSize;
    const float halfWidth = screen.y > 0 ? halfHeight * screen.x / screen.y : 0;
    return {view.centre.x - halfWidth, view.centre.x + halfWidth, view.centre.y - halfHeight,
            view.centre.y + halfHeight};
}

}  // namespace dd
