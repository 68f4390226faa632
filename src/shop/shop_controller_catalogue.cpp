/*
 * Draws the outfit panel from two saved keys, the owned list and the worn id, and writes them when
 * an outfit is chosen or granted. Changes are saved first and drawn after, because the drawing
 * methods take no outfit and read the keys back. One index ties a cell to its id, talent numbers
 * and draw weight, so the grid's order must match SkinId. The video button takes another path: its
 * gold goes straight to the save.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"

namespace dd {

namespace {
constexpr float kHeadHeight = 120;

// A part that is gone or has no Text is skipped, so a partly filled view still loads.
void setText(const World& w, ObjectId part, const std::string& s) {
    GameObject* g = w.get(part);
    if (Text* t = g ? g->getComponent<Text>() : nullptr) t->text = s;
}

// Missing art keeps the placeholder rather than drawing nothing.
void showHead(GameObject* headObject, const std::string& id) {
    Image* head = headObject ? headObject->getComponent<Image>() : nullptr;
    SpriteRef sprite = head ? StaticVar::getSpriteById(id, "Head", false) : nullptr;
    if (!sprite) return;
    head->sprite = std::move(sprite);
    // Native size is set first so that size() below gives the sprite's own proportions.
    head->setNativeSize();
    const Vec2 native = head->size();
    // Fixes the height and keeps the proportions: a 60 by 240 sprite becomes 60 / 240 * 120 = 30
    // wide and 120 high. The check avoids dividing by a zero height.
    if (native.y > 0) head->setSize({native.x / native.y * kHeadHeight, kHeadHeight});
}
}  // namespace

void ShopController::loadShop() {
    loadOutfit();
    setCharacterLobby();
    setCharacterSkinPanel();
}

void ShopController::loadOutfit() {
    if (!SaveGame::instance) return;
    const World& w = world();
    const std::string worn = SaveGame::instance->getKey("CharacterSkinChoose").value_or("");
    const std::vector<std::string> ownedIds = StaticVar::getBowSkinUnlock();
    int owned = 0;

    // Runs over the cells but indexes the StaticVar tables, so there must be no more cells than
    // outfits.
    for (std::size_t i = 0; i < view.cells.size(); ++i) {
        const OutfitCellView& cell = view.cells[i];
        const std::string id(StaticVar::SkinId[i]);
        showHead(w.get(cell.head), id);

        const bool isOwned = std::find(ownedIds.begin(), ownedIds.end(), id) != ownedIds.end();
        GameObject::setActive(w.get(cell.owned), isOwned);
        // Cleared on every cell and set again below for the worn one, so the mark of the outfit
        // worn before goes away.
        GameObject::setActive(w.get(cell.worn), false);
        GameObject::setActive(w.get(cell.lock), !isOwned);
        GameObject::setActive(w.get(cell.highlight), false);
        if (!isOwned) continue;
        ++owned;
        // Reached for owned outfits only: a worn id absent from the owned list gets no mark and
        // leaves the talent line as it was.
        if (id != worn) continue;
        GameObject::setActive(w.get(cell.worn), true);
        setText(w, view.talent,
                "You have " + std::to_string(StaticVar::SkinTalentRate[i]) + "% chance to activate bonus " +
                    std::to_string(StaticVar::SkinTalentBonus[i]) + " damage at the start.");
    }

    // Counts cells, not list entries, so an outfit listed twice counts once. With 12 outfits the
    // buttons stay at 11 owned and go at 12.
    GameObject::setActive(w.get(view.buttons), owned != static_cast<int>(StaticVar::SkinId.size()));
    setText(w, view.rollPrice, std::to_string(StaticVar::getCostRoll()));
    setText(w, view.videoAmount, "+" + std::to_string(StaticVar::earnWatchVideo[0]));
}

void ShopController::chooseOutfit(GameObject* t) {
    if (!t || !SaveGame::instance) return;
    // The position among siblings is the outfit's index, so `t` must be the cell itself, and the
    // grid may hold no other children before it.
    const int index = t->siblingIndex();
    if (index < 0 || index >= static_cast<int>(StaticVar::SkinId.size())) return;
    const std::string id(StaticVar::SkinId[index]);
    const std::vector<std::string> ownedIds = StaticVar::getBowSkinUnlock();
    // A tap on a locked outfit saves nothing and changes no figure; it only explains, or stays
    // silent when nothing gives the outfit.
    if (std::find(ownedIds.begin(), ownedIds.end(), id) == ownedIds.end()) {
        const std::string how = howToWin(static_cast<std::size_t>(index));
        // The shop's notices close with the shop.
        if (!how.empty() && UIController::instance) UIController::instance->setNoticationText(how, skinPanel);
        return;
    }
    // setKey takes the value first and the key second.
    SaveGame::instance->setKey(id, "CharacterSkinChoose");
    loadShop();
    setCharacterLobby();
    setCharacterSkinPanel();
    if (UIController::instance) UIController::instance->buttonMusic();
}

// The roll and the gift draw every outfit with a weight; the calendar gives its own. Short enough
// for the notice's one line.
std::string ShopController::howToWin(std::size_t index) const {
    if (index >= StaticVar::SkinId.size()) return "";
    const bool drawn = StaticVar::rateSkin[index] > 0;
    // Calling an empty std::function throws, so an unset calendarDay counts as no day.
    const std::optional<int> day = calendarDay ? calendarDay(StaticVar::SkinId[index]) : std::nullopt;
    const std::string dayText = day ? "calendar day " + std::to_string(*day + 1) : "";
    // Days are 0-based, so a drawn outfit on day 6 reads "Roll, gift bar or calendar day 7"; with
    // weight 0 it reads "Win it on calendar day 7".
    if (drawn && day) return "Roll, gift bar or " + dayText;
    if (drawn) return "Win it by a roll or the gift bar";
    if (day) return "Win it on " + dayText;
    return "";
}

void ShopController::unlockOutfit(std::string_view id) {
    if (!SaveGame::instance) return;
    {
        // The inner scope ends the batch before the panel is drawn again.
        auto batch = world().store().batch();  // owned and worn are one commit
        grantOutfit(id);
    }
    loadShop();
    setCharacterLobby();
    setCharacterSkinPanel();
}

// Needs a live SaveGame, which the caller checks, as it is dereferenced here at once. Appending
// does not look for duplicates: "A,B" and "B" give "A,B,B".
void ShopController::grantOutfit(std::string_view id) {
    SaveGame& save = *SaveGame::instance;
    save.setKey(save.getKey("CharacterSkinUnlock").value_or("") + "," + std::string(id),
                "CharacterSkinUnlock");
    save.setKey(id, "CharacterSkinChoose");
}

// Also runs when a lobby figure is enabled, so a figure that appears later still gets the worn
// outfit.
void ShopController::setCharacterSkin() {
    setCharacterLobby();
    setCharacterSkinPanel();
}

void ShopController::setCharacterLobby() {
    if (!SaveGame::instance) return;
    // dress() ignores a null object, so a missing figure needs no check here.
    dress(world().get(view.menuFigure), SaveGame::instance->getKey("CharacterSkinChoose").value_or(""));
}

void ShopController::setCharacterSkinPanel() {
    if (!SaveGame::instance) return;
    dress(world().get(view.preview), SaveGame::instance->getKey("CharacterSkinChoose").value_or(""));
}

void ShopController::checkCoin() {
    GameObject* badge = world().get(view.badge);
    if (!badge) return;
    // Set once, not off and on again: each gold change would restart the badge's beat.
    badge->setActive(SaveGame::instance && SaveGame::instance->checkTutorialDone() &&
                     SaveGame::instance->checkGold(StaticVar::getCostRoll()));
}

void ShopController::watchVideo() {
    if (!AdsController::instance) return;
    // The reward reaches the services through their slots: the shop may be gone when the video ends.
    AdsController::instance->showReward(
        [] {
            // showReward runs this inside its own batch, so the gold and the video count are saved
            // together.
            if (SaveGame::instance) SaveGame::instance->changeGold(StaticVar::earnWatchVideo[0]);
            if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::Receive);
            if (AnalyticsLogger::instance)
                AnalyticsLogger::instance->logEvent(
                    std::string(StaticVar::name(StaticVar::eventKey::A3_WatchRubyInOutfits)));
        },
        skinPanel);
}

}  // namespace dd
