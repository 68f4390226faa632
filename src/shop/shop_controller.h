#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "shop/shop_view.h"

namespace dd {

// The outfit shop: the grid of the 12 outfits with the worn one's talent line, the roll button and the
// gold video, the two character previews, and the roll badge on the menu's shop button. One per game
// scene; a second one destroys its object. Split over one source file per concern (life and scene
// controls, catalogue, roll).
class ShopController : public Component {
public:
    static inline ShopController* instance = nullptr;

    // Blocks all input while shown (during a roll).
    GameObject* noRaycastRoll = nullptr;
    // The menu's shop button.
    GameObject* buttonMenu = nullptr;
    // The outfit panel.
    GameObject* skinPanel = nullptr;
    // The parts of the panel, of the button and of the menu figure the shop fills; the scene fills it.
    ShopView view;
    // The calendar day (0-based) that gives an outfit, if one does; the scene fills it, as the calendar
    // sits above the shop.
    std::function<std::optional<int>(std::string_view outfit)> calendarDay;

    // Catalogue and selection.
    void loadShop();
    void loadOutfit();
    // An owned outfit is worn; a locked one tells how it is won.
    void chooseOutfit(GameObject* t);
    // How the outfit at `index` of SkinId is won, from its own data; empty when nothing gives it.
    std::string howToWin(std::size_t index) const;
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
    // The cell at grid position keyLockNumber[k]; nullptr when k or the position is out of range.
    const OutfitCellView* cellAt(const std::vector<int>& keyLockNumber, int k) const;
    // Shows or hides the highlight of the cell at grid position keyLockNumber[k].
    void setHighlight(const std::vector<int>& keyLockNumber, int k, bool on);
    // Dresses a menu figure (a CharacterLobby) in the outfit.
    static void dress(GameObject* character, const std::string& id);
    // The one outfit grant of the roll, the gift and the calendar, written into the caller's batch:
    // appends the outfit to the owned list, then wears it, so the worn outfit is always owned.
    void grantOutfit(std::string_view id);

    bool rolling_ = false;
    bool enabledOnce_ = false;
};

}  // namespace dd
