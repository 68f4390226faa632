/*
 * Sells a random outfit the player does not own yet and plays the animation that reveals it. The
 * roll checks the gold, draws a winner by weight and saves price, prize and count, and only then
 * starts the routine, which just shows the stored result. Both halves share one list of locked
 * skin indices taken before the grant, and the winner's id is a position in that list, not in the
 * skin table. While the highlight runs, rolling_ is true and a further roll returns at once.
 */
#include <string>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "config/tutorial_record.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "presentation/ui_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"
#include "tutorial/tutorial.h"

namespace dd {

namespace {
void sound(StaticVar::keySound s) {
    if (UIController::instance) UIController::instance->onSound(s);
}
}  // namespace

bool ShopController::isRolling() const {
    return rolling_;
}

// Looks up in two steps: k picks an entry of the list and that entry picks the cell. With the list
// {2, 5, 7}, k = 1 gives view.cells[5]. Either index out of range gives nullptr.
const OutfitCellView* ShopController::cellAt(const std::vector<int>& keyLockNumber, int k) const {
    if (k < 0 || k >= static_cast<int>(keyLockNumber.size())) return nullptr;
    const int position = keyLockNumber[static_cast<std::size_t>(k)];
    if (position < 0 || position >= static_cast<int>(view.cells.size())) return nullptr;
    return &view.cells[static_cast<std::size_t>(position)];
}

void ShopController::setHighlight(const std::vector<int>& keyLockNumber, int k, bool on) {
    const OutfitCellView* cell = cellAt(keyLockNumber, k);
    if (GameObject* highlight = cell ? world().get(cell->highlight) : nullptr) highlight->setActive(on);
}

void ShopController::rollSkin() {
    if (!SaveGame::instance || isRolling()) return;
    SaveGame& save = *SaveGame::instance;

    std::vector<int> keyLockNumber = StaticVar::lockedSkinIndices();
    // Nothing left to win: never take gold for it.
    if (keyLockNumber.empty()) {
        log::info("ShopController: every outfit is owned; the roll is refused");
        return;
    }

    const int price = StaticVar::getCostRoll();
    if (!save.checkGold(price)) {
        if (UIController::instance)
            UIController::instance->setNoticationText("You not enough " + std::to_string(price) + " gold !!!",
                                                      skinPanel);
        return;
    }

    std::vector<int> weights;
    // weights[i] belongs to keyLockNumber[i], so the drawn id indexes both: with {2, 5, 7} and id
    // 1 the prize is SkinId[5].
    for (int k : keyLockNumber) weights.push_back(StaticVar::rateSkin[k]);
    const int id = StaticVar::randomNumber(weights, StaticVar::sumArray(weights));
    const std::string winner(StaticVar::SkinId[keyLockNumber[id]]);

    {
        // The price and the prize are one commit: quitting during the animation loses neither.
        auto batch = world().store().batch();
        // A refused payment leaves before anything is granted or counted.
        if (!save.changeGold(-price)) return;
        grantOutfit(winner);
        save.setKey(StaticVar::rollCount() + 1, "CountRollSkin");  // absent reads as 0
    }
    checkCoin();  // the badge looks at the next price

    if (AnalyticsLogger::instance)
        AnalyticsLogger::instance->logEvent(
            std::string(StaticVar::name(StaticVar::eventKey::A3_RollOutffit)));
    Tutorial::setTutorialIsCheckFirstTime(TutorialStep::rollPaid);
    // The list still holds the winner; one read after the grant would lack it and shift the
    // positions behind it.
    startRoutine(rollSkinRoutine(id, std::move(keyLockNumber)));
}

// Shows a result that is already saved; the winner is fixed before the first highlight moves.
Routine ShopController::rollSkinRoutine(int id, std::vector<int> keyLockNumber) {
    const int n = static_cast<int>(keyLockNumber.size());
    // Leaves before rolling_ is set, so it cannot stay true, and before the division by n.
    if (n == 0 || id < 0 || id >= n) co_return;

    rolling_ = true;
    GameObject::setActive(noRaycastRoll, true);
    GameObject::setActive(world().get(view.buttons), false);
    // Whole laps of about 30 steps plus id, so a walk from 0 stops on the winner: n = 7 and id = 3
    // give 3 + 7 * 4 = 31 steps, and 31 % 7 = 3. A single cell needs no walk.
    const int circle = n == 1 ? id : id + n * (30 / n);
    co_await seconds(0.5);

    int l = 0;
    setHighlight(keyLockNumber, l, true);
    sound(StaticVar::keySound::RollingDot);
    co_await seconds(0.08);

    for (int i = 0; i < circle; ++i) {
        const int aa = l;
        l = (l + 1) % n;
        // The new cell lights a frame before the old one goes dark, so the row is never without a
        // highlight.
        setHighlight(keyLockNumber, l, true);
        sound(StaticVar::keySound::RollingDot);
        co_await nextFrame();
        setHighlight(keyLockNumber, aa, false);
        co_await seconds(0.08);
    }
    // l equals id by now; the blinking starts from dark.
    setHighlight(keyLockNumber, l, false);
    co_await seconds(0.08);

    for (int blink = 0; blink < 2; ++blink) {
        setHighlight(keyLockNumber, id, true);
        sound(StaticVar::keySound::RollingDot);
        co_await seconds(0.1);
        setHighlight(keyLockNumber, id, false);
        co_await seconds(0.06);
    }
    setHighlight(keyLockNumber, id, true);
    co_await seconds(0.5);

    sound(StaticVar::keySound::RollingClaim);
    if (const OutfitCellView* cell = cellAt(keyLockNumber, id)) {
        GameObject::setActive(world().get(cell->owned), true);
        GameObject::setActive(world().get(cell->lock), false);
    }
    co_await seconds(0.75);

    setHighlight(keyLockNumber, id, false);
    GameObject::setActive(world().get(view.buttons), false);
    co_await seconds(0.1);

    rolling_ = false;
    GameObject::setActive(noRaycastRoll, false);
    loadShop();
    co_await seconds(0.5);

    Tutorial::setTutorialIsCheckFirstTime(TutorialStep::rollEnded);
}

}  // namespace dd
