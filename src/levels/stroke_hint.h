#pragma once

#include <cstddef>
#include <vector>

#include "levels/map_data.h"
#include "levels/map_solver.h"

namespace dd {

// The next segment to draw towards a complete stroke. When the stroke so far can still be completed
// the segment continues it; otherwise (or before a start) the player starts over at `from`.
struct StrokeHint {
    int from = 0;  // blue-dot ids; both 0 when the map has no complete stroke at all
    int to = 0;
    bool startOver = false;
    explicit operator bool() const { return from != 0; }
};

// A complete stroke a hint leads along and the dot on it where the hint begins: the end of the stroke
// as drawn, or the first dot when the player has to start over.
struct StrokeRoute {
    std::vector<int> path;  // blue-dot ids of a complete stroke; empty when the map has none
    std::size_t from = 0;   // index in path of the dot the hint begins at
    bool startOver = false;
    explicit operator bool() const { return !path.empty(); }
    // The segment the hint begins with; none for no route.
    StrokeHint first() const;
};

// Stroke states a hint may search on the frame it is asked for: well under a millisecond in a
// release build on a desktop, whatever the board.
inline constexpr long kHintSearchBudget = 1000;

// Hints for one board, made with the board: it finds one complete stroke then, so a hint along that
// stroke and every start over are instant; a stroke that has left it gets a search of at most
// `budget` states, and when that cannot say whether the stroke still finishes, the hint starts over
// along the board's stroke. Within the budget it leads where completeStroke() does.
class StrokeHinter {
public:
    explicit StrokeHinter(const MapData& map, long budget = kHintSearchBudget);

    // The complete stroke to lead a stroke whose path (as Stroke::path() records it) is `path`
    // along; none for a complete path or a map without a complete stroke.
    StrokeRoute route(const std::vector<int>& path) const;
    // The board's complete stroke; empty when there is none.
    const std::vector<int>& stroke() const { return stroke_; }

private:
    MapData map_;
    long budget_ = kHintSearchBudget;
    std::vector<int> stroke_;
};

}  // namespace dd
