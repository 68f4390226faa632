#include "shop/shop_controller.h"

#include "characters/character_lobby.h"
#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "platform/core/game_object.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "shop/shop_notices.h"
#include "tutorial/tutorial.h"

namespace dd {

void ShopController::awake() {
    if (!claimInstance(instance, this)) {
        gameObject().destroy();
        return;
    }
    Notices& notices = world().system<Notices>();
    notices.subscribe<LobbyFigureEnabled>(*this, [this](const LobbyFigureEnabled&) { setCharacterSkin(); });
    notices.subscribe<GoldChanged>(*this, [this](const GoldChanged&) { checkCoin(); });
}

void ShopController::onEnable() {
    if (instance != this || enabledOnce_) return;
    enabledOnce_ = true;
    loadShop();
    invoke("checkCoin", 0.2, [this] { checkCoin(); });
}

// A roll stopped with its object must not leave the screen locked.
void ShopController::onDisable() {
    if (!rolling_ || gameObject().activeInHierarchy()) return;
    rolling_ = false;
    GameObject::setActive(noRaycastRoll, false);
}

void ShopController::onDestroy() {
    releaseInstance(instance, this);
}

void ShopController::dress(GameObject* character, const std::string& id) {
    CharacterLobby* lobby = character ? character->getComponent<CharacterLobby>() : nullptr;
    if (!lobby) return;
    if (lobby->listSpriteRenderer.empty()) lobby->loadListSpriteRenderer();
    StaticVar::changeSkin(lobby->listSpriteRenderer, id, false);
}

void ShopController::openShop() {
    if (!skinPanel) return;
    if (UIController::instance) UIController::instance->buttonMusic();
    skinPanel->setActive(true);
    loadShop();
    if (UIController::instance) UIController::instance->popupScale(skinPanel);
    Tutorial::setTutorialIsCheckFirstTime(TutorialStep::shopOpened);
}

void ShopController::closeShop() {
    if (!skinPanel || isRolling()) return;
    if (UIController::instance) {
        UIController::instance->buttonMusic();
        UIController::instance->popupScaleOff(skinPanel);
    } else {
        skinPanel->setActive(false);
    }
    const bool finishesStepNine =
        Tutorial::instance && Tutorial::instance->checkTutorial("") == TutorialStep::shopClosed;
    Tutorial::setTutorialIsCheckFirstTime(TutorialStep::shopClosed);
    // The next hint asks for the daily reward, which the menu otherwise checks only at start and on a
    // return from a match: check now, so the calendar opens (or, with no web clock, the step passes).
    if (finishesStepNine) world().system<Notices>().publish(DailyCheckWanted{});
}

}  // namespace dd
