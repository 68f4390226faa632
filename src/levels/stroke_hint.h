#pragma once

#include <vector>

#include "levels/map_data.h"

namespace dd {

// The next segment to draw towards a complete stroke. When the stroke so far can still be completed
// the segment continues it; otherwise (or before a start) the player starts over at `from`.
struct StrokeHint {
    int from = 0;  // blue-dot ids; both 0 when the map has no complete stroke at all
    int to = 0;
    bool startOver = false;
    explicit operator bool() const { return from != 0; }
};

// The hint for a stroke whose path (as Stroke::path() records it) is `path`: the solver's next move
// from it, or the first move of a complete stroke from scratch. A complete path gets none.
StrokeHint hintFor(const MapData& map, const std::vector<int>& path);

}  // namespace dd
