#pragma once

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "levels/map_data.h"
#include "levels/map_folder.h"

namespace dd::bench {

// The map of `maps` on which `work` takes longest, by one timed pass; none when `maps` is empty.
template <class Work>
const MapData* slowestOf(const std::vector<MapData>& maps, Work work) {
    const MapData* slowest = nullptr;
    std::chrono::nanoseconds longest{-1};
    for (const MapData& map : maps) {
        const auto start = std::chrono::steady_clock::now();
        work(map);
        if (const auto took = std::chrono::steady_clock::now() - start; took > longest) {
            longest = took;
            slowest = &map;
        }
    }
    return slowest;
}

// Every map the game ships that loads.
inline std::vector<MapData> shippedMaps() {
    const TextLoader load = folderTextLoader(DOTDUEL_SOURCE_DIR "/assets");
    std::vector<MapData> maps;
    for (int id = 0; id <= kLastMapId; ++id)
        if (auto map = loadMapData(id, id, load)) maps.push_back(std::move(*map));
    return maps;
}

// The shipped map on which `work` takes longest.
template <class Work>
std::optional<MapData> slowestShippedMap(Work work) {
    const std::vector<MapData> maps = shippedMaps();
    const MapData* slowest = slowestOf(maps, work);
    return slowest ? std::optional<MapData>(*slowest) : std::nullopt;
}

}  // namespace dd::bench
