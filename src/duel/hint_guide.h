#pragma once

#include <vector>

#include "levels/map_data.h"
#include "levels/stroke.h"
#include "levels/stroke_hint.h"

namespace dd {

// The hint a player watched a video for, from the moment it is shown until the stroke moves on:
// either past the hinted segment or off it.
class HintGuide {
public:
    // Works out the hint for `stroke` and keeps it on show; nothing (and nothing on show) for a
    // complete stroke or a map without one.
    StrokeHint show(const MapData& map, const Stroke& stroke);
    // Whether the hint on show still leads `stroke`: the stroke is as it was when the hint came, or
    // on its way along the hinted segment and not yet over it.
    bool leads(const Stroke& stroke) const;
    bool showing() const { return static_cast<bool>(hint_); }
    const StrokeHint& hint() const { return hint_; }
    void clear();

private:
    StrokeHint hint_;
    std::vector<int> shownAt_;  // the stroke's path when the hint came
    std::vector<int> target_;   // its path once the hinted segment is drawn
};

}  // namespace dd
