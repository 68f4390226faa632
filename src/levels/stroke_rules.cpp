/*
 * Indexes a map once, in the constructor, so that later lookups work on numbers. Segments come
 * first, because each black dot is then attached to the segment its two ends name; the black ids
 * must be sorted and free of repeats before blackSlot() searches them.
 */
#include "levels/stroke_rules.h"

#include <algorithm>

namespace dd {

namespace {

// Gives segmentsAt() something to return by reference for an unknown id.
const std::vector<int> kNoSegments;

}  // namespace

StrokeRules::StrokeRules(const MapData& map)
    : blueCount_(static_cast<int>(map.listBlueDot.size())),
      dotCount_(map.dotCount()),
      segmentsAt_(map.listBlueDot.size()) {
    for (const StraightSegment& s : map.listStraightSegment) {
        // The lookup sees the segments accepted so far, so 2-1 listed after 1-2 is dropped.
        if (!isBlueDot(s.a) || !isBlueDot(s.b) || s.a == s.b || segmentBetween(s.a, s.b) >= 0) continue;
        const int index = segmentCount();
        segments_.push_back({s.a, s.b, {}});
        segmentsAt_[s.a - 1].push_back(index);
        segmentsAt_[s.b - 1].push_back(index);
    }
    for (const BlackDot& d : map.listBlackDot) blackIds_.push_back(d.id);
    std::sort(blackIds_.begin(), blackIds_.end());
    const auto repeats = std::unique(blackIds_.begin(), blackIds_.end());
    if (repeats != blackIds_.end()) blackDotsCollectable_ = false;
    blackIds_.erase(repeats, blackIds_.end());
    for (const BlackDot& d : map.listBlackDot) {
        const int on = segmentBetween(d.Point.first, d.Point.second);
        if (on < 0)
            blackDotsCollectable_ = false;
        else
            segments_[on].blackDots.push_back({d.id, blackSlot(d.id)});
    }
}

int StrokeRules::segmentBetween(int a, int b) const {
    for (const int index : segmentsAt(a)) {
        const Segment& s = segments_[index];
        if ((s.a == a && s.b == b) || (s.a == b && s.b == a)) return index;
    }
    return -1;
}

const std::vector<int>& StrokeRules::segmentsAt(int id) const {
    return isBlueDot(id) ? segmentsAt_[id - 1] : kNoSegments;
}

int StrokeRules::blackSlot(int id) const {
    const auto it = std::lower_bound(blackIds_.begin(), blackIds_.end(), id);
    if (it == blackIds_.end() || *it != id) return -1;
    // With 4 blue dots and black ids 3 and 8, the blue dots hold slots 0 to 3 and id 8 gets 4 + 1
    // = 5.
    return blueCount_ + static_cast<int>(it - blackIds_.begin());
}

}  // namespace dd
