#include <algorithm>
#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"
#include "shop/shop_notices.h"

namespace dd {

namespace {
constexpr float kHeadHeight = 120;

void setActive(GameObject* g, bool active) {
    if (g) g->setActive(active);
}

void setText(GameObject* g, const std::string& s) {
    if (Text* t = g ? g->getComponent<Text>() : nullptr) t->text = s;
}
}  // namespace

void ShopController::loadShop() {
    loadOutfit();
    setCharacterLobby();
    setCharacterSkinPanel();
}

void ShopController::loadOutfit() {
    if (!SaveGame::instance) return;
    const std::string worn = SaveGame::instance->getKey("CharacterSkinChoose").value_or("");
    const std::vector<std::string> ownedIds = StaticVar::getBowSkinUnlock();
    int owned = 0;

    GameObject* grid = cells();
    for (int i = 0; grid && i < grid->childCount() && i < static_cast<int>(StaticVar::SkinId.size()); ++i) {
        GameObject* cell = grid->child(i);
        const std::string id(StaticVar::SkinId[i]);

        GameObject* headObject = cell->child(0) ? cell->child(0)->child(0) : nullptr;
        if (Image* head = headObject ? headObject->getComponent<Image>() : nullptr) {
            // Missing art keeps the placeholder rather than drawing nothing.
            if (SpriteRef sprite = StaticVar::getSpriteById(id, "Head", false)) {
                head->sprite = std::move(sprite);
                head->setNativeSize();
                const Vec2 native = head->size();
                if (native.y > 0) head->setSize({native.x / native.y * kHeadHeight, kHeadHeight});
            }
        }

        const bool isOwned = std::find(ownedIds.begin(), ownedIds.end(), id) != ownedIds.end();
        setActive(cell->child(0), isOwned);
        setActive(cell->child(1), false);
        setActive(cell->child(2), !isOwned);
        setActive(cell->child(3), false);
        if (!isOwned) continue;
        ++owned;
        if (id != worn) continue;
        setActive(cell->child(1), true);
        if (Text* talent = talentText())
            talent->text = "You have " + std::to_string(StaticVar::SkinTalentRate[i]) +
                           "% chance to activate bonus " + std::to_string(StaticVar::SkinTalentBonus[i]) +
                           " damage at the start.";
    }

    GameObject* group = buttonGroup();
    setActive(group, owned != static_cast<int>(StaticVar::SkinId.size()));
    if (!group) return;
    if (GameObject* roll = group->child(0)) setText(roll->child(0), std::to_string(StaticVar::getCostRoll()));
    if (GameObject* video = group->child(1))
        setText(video->child(1), "+" + std::to_string(StaticVar::earnWatchVideo[0]));
}

void ShopController::chooseOutfit(GameObject* t) {
    if (!t || !SaveGame::instance) return;
    const int index = t->siblingIndex();
    if (index < 0 || index >= static_cast<int>(StaticVar::SkinId.size())) return;
    const std::string id(StaticVar::SkinId[index]);
    const std::vector<std::string> ownedIds = StaticVar::getBowSkinUnlock();
    if (std::find(ownedIds.begin(), ownedIds.end(), id) == ownedIds.end()) return;
    SaveGame::instance->setKey(id, "CharacterSkinChoose");
    loadShop();
    setCharacterLobby();
    setCharacterSkinPanel();
    if (UIController::instance) UIController::instance->buttonMusic();
}

void ShopController::unlockOutfit(std::string_view id) {
    if (!SaveGame::instance) return;
    {
        // Owning and wearing are one grant.
        auto batch = world().store().batch();
        SaveGame::instance->setKey(id, "CharacterSkinChoose");
        SaveGame::instance->setKey(
            SaveGame::instance->getKey("CharacterSkinUnlock").value_or("") + "," + std::string(id),
            "CharacterSkinUnlock");
    }
    loadShop();
    setCharacterLobby();
    setCharacterSkinPanel();
}

void ShopController::setCharacterSkin() {
    setCharacterLobby();
    setCharacterSkinPanel();
}

void ShopController::setCharacterLobby() {
    GameObject* menu = world().system<Notices>().publish(MenuPanelWanted{}).menuPanel;
    if (!SaveGame::instance || !menu || !menu->child(0)) return;
    dress(menu->child(0)->child(0), SaveGame::instance->getKey("CharacterSkinChoose").value_or(""));
}

void ShopController::setCharacterSkinPanel() {
    if (!SaveGame::instance || !skinPanel || !skinPanel->child(3)) return;
    dress(skinPanel->child(3)->child(0), SaveGame::instance->getKey("CharacterSkinChoose").value_or(""));
}

void ShopController::checkCoin() {
    GameObject* visual = buttonMenu ? buttonMenu->child(0) : nullptr;
    GameObject* badge = visual ? visual->child(2) : nullptr;
    if (!badge) return;
    // Set once, not off and on again: each gold change would restart the badge's beat.
    badge->setActive(SaveGame::instance && SaveGame::instance->checkTutorialDone() &&
                     SaveGame::instance->checkGold(StaticVar::getCostRoll()));
}

void ShopController::watchVideo() {
    if (!AdsController::instance) return;
    // The reward reaches the services through their slots: the shop may be gone when the video ends.
    AdsController::instance->showReward([] {
        if (SaveGame::instance) SaveGame::instance->changeGold(StaticVar::earnWatchVideo[0]);
        if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::Receive);
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(
                std::string(StaticVar::name(StaticVar::eventKey::A3_WatchRubyInOutfits)));
    });
}

}  // namespace dd
