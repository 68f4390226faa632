#pragma once

#include <memory>
#include <span>
#include <vector>

#include "levels/map_data.h"

namespace dd {

// A dot the stroke collected: kind 0 a blue dot, kind 1 a black dot, with its map id.
struct CollectedDot {
    static constexpr int kBlue = 0;
    static constexpr int kBlack = 1;

    int kind = kBlue;
    int id = 0;
    bool operator==(const CollectedDot&) const = default;
};

// What the drawing rules make of one map: the segments a stroke may draw and what drawing each
// collects. Blue dots are known by position (id k is the k-th entry), as the board looks them up.
// Segments that can never be drawn (a dot to itself, an unknown end) are left out, and a pair
// listed twice is one segment, since drawing it once uses it up in both directions.
class StrokeRules {
public:
    struct BlackOnSegment {
        CollectedDot dot;
        int slot = 0;  // slotOf(dot)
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
    // share an id share a slot, as the stroke collects that id once. -1 for a dot the map lacks.
    int slotOf(CollectedDot dot) const;
    int slotCount() const { return blueCount_ + static_cast<int>(blackIds_.size()); }

private:
    int blueCount_ = 0;
    int dotCount_ = 0;
    bool blackDotsCollectable_ = true;
    std::vector<Segment> segments_;
    std::vector<std::vector<int>> segmentsAt_;  // by blue-dot position
    std::vector<int> blackIds_;                 // the distinct black-dot ids, ascending
};

// The outcome of a start or a move: refused, or accepted with the dots it collected in collection
// order (none when a move only revisits). The dots are a view into the stroke's list, good until
// the stroke changes.
struct StrokeStep {
    bool accepted = false;
    std::span<const CollectedDot> collected;
    explicit operator bool() const { return accepted; }
};

// One stroke over a map under the drawing rules: it starts on a blue dot, runs along segments from
// blue dot to blue dot, draws each segment at most once in either direction, and collects the
// blue dots it reaches and the black dots on the segments it draws. It is complete once every dot
// is collected; a complete stroke takes no further move. A default stroke has no map and accepts
// nothing.
class Stroke {
public:
    Stroke() = default;
    explicit Stroke(const MapData& map);
    explicit Stroke(std::shared_ptr<const StrokeRules> rules);

    // Starts on blue dot `id`, collecting it; refused for an unknown dot or a stroke already started.
    StrokeStep start(int id);
    // Whether the stroke may move from its end to blue dot `to` now.
    bool canMove(int to) const;
    // Moves to blue dot `to`: the black dots on the segment are collected first, in map order, then
    // the blue dot, each dot once only.
    StrokeStep move(int to);
    // Takes the last move back, with what it collected; the start stays.
    void undo();

    // Whether a segment joins blue dots a and b and this stroke has not drawn it in either direction.
    bool canDraw(int a, int b) const;
    bool hasCollected(CollectedDot dot) const;

    // Blue-dot ids in the order reached, repeats included: consecutive pairs are the segments drawn.
    const std::vector<int>& path() const { return path_; }
    // Each collected dot once, in collection order, which is the order of the shots.
    const std::vector<CollectedDot>& collected() const { return collected_; }
    // The blue dot the stroke stands on; 0 before the start.
    int end() const { return path_.empty() ? 0 : path_.back(); }
    bool started() const { return !path_.empty(); }
    bool complete() const;
    const StrokeRules* rules() const { return rules_.get(); }

private:
    struct Move {
        int segment = 0;
        std::size_t collectedBefore = 0;
    };

    // The segment a move to `to` would draw now; -1 when the move is refused.
    int segmentTo(int to) const;
    void collect(CollectedDot dot, int slot);
    StrokeStep stepSince(std::size_t collectedBefore) const;

    std::shared_ptr<const StrokeRules> rules_;
    std::vector<int> path_;
    std::vector<CollectedDot> collected_;
    std::vector<int> collectedSlots_;  // the slot of each collected dot
    std::vector<Move> moves_;
    std::vector<char> drawn_;  // by segment
    std::vector<char> have_;   // by slot
};

// Replays `path` through a stroke: true when every move is accepted and the last move, and no
// earlier one, completes it (the game ends the stroke right there). A lone start is no stroke.
bool isCompleteStroke(const MapData& map, const std::vector<int>& path);

}  // namespace dd
