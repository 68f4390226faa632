#pragma once

#include <vector>

#include "levels/map_data.h"

namespace dd {

// The search keys states by used-segment bit sets of this width.
inline constexpr int kSolverMaxSegments = 56;

enum class SolveStatus { Solved, Unsolvable, TooLarge };

struct StrokeSolution {
    SolveStatus status = SolveStatus::Unsolvable;
    std::vector<int> pointMoved;  // blue-dot ids in stroke order, as the game records them
};

// Searches for one stroke that collects every blue and black dot under the drawing rules: it
// starts on a blue dot (only `startDot` when non-zero), moves along straight segments, uses each
// segment once, and ends the moment the last dot is collected. The search is exhaustive, so
// Unsolvable is a proof. Segments that can never be drawn (a dot to itself, unknown ends,
// repeats) are ignored as the game ignores them.
StrokeSolution solveStroke(const MapData& map, int startDot = 0);

// Blue-dot ids from which a complete stroke exists, ascending.
std::vector<int> solvableStartDots(const MapData& map);

// Replays `pointMoved` under the drawing rules: true when every move is legal and the last move,
// and no earlier one, collects the last dot (the game ends the stroke right there).
bool isCompleteStroke(const MapData& map, const std::vector<int>& pointMoved);

}  // namespace dd
