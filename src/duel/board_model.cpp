/*
 * Keeps the board's level, map and dot cells, and answers a lookup that misses with an empty id.
 */
#include "duel/board_model.h"

#include <utility>

namespace dd {

void BoardModel::load(int level, std::optional<MapData> map) {
    level_ = level;
    map_ = std::move(map);
    clearCells();
}

void BoardModel::clearCells() {
    blueCells_.clear();
    blackCells_.clear();
}

ObjectId BoardModel::blueCell(int id) const {
    // Ids count from 1, so blue dot 3 is entry 2.
    if (id < 1 || id > static_cast<int>(blueCells_.size())) return {};
    return blueCells_[static_cast<std::size_t>(id - 1)];
}

ObjectId BoardModel::blackCell(std::size_t index) const {
    return index < blackCells_.size() ? blackCells_[index] : ObjectId{};
}

}  // namespace dd
