#pragma once

// Where the match controller finds the parts of the board it builds and lights: the board panel's
// four groups, then the children of a grid cell and of its dot visuals.
namespace dd::board_layout {

// Board panel children.
inline constexpr int kGuideLines = 0;
inline constexpr int kStrokeLines = 1;
inline constexpr int kDragLineHolder = 2;
inline constexpr int kGrid = 3;

// Cell children.
inline constexpr int kMarker = 0;
inline constexpr int kBlackDotVisual = 1;
inline constexpr int kBlueDotVisual = 2;

// Dot visual children.
inline constexpr int kDotAtRest = 0;
inline constexpr int kDotLit = 1;

}  // namespace dd::board_layout
