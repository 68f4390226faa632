#include "levels/stroke_hint.h"

#include <algorithm>
#include <utility>

#include "levels/stroke.h"

namespace dd {

StrokeHint StrokeRoute::first() const {
    if (path.empty()) return {};
    return {path[from], path[from + 1], startOver};
}

StrokeHinter::StrokeHinter(const MapData& map, long budget)
    : map_(map), budget_(budget), stroke_(solveStroke(map).path) {}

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

}  // namespace dd
