/*
 * Handles a gift meter that fills by watching videos and the outfit offer that opens once it is
 * full. A video from either result panel goes through meterVideo into giftMeter_; when the value
 * reaches GiftMeter::full, setProcessGift fills in and shows the offer. The player then watches
 * one more video to claim the outfit or declines it, and both ways redraw the two meters at zero.
 * The video callbacks hold no controller or object pointers, since either may be gone by the time
 * they run.
 */
#include <optional>
#include <string>

#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"

namespace dd {

namespace {

constexpr float kHeadHeight = 190;  // as the offer's frame is built

void setActive(GameObject* g, bool active) {
    if (g) g->setActive(active);
}

void logEvent(StaticVar::eventKey key) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(key)));
}

}  // namespace

// The gift offer's claim and decline buttons.
void GameplayController::showOfferButtons(bool show) {
    for (ObjectId button : {views.rewards.gift.claim, views.rewards.gift.decline})
        setActive(liveObject(button), show);
}

// The meter video of one result panel; the controller is looked up again when the video ends.
void GameplayController::meterVideo(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    // Kept as an id because the button may be destroyed while the video plays; the lookup then
    // gives null, which setActive ignores.
    const ObjectId button = idOf(t);
    AdsController::instance->showReward([button, win] {
        GameplayController* gc = GameplayController::instance;
        if (!gc) return;
        const std::optional<int> value = gc->giftMeter_.addVideo();
        // No value means the meter did not take this video, so the button stays and nothing is
        // redrawn or logged.
        if (!value) return;
        setActive(gc->liveObject(button), false);
        gc->showGiftMeter(win, *value);
        // Comes after the redraw, so the meter already shows its full value when the offer opens.
        if (*value >= GiftMeter::full) gc->setProcessGift();
        if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::Receive);
        logEvent(win ? StaticVar::eventKey::A2_WatchRewardWin : StaticVar::eventKey::A2_WatchRewardLost);
    });
}

void GameplayController::setProcessGift() {
    const std::string gift = giftMeter_.open();
    const GiftOfferView& v = views.rewards.gift;
    showOfferButtons(true);
    GameObject* reveal = liveObject(v.reveal);
    GameObject* headObject = liveObject(v.head);
    if (Image* head = headObject ? headObject->getComponent<Image>() : nullptr) {
        head->sprite = StaticVar::getSpriteById(gift, "Head", false);
        // The native size is set first because size() is then read for the sprite's own
        // proportions. The head gets a fixed height with its width in ratio: a 300 by 200 sprite
        // becomes 285 by 190. A zero height skips the scaling, which would divide by it.
        head->setNativeSize();
        const Vec2 native = head->size();
        if (native.y > 0) head->setSize({native.x / native.y * kHeadHeight, kHeadHeight});
        headObject->setActive(true);
    }
    setActive(liveObject(v.closed), false);
    setActive(reveal, true);
    setActive(processGiftPanel, true);
}

void GameplayController::watchVideoProcessGiftAccumulationWin(GameObject* t) {
    meterVideo(t, true);
}

void GameplayController::watchVideoProcessGiftAccumulationLost(GameObject* t) {
    meterVideo(t, false);
}

void GameplayController::watchVideoEarnProcessGift() {
    if (UIController::instance) UIController::instance->buttonMusic();
    if (!AdsController::instance) return;
    AdsController::instance->showReward([] {
        GameplayController* gc = GameplayController::instance;
        if (!gc) return;
        {
            // The emptied meter and the outfit are one commit: a crash in between would lose the
            // gift or let the full meter offer it again.
            auto batch = gc->world().store().batch();
            const std::optional<std::string> gift = gc->giftMeter_.claim();
            // With no gift to claim, a late or repeated callback leaves before unlocking an outfit
            // or touching the panel.
            if (!gift) return;
            if (ShopController::instance) ShopController::instance->unlockOutfit(*gift);
        }
        if (GameObject* at = gc->liveObject(gc->views.rewards.gift.gift))
            gc->setEffect("RewardOpenEffect", at->position());
        gc->showOfferButtons(false);
        if (UIController* ui = UIController::instance) {
            const ObjectId panel = idOf(gc->processGiftPanel);
            World* world = &gc->world();
            // The offer stays up for 2.5 seconds with its buttons already hidden. This callback
            // holds the world and the panel's id, not the controller, so it does not depend on the
            // controller still being there.
            ui->delayInvoke([world, panel] { setActive(world->get(panel), false); }, 2.5f);
            ui->onSound(StaticVar::keySound::Collect);
        }
        // One meter feeds both result panels; redrawing only one would leave the other at its old
        // value.
        gc->showGiftMeter(true, 0);
        gc->showGiftMeter(false, 0);
        logEvent(StaticVar::eventKey::A2_WatchReward);
    });
}

void GameplayController::lostRewardProcessGift() {
    giftMeter_.decline();
    showGiftMeter(true, 0);
    showGiftMeter(false, 0);
}

}  // namespace dd
