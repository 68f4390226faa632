#pragma once

#include <memory>
#include <span>
#include <vector>

#include "levels/map_data.h"
#include "levels/stroke_rules.h"

namespace dd {

// A dot a stroke collected: kind 0 a blue dot, kind 1 a black dot, with its map id.
struct CollectedDot {
    static constexpr int kBlue = 0;
    static constexpr int kBlack = 1;

    int kind = kBlue;
    int id = 0;
    bool operator==(const CollectedDot&) const = default;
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
    int slotOf(CollectedDot dot) const;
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
