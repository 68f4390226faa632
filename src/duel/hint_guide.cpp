#include "duel/hint_guide.h"

#include <algorithm>

namespace dd {

std::size_t hintedSegments(std::size_t left) {
    return std::min(left, std::max<std::size_t>(3, (left + 2) / 3));
}

StrokeHint HintGuide::show(const StrokeHinter& hinter, const Stroke& stroke) {
    clear();
    // Shown on the frame the video ends: the board's own stroke and a budgeted search keep it well
    // under a millisecond, starting over when the stroke as drawn would need a longer search.
    const StrokeRoute route = hinter.route(stroke.path());
    if (!route) return hint_;
    const std::size_t end = route.from + hintedSegments(route.path.size() - 1 - route.from);
    target_.assign(route.path.begin(), route.path.begin() + static_cast<long>(end) + 1);
    shownAt_ = stroke.path();
    hint_ = route.first();
    return hint_;
}

bool HintGuide::onTarget(const std::vector<int>& path) const {
    return path.size() < target_.size() && std::equal(path.begin(), path.end(), target_.begin());
}

bool HintGuide::leads(const Stroke& stroke) const {
    return showing() && (stroke.path() == shownAt_ || onTarget(stroke.path()));
}

std::vector<int> HintGuide::ahead(const Stroke& stroke) const {
    if (!leads(stroke)) return {};
    const std::vector<int>& path = stroke.path();
    // A stroke that has to start over still shows the whole hint from its first dot.
    const std::size_t begin = onTarget(path) && !path.empty() ? path.size() - 1 : 0;
    return {target_.begin() + static_cast<long>(begin), target_.end()};
}

void HintGuide::clear() {
    hint_ = {};
    shownAt_.clear();
    target_.clear();
}

}  // namespace dd
