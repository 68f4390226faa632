#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "levels/map_data.h"

namespace dd::tools {

// A point of the 11 x 11 board grid, x from the left and y from the bottom, both from 1.
struct GridPoint {
    int x = 0;
    int y = 0;
    auto operator<=>(const GridPoint&) const = default;
};

// A named drawing of straight lines between grid points. Its text, one statement a line ('#' starts
// a comment):
//   name Paper boat                 the map's name
//   line 2,3 6,7 10,3               straight lines through the points in turn
//   loop 3,3 9,3 6,8                the same, closed back to its first point
//   rect 2,2 8,6                    the rectangle with these opposite corners
struct Figure {
    std::string name;
    std::vector<std::pair<GridPoint, GridPoint>> lines;
};

// The figure of a text; nullopt with `error` naming the line at fault.
std::optional<Figure> parseFigure(const std::string& text, std::string& error);

// Bounds on the difficulty table's share of scribbled strokes that win, 0..1.
struct Band {
    double low = 0;
    double high = 1;
};

// The solver decides a map of this many segments quickly; a figure with more is refused so the
// campaign stays quick to validate.
inline constexpr int kMaxGeneratedSegments = 40;

struct Generated {
    std::optional<MapData> map;  // with its catalogue bonus; empty when refused
    double share = 0;            // the difficulty table's share for it
    std::string refusal;         // why there is no map
};

// Turns a figure into a map: blue dots where its lines end, turn or cross, one segment per straight
// run between them, black dots on the runs' inner grid points, and dot 1 where a complete stroke
// starts. The seed picks which runs carry black dots; the head start then brings the table's share
// into the band. The same figure, seed and band give the same map.
Generated generateMap(const Figure& figure, std::uint64_t seed, Band band, int mapId);

// The catalogue's name for a figure's map file: "Map_<id>_" and the name's words run together, each
// capitalised ("Paper plane" at 60: "Map_60_PaperPlane").
std::string generatedMapNameId(int mapId, const std::string& figureName);

}  // namespace dd::tools
