#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "tutorial/tutorial.h"

namespace dd {

// One hint overlay per tutorial step, under the tutorial's first child.
void buildTutorial(World& world, GameObject& canvas) {
    struct Hint {
        const char* text;
        float y;  // placed where it hides neither what it points at nor the duellists
    };
    static constexpr Hint kHints[] = {
        // Each hint says what finishes its step.
        {"Tap Play to start your first duel", -260},
        {"Get ready: here comes your board", 140},
        {"Touch dot 1 and drag along the lines", 140},
        {"Collect every dot, then lift your finger", 140},
        {"Every dot made your archer stronger: watch the shot!", -640},
        {"You won! Tap Continue", -640},
        {"Open the outfit shop", 520},
        {"Roll for a new outfit", -700},
        {"Good luck!", -700},
        {"Close the shop", -700},
        {"Claim your daily reward", 520},
        {"Tap Play for your next duel", -260},
    };
    World::BuildScope scope(world);
    GameObject& root = ui_kit::element(canvas, "Tutorial", {0, 0}, {1080, 1920});
    GameObject& panel = ui_kit::element(root, "TutorialPanel", {0, 0}, {1080, 1920});
    for (const Hint& hint : kHints) {
        GameObject& card = ui_kit::image(panel, "Hint", {0, hint.y}, {900, 160}, {1, 1, 1, 1},
                                         ui_kit::sprite(world, "UI/Panels/Notice_900x160"))
                               .gameObject();
        card.getComponent<Image>()->raycastTarget = false;  // a hint never blocks what it points at
        ui_kit::text(card, "Text", {0, 0}, {860, 150}, hint.text, 52, {1, 1, 1, 1});
        card.setActive(false);
    }
    root.addComponent<Tutorial>();
}

}  // namespace dd
