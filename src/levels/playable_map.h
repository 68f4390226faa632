#pragma once

#include <optional>

#include "levels/map_data.h"

namespace dd {

// The map the game plays at level index level_Int: loaded as loadMapData does, then refused only for
// what cannot be played (its catalogue entry's faults, the map's playBlockers); what else
// `dotduel-levels validate` reports is the designer's to fix. A refused map gives exactly one logged
// error line and no record.
std::optional<MapData> loadPlayableMap(int level_Int, int id_LevelMap, const TextLoader& loadText);

}  // namespace dd
