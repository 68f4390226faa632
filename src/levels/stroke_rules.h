#pragma once

#include <vector>

#include "levels/map_data.h"

namespace dd {

// Until the tutorial is done a stroke starts on blue dot 1 only, the dot its hints point at; a player
// may leave the tutorial on any level, so every map must be winnable from it.
inline constexpr int kTutorialStartDot = 1;
// The blue dot a stroke must start on, or 0 when any blue dot will do.
constexpr int requiredStartDot(bool tutorialDone) {
    return tutorialDone ? 0 : kTutorialStartDot;
}
// Whether a stroke may start on blue dot `id` when it must start on `requiredDot` (0: any).
constexpr bool mayStartOn(int id, int requiredDot) {
    return requiredDot == 0 || id == requiredDot;
}

// What the drawing rules make of one map: the segments a stroke may draw and what drawing each
// collects. Blue dots are known by position (id k is the k-th entry), as the board looks them up.
// Segments that can never be drawn (a dot to itself, an unknown end) are left out, and a pair
// listed twice is one segment, since drawing it once uses it up in both directions.
class StrokeRules {
public:
    struct BlackOnSegment {
        int id = 0;
        int slot = 0;  // blackSlot(id)
    };
    struct Segment {
        int a = 0;  // blue-dot ids, in the order the map first lists them
        int b = 0;
        std::vector<BlackOnSegment> blackDots;  // collected by drawing it, in map order
    };

    explicit StrokeRules(const MapData& map);

    int blueCount() const { return blueCount_; }
    // What a complete stroke collects: every blue and every black dot.
    int dotCount() const { return dotCount_; }
    bool isBlueDot(int id) const { return id >= 1 && id <= blueCount_; }

    int segmentCount() const { return static_cast<int>(segments_.size()); }
    const Segment& segment(int index) const { return segments_[index]; }
    // The segment joining blue dots a and b in either direction; -1 when none does.
    int segmentBetween(int a, int b) const;
    // Indices of the segments ending at blue dot `id`, in map order; empty for an unknown dot.
    const std::vector<int>& segmentsAt(int id) const;

    // False when some black dot can never be collected (it lies on no segment, or shares its id
    // with another), so no stroke can ever be complete.
    bool blackDotsCollectable() const { return blackDotsCollectable_; }

    // Each collectable dot has one slot in 0..slotCount() - 1, blue dots first; black dots that
    // share an id share a slot, as a stroke collects that id once. -1 for a dot the map lacks.
    int blueSlot(int id) const { return isBlueDot(id) ? id - 1 : -1; }
    int blackSlot(int id) const;
    int slotCount() const { return blueCount_ + static_cast<int>(blackIds_.size()); }

private:
    int blueCount_ = 0;
    int dotCount_ = 0;
    bool blackDotsCollectable_ = true;
    std::vector<Segment> segments_;
    std::vector<std::vector<int>> segmentsAt_;  // by blue-dot position
    std::vector<int> blackIds_;                 // the distinct black-dot ids, ascending
};

}  // namespace dd
