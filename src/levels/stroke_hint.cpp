/*
 * Tries three answers in turn: none for a finished path, a continuation of the drawn path, then a
 * fresh solution.
 */
#include "levels/stroke_hint.h"

#include "levels/map_solver.h"
#include "levels/stroke.h"

namespace dd {

StrokeHint hintFor(const MapData& map, const std::vector<int>& path) {
    if (isCompleteStroke(map, path)) return {};
    if (!path.empty()) {
        const StrokeSolution onward = completeStroke(map, path);
        // Relies on onward.path beginning with path: after 3 dots, entries 2 and 3.
        if (onward.status == SolveStatus::Solved)
            return {onward.path[path.size() - 1], onward.path[path.size()], false};
    }
    const StrokeSolution fresh = solveStroke(map);
    if (fresh.status != SolveStatus::Solved) return {};
    return {fresh.path[0], fresh.path[1], true};
}

}  // namespace dd
