#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace dd {

class Text;

// The outfit shop: the grid of the 12 outfits with the worn one's talent line, the roll button and the
// gold video, the two character previews, and the roll badge on the menu's shop button. One per game
// scene; a second one destroys its object. Split over one source file per concern (life and scene
// controls, catalogue, roll).
class ShopController : public Component {
public:
    static inline ShopController* instance = nullptr;

    // Blocks all input while shown (during a roll).
    GameObject* noRaycastRoll = nullptr;
    // The menu's shop button; its child 0 -> child 2 is the badge.
    GameObject* buttonMenu = nullptr;
    // Children: 3 -> 0 the panel's character; 4 -> 0 -> 0 the grid area (its child 0 -> child 0 the 12
    // cells in SkinId order, child 0 -> child 1 the button group: 0 roll with its price at child 0, 1 video
    // with its amount at child 1); 5 -> 1 the talent text. A cell: 0 owned view (child 0 the head image),
    // 1 worn mark, 2 lock cover, 3 roll highlight.
    GameObject* skinPanel = nullptr;

    // Catalogue and selection.
    void loadShop();
    void loadOutfit();
    void chooseOutfit(GameObject* t);
    // Grants and wears an outfit; does not check whether it is already owned.
    void unlockOutfit(std::string_view id);
    void setCharacterSkin();
    void setCharacterLobby();
    void setCharacterSkinPanel();
    // The menu badge: shown once the tutorial is done and the next roll is affordable.
    void checkCoin();
    void watchVideo();

    // Scene controls of the panel; they also finish tutorial steps 6 (open) and 9 (leave).
    void openShop();
    void closeShop();

    // Roll.
    void rollSkin();
    Routine rollSkinRoutine(int id, std::vector<int> keyLockNumber);
    // From the roll's first frame until its blocker goes away.
    bool isRolling() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    GameObject* gridContent() const;  // the grid area's child 0: cells under child 0, buttons under child 1
    GameObject* cells() const;
    GameObject* buttonGroup() const;
    Text* talentText() const;
    // Shows or hides the highlight of the cell at grid position keyLockNumber[k].
    void setHighlight(const std::vector<int>& keyLockNumber, int k, bool on);
    // Dresses a menu figure (a CharacterLobby) in the outfit.
    static void dress(GameObject* character, const std::string& id);
    // The match controller's tutorial gate: marks the step when it is the current one.
    void tutorialGate(int step);

    bool rolling_ = false;
    bool enabledOnce_ = false;
};

}  // namespace dd
