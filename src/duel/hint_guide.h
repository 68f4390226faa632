#pragma once

#include <cstddef>
#include <vector>

#include "levels/stroke.h"
#include "levels/stroke_hint.h"

namespace dd {

// How many segments a hint shows when `left` segments finish the stroke: a third of them, and at
// least three, so a hint is worth the video it costs.
std::size_t hintedSegments(std::size_t left);

// The hint a player watched a video for, from the moment it is shown until the stroke moves on: the
// next segments of a complete stroke, fewer as the stroke follows them, gone once the stroke leaves
// them or has drawn them all.
class HintGuide {
public:
    // Works out the hint for `stroke` with its board's hinter and keeps it on show; nothing (and
    // nothing on show) for a complete stroke or a map without one. The answer is the first hinted
    // segment.
    StrokeHint show(const StrokeHinter& hinter, const Stroke& stroke);
    // Whether the hint on show still leads `stroke`: the stroke is as it was when the hint came, or
    // on its way along the hinted segments and not yet at their end.
    bool leads(const Stroke& stroke) const;
    // The blue dots of the hinted segments `stroke` has still to draw, in drawing order, the first
    // being where they begin; empty once the hint no longer leads it.
    std::vector<int> ahead(const Stroke& stroke) const;
    bool showing() const { return static_cast<bool>(hint_); }
    const StrokeHint& hint() const { return hint_; }
    void clear();

private:
    bool onTarget(const std::vector<int>& path) const;

    StrokeHint hint_;
    std::vector<int> shownAt_;  // the stroke's path when the hint came
    std::vector<int> target_;   // its path once every hinted segment is drawn
};

}  // namespace dd
