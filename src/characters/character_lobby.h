#pragma once

#include <functional>
#include <vector>

#include "characters/figure_view.h"
#include "platform/core/component.h"

namespace dd {

class SpriteRenderer;

// The figure on the menu screens: it only wears the chosen outfit, which the outfit shop applies to
// its sprite renderers (those under the figure's animated root).
class CharacterLobby : public Component {
public:
    FigureView view;  // filled by the template
    std::vector<SpriteRenderer*> listSpriteRenderer;

    // The outfit shop's dressing call (ShopController::setCharacterSkin); the shop sets it while it
    // exists and clears it when it goes, so a figure enabled without a shop stays as it is.
    static inline std::function<void()> shopSetCharacterSkin;

    // Lists the active sprite renderers of the figure.
    void loadListSpriteRenderer();

protected:
    void onEnable() override;
    void start() override;
};

}  // namespace dd
