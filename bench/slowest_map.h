#pragma once

#include <chrono>
#include <optional>

#include "levels/map_data.h"
#include "levels/map_folder.h"

namespace dd::bench {

// The shipped map on which `work` takes longest, by one timed pass over the campaign.
template <class Work>
std::optional<MapData> slowestShippedMap(Work work) {
    const TextLoader load = folderTextLoader(DOTDUEL_SOURCE_DIR "/assets");
    std::optional<MapData> slowest;
    std::chrono::nanoseconds longest{0};
    for (int id = 0; id <= kLastMapId; ++id) {
        const auto map = loadMapData(id, id, load);
        if (!map) continue;
        const auto start = std::chrono::steady_clock::now();
        work(*map);
        if (const auto took = std::chrono::steady_clock::now() - start; took > longest) {
            longest = took;
            slowest = map;
        }
    }
    return slowest;
}

}  // namespace dd::bench
