#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "levels/map_data.h"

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

}  // namespace dd::test
