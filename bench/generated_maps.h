#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "levels/map_data.h"
#include "levels/map_validator.h"

namespace dd::bench {

// How a generated board grows from its first segment.
enum class Growth {
    Trail,  // along one random trail from dot 1, so a complete stroke from dot 1 exists
    Blob,   // by random segments that touch what is there, so most boards have no complete stroke
};

// Boards bigger than any shipped one, up to the most segments a map may have, to see how the search
// grows. Blue dots sit on every other cell of the board (a 6 x 6 lattice), joined to neighbours
// across, down and along one diagonal of each lattice square, so no segment passes over or near
// another dot; the black dot of a segment sits on its middle cell, and about half of them carry one.
// The board is connected and numbers its blue dots in the order it reaches them. The same
// (segments, growth, seed) gives the same board everywhere.
inline MapData generatedMap(int segments, Growth growth, std::uint32_t seed) {
    constexpr int kLattice = 6;  // lattice points per row: cells 1, 3, .., 11
    // Random trails stop short when they run into their own segments; the longest of these many wins.
    constexpr int kTrailTries = 2000;
    std::mt19937 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    using Point = std::pair<int, int>;  // lattice coordinates 0..kLattice - 1
    std::vector<std::pair<Point, Point>> lattice;
    for (int y = 0; y < kLattice; ++y)
        for (int x = 0; x < kLattice; ++x) {
            if (x + 1 < kLattice) lattice.push_back({{x, y}, {x + 1, y}});
            if (y + 1 < kLattice) lattice.push_back({{x, y}, {x, y + 1}});
            if (x + 1 < kLattice && y + 1 < kLattice)
                lattice.push_back(random() % 2 ? std::pair{Point{x, y}, Point{x + 1, y + 1}}
                                               : std::pair{Point{x + 1, y}, Point{x, y + 1}});
        }

    // The lattice segments in the order the board takes them.
    std::vector<std::size_t> order;
    Point start{};  // where the trail begins
    if (growth == Growth::Trail) {
        for (int attempt = 0; attempt < kTrailTries && static_cast<int>(order.size()) < segments; ++attempt) {
            std::vector<char> taken(lattice.size(), 0);
            std::vector<std::size_t> trail;
            const Point from{static_cast<int>(below(kLattice)), static_cast<int>(below(kLattice))};
            Point at = from;
            while (static_cast<int>(trail.size()) < segments) {
                std::vector<std::size_t> onward;
                for (std::size_t e = 0; e < lattice.size(); ++e)
                    if (!taken[e] && (lattice[e].first == at || lattice[e].second == at)) onward.push_back(e);
                if (onward.empty()) break;
                const std::size_t e = onward[below(onward.size())];
                taken[e] = 1;
                trail.push_back(e);
                at = lattice[e].first == at ? lattice[e].second : lattice[e].first;
            }
            if (trail.size() > order.size()) {
                order = trail;
                start = from;
            }
        }
    } else {
        std::vector<char> taken(lattice.size(), 0);
        std::vector<char> reached(kLattice * kLattice, 0);
        const auto index = [](Point p) { return p.second * kLattice + p.first; };
        while (static_cast<int>(order.size()) < segments) {
            std::vector<std::size_t> touching;
            for (std::size_t e = 0; e < lattice.size(); ++e)
                if (!taken[e] &&
                    (order.empty() || reached[index(lattice[e].first)] || reached[index(lattice[e].second)]))
                    touching.push_back(e);
            if (touching.empty()) break;
            const std::size_t e = touching[below(touching.size())];
            taken[e] = 1;
            reached[index(lattice[e].first)] = reached[index(lattice[e].second)] = 1;
            order.push_back(e);
        }
    }

    MapData map;
    map.mapName = std::string(growth == Growth::Trail ? "trail " : "blob ") + std::to_string(segments) + "/" +
                  std::to_string(seed);
    std::map<Point, int> ids;
    const auto idOf = [&](Point p) {
        const auto [it, added] = ids.emplace(p, static_cast<int>(ids.size()) + 1);
        if (added) map.listBlueDot.push_back({1 + 2 * p.first, 1 + 2 * p.second, it->second});
        return it->second;
    };
    Point at = start;
    for (const std::size_t e : order) {
        // A trail lists each segment from where it stands, so dot 1 is where it starts.
        const auto [p, q] = lattice[e].first == at || growth == Growth::Blob
                                ? lattice[e]
                                : std::pair{lattice[e].second, lattice[e].first};
        at = q;
        const int a = idOf(p), b = idOf(q);
        map.listStraightSegment.push_back({a, b});
        if (random() % 2)
            map.listBlackDot.push_back({1 + p.first + q.first,
                                        1 + p.second + q.second,
                                        static_cast<int>(map.listBlackDot.size()) + 1,
                                        {a, b}});
    }
    map.mapText = buildMapText(map);
    return map;
}

// The boards the search benchmarks run over: a few seeds at each size.
inline std::vector<MapData> generatedMaps(int segments, Growth growth, int count = 8) {
    std::vector<MapData> maps;
    for (int seed = 1; seed <= count; ++seed)
        maps.push_back(generatedMap(segments, growth, static_cast<std::uint32_t>(seed)));
    return maps;
}

}  // namespace dd::bench
