/*
 * Gathers the active children first, because their count fixes where the row starts, then places
 * them in child order.
 */
#include "scenes/row_layout.h"

#include <vector>

#include "platform/core/game_object.h"

namespace dd {

void RowLayout::arrange() {
    std::vector<GameObject*> shown;
    for (GameObject* child : gameObject().children())
        if (child->activeSelf() && !child->destroyed()) shown.push_back(child);
    // Three at pitch 380 land at -380, 0 and 380; the empty case keeps the unsigned subtraction
    // from wrapping.
    const float first = -0.5f * pitch * static_cast<float>(shown.size() > 0 ? shown.size() - 1 : 0);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Vec3 at = shown[i]->localPosition();
        shown[i]->setLocalPosition({first + pitch * static_cast<float>(i), at.y, at.z});
    }
}

}  // namespace dd
