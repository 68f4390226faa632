#pragma once

#include <vector>

#include "characters/figure_view.h"
#include "platform/core/component.h"

namespace dd {

class SpriteRenderer;

// A menu figure was enabled and wants the chosen outfit: the outfit shop, above, listens and dresses
// the menu figures; with no shop the figure stays as it is.
struct LobbyFigureEnabled {};

// The figure on the menu screens: it only wears the chosen outfit, which the outfit shop applies to
// its sprite renderers (those under the figure's animated root).
class CharacterLobby : public Component {
public:
    FigureView view;  // filled by the template
    std::vector<SpriteRenderer*> listSpriteRenderer;

    // Lists the active sprite renderers of the figure.
    void loadListSpriteRenderer();

protected:
    void onEnable() override;
    void start() override;
};

}  // namespace dd
