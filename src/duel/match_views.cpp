/*
 * Finds a collected dot's cell by looking its id up in the map's list for its kind, then in the
 * grid.
 */
#include "duel/match_views.h"

namespace dd {

const CellView* BoardView::cellOf(const MapData& map, CollectedDot dot) const {
    if (dot.kind == CollectedDot::kBlue) {
        for (const BlueDot& blue : map.listBlueDot)
            if (blue.id == dot.id) return cell(blue.x, blue.y);
    } else {
        for (const BlackDot& black : map.listBlackDot)
            if (black.id == dot.id) return cell(black.x, black.y);
    }
    return nullptr;
}

}  // namespace dd
