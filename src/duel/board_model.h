#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "levels/map_data.h"
#include "platform/core/object_id.h"

namespace dd {

// The board of the current attempt: its level index, its map, the dots' colour variant and the grid
// cell of each dot. Cells are kept by id, so whoever reads one resolves it through the world.
class BoardModel {
public:
    // A new board for level index `level` (no map when loading failed); no cells placed yet.
    void load(int level, std::optional<MapData> map);
    // Forgets the cells; the level and the map stay for the next build of the same board.
    void clearCells();

    int level() const { return level_; }
    void setLevel(int level) { level_ = level; }
    const std::optional<MapData>& map() const { return map_; }

    // Cells in map order, kept even when a dot lies outside the grid so that entry id - 1 stays blue
    // dot id's cell.
    void placeBlueDot(ObjectId cell) { blueCells_.push_back(cell); }
    void placeBlackDot(ObjectId cell) { blackCells_.push_back(cell); }
    // No id for an unknown dot or one outside the grid.
    ObjectId blueCell(int id) const;
    ObjectId blackCell(std::size_t index) const;
    const std::vector<ObjectId>& blueCells() const { return blueCells_; }
    const std::vector<ObjectId>& blackCells() const { return blackCells_; }

    int colorIndex = 0;  // which lit variant the dots and lines of this board use

private:
    int level_ = 0;
    std::optional<MapData> map_;
    std::vector<ObjectId> blueCells_;
    std::vector<ObjectId> blackCells_;
};

}  // namespace dd
