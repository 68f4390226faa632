#pragma once

#include <optional>
#include <vector>

#include "levels/map_data.h"

namespace dd {

// The search keys states by used-segment bit sets of this width.
inline constexpr int kSolverMaxSegments = 56;

// OutOfBudget: the search stopped at its budget before it could say.
enum class SolveStatus { Solved, Unsolvable, TooLarge, OutOfBudget };

// How many stroke states a search may try; kNoSearchBudget tries them all.
inline constexpr long kNoSearchBudget = 0;

struct StrokeSolution {
    SolveStatus status = SolveStatus::Unsolvable;
    std::vector<int> path;  // blue-dot ids in stroke order, as a Stroke's path() records them
};

// Searches for one complete Stroke (levels/stroke.h): it starts on a blue dot (only `startDot`
// when non-zero), takes at least one move and ends the moment the last dot is collected. The
// search is exhaustive, so Unsolvable is a proof.
StrokeSolution solveStroke(const MapData& map, int startDot = 0);

// Searches for a complete Stroke that begins with `prefix`, a path as a Stroke's path() records it;
// the solution's path holds the prefix and the moves after it. Unsolvable when no move order finishes
// it, or when the rules refuse the prefix itself. A prefix that is already complete is its own answer.
// With a budget the search gives up (OutOfBudget) after trying that many states.
StrokeSolution completeStroke(const MapData& map, const std::vector<int>& prefix,
                              long budget = kNoSearchBudget);

// Whether a complete Stroke can begin with `prefix`, as completeStroke() would say, decided from what
// is left of the board without trying move orders, so it stays quick where completeStroke() may not.
// None when the board is too tangled for that, or too large for the solver.
std::optional<bool> strokeCanFinish(const MapData& map, const std::vector<int>& prefix);

// Blue-dot ids from which a complete stroke exists, ascending.
std::vector<int> solvableStartDots(const MapData& map);

}  // namespace dd
