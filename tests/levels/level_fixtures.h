#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "levels/map_data.h"
#include "levels/stroke.h"

namespace dd::test {

// An in-memory resource store for the loader; remembers which paths were asked for.
struct FakeResources {
    std::map<std::string, std::string> files;
    std::vector<std::string> requested;

    TextLoader loader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            requested.push_back(path);
            const auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
    }
};

// Builds a map record from compact tables, the way a map file would list them.
inline MapData makeMap(std::vector<BlueDot> blue, std::vector<BlackDot> black,
                       std::vector<StraightSegment> segments) {
    MapData map;
    map.listBlueDot = std::move(blue);
    map.listBlackDot = std::move(black);
    map.listStraightSegment = std::move(segments);
    return map;
}

// Blue dots 1..n spread over the board, for tests that only read the graph.
inline std::vector<BlueDot> blueDots(int n) {
    std::vector<BlueDot> blue;
    for (int i = 1; i <= n; ++i) blue.push_back({1 + (i - 1) % 11, 1 + (i - 1) / 11, i});
    return blue;
}

// Black dots 1, 2, ... on the given blue-dot pairs (their cells do not matter to the graph).
inline std::vector<BlackDot> blackDotsOn(std::vector<std::pair<int, int>> pairs) {
    std::vector<BlackDot> out;
    for (std::size_t i = 0; i < pairs.size(); ++i) out.push_back({1, 11, static_cast<int>(i) + 1, pairs[i]});
    return out;
}

// The stroke that draws `path` on `map`, each dot of which the stroke must accept.
inline Stroke strokeAlong(const MapData& map, const std::vector<int>& path) {
    Stroke stroke(map);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool accepted = static_cast<bool>(i == 0 ? stroke.start(path[i]) : stroke.move(path[i]));
        EXPECT_TRUE(accepted) << "the fixture's stroke at dot " << path[i];
    }
    return stroke;
}

}  // namespace dd::test
