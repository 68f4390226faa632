#include "levels/stroke_hint.h"

#include <algorithm>
#include <utility>

#include "levels/stroke.h"

namespace dd {

StrokeHinter::StrokeHinter(const MapData& map, long budget)
    : map_(map), budget_(budget), stroke_(solveStroke(map).path) {}

StrokeHint StrokeHinter::hint(const std::vector<int>& path) const {
    const StrokeRoute r = route(path);
    if (!r) return {};
    return {r.path[r.from], r.path[r.from + 1], r.startOver};
}

StrokeRoute StrokeHinter::route(const std::vector<int>& path) const {
    if (stroke_.empty() || isCompleteStroke(map_, path)) return {};
    if (!path.empty()) {
        // Along the board's stroke the search would find that stroke again: it tries moves in the
        // same order from the same start.
        if (path.size() < stroke_.size() && std::equal(path.begin(), path.end(), stroke_.begin()))
            return {stroke_, path.size() - 1, false};
        StrokeSolution onward = completeStroke(map_, path, budget_);
        if (onward.status == SolveStatus::Solved) return {std::move(onward.path), path.size() - 1, false};
    }
    return {stroke_, 0, true};
}

StrokeHint hintFor(const MapData& map, const std::vector<int>& path) {
    return StrokeHinter(map, kNoSearchBudget).hint(path);
}

}  // namespace dd
