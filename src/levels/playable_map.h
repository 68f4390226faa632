#pragma once

#include <optional>

#include "levels/map_data.h"

namespace dd {

// The map the game plays at level index level_Int: loaded as loadMapData does, then checked by the
// rules `dotduel-levels validate` applies (its catalogue entry, its file's format, the map itself).
// A map that fails gives exactly one logged error line and no record.
std::optional<MapData> loadPlayableMap(int level_Int, int id_LevelMap, const TextLoader& loadText);

}  // namespace dd
