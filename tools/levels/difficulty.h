#pragma once

#include <cstdint>

#include "levels/map_data.h"
#include "platform/core/random.h"

namespace dd::tools {

// How often a scribbled stroke wins a map: each stroke starts on a random blue dot and takes random
// legal moves until none is left, as a player drawing without a plan would.
struct Difficulty {
    int strokes = 0;
    int wins = 0;
    double winShare() const { return strokes > 0 ? static_cast<double>(wins) / strokes : 0; }
};

Difficulty measureDifficulty(const MapData& map, Random& random, int strokes);

// The difficulty table's measure: the same seed and count for every map, so a map's row depends on
// that map alone and the generator can aim at the value the table will show.
inline constexpr std::uint64_t kDifficultySeed = 1;
inline constexpr int kDifficultyStrokes = 2000;
Difficulty tableDifficulty(const MapData& map);

}  // namespace dd::tools
