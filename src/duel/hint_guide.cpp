#include "duel/hint_guide.h"

#include <algorithm>

namespace dd {

StrokeHint HintGuide::show(const MapData& map, const Stroke& stroke) {
    clear();
    // Shown on the frame the video ends: the board's own stroke and a budgeted search keep it well
    // under a millisecond, starting over when the stroke as drawn would need a longer search.
    hint_ = StrokeHinter(map).hint(stroke.path());
    if (!hint_) return hint_;
    shownAt_ = stroke.path();
    target_ = hint_.startOver ? std::vector<int>{hint_.from} : stroke.path();
    target_.push_back(hint_.to);
    return hint_;
}

bool HintGuide::leads(const Stroke& stroke) const {
    if (!showing()) return false;
    const std::vector<int>& path = stroke.path();
    if (path == shownAt_) return true;
    return path.size() < target_.size() && std::equal(path.begin(), path.end(), target_.begin());
}

void HintGuide::clear() {
    hint_ = {};
    shownAt_.clear();
    target_.clear();
}

}  // namespace dd
