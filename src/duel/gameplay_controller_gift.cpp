#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"
#include "shop/shop_controller.h"

namespace dd {

namespace {

constexpr int kMeterVideo = 10;
constexpr float kHeadHeight = 190;  // as the offer's frame is built

GameObject* childOf(GameObject* g, int i) {
    return g ? g->child(i) : nullptr;
}

void setActive(GameObject* g, bool active) {
    if (g) g->setActive(active);
}

// A result panel's meter: fill and percent text.
void showMeter(GameObject* panel, int value) {
    GameObject* block = childOf(childOf(childOf(panel, 0), 2), 0);
    if (Image* fill = childOf(block, 0) ? childOf(block, 0)->getComponent<Image>() : nullptr)
        fill->fillAmount = static_cast<float>(value) * 0.01f;
    if (Text* text = childOf(block, 1) ? childOf(block, 1)->getComponent<Text>() : nullptr)
        text->text = std::to_string(value) + "%";
}

void logEvent(StaticVar::eventKey key) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(key)));
}

// The meter video of one result panel; the controller is looked up again when the video ends.
void meterVideo(GameObject* t, bool win) {
    if (!AdsController::instance) return;
    const ObjectId button = t ? t->id() : ObjectId{};
    AdsController::instance->showReward([button, win] {
        GameplayController* gc = GameplayController::instance;
        if (!gc || !SaveGame::instance) return;
        const int value = std::min(gc->storedGiftMeter() + kMeterVideo, gc->giftMeterFull);
        SaveGame::instance->setKey(value, "ProcessGiftAccumulation");
        setActive(gc->world().get(button), false);
        showMeter(win ? gc->winPanel : gc->lostPanel, value);
        if (value >= gc->giftMeterFull) gc->setProcessGift();
        if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::Receive);
        logEvent(win ? StaticVar::eventKey::A2_WatchRewardWin : StaticVar::eventKey::A2_WatchRewardLost);
    });
}

}  // namespace

int GameplayController::storedGiftMeter() {
    if (!SaveGame::instance) return 0;
    const int stored = SaveGame::instance->getKey("ProcessGiftAccumulation", 0);
    const int value = std::clamp(stored, 0, giftMeterFull);
    if (value != stored)
        log::warn("GameplayController: stored gift meter " + std::to_string(stored) +
                  " is outside 0..100; reading " + std::to_string(value));
    return value;
}

std::string GameplayController::randomGift(const std::vector<std::pair<std::string, int>>& list) {
    std::vector<int> weights;
    for (const auto& [id, weight] : list) weights.push_back(weight);
    const int at = StaticVar::randomNumber(weights, StaticVar::sumArray(weights));
    if (at < 0 || at >= static_cast<int>(list.size())) return list.empty() ? "" : list.front().first;
    return list[static_cast<std::size_t>(at)].first;
}

std::pair<int, std::string> GameplayController::randomGift() {
    const std::vector<std::string> owned = StaticVar::getBowSkinUnlock();
    std::vector<std::pair<std::string, int>> list;
    for (std::size_t i = 0; i < StaticVar::SkinId.size(); ++i) {
        const std::string id(StaticVar::SkinId[i]);
        if (std::find(owned.begin(), owned.end(), id) == owned.end())
            list.emplace_back(id, StaticVar::rateSkin[i]);
    }
    if (list.empty()) return {0, std::string(StaticVar::SkinId[0])};
    return {0, randomGift(list)};
}

void GameplayController::setProcessGift() {
    processGiftId = randomGift();
    GameObject* buttons = childOf(processGiftPanel, 2);
    setActive(childOf(buttons, 1), true);
    setActive(childOf(buttons, 2), true);
    GameObject* reveal = childOf(childOf(processGiftPanel, 1), 1);
    GameObject* headObject = childOf(childOf(reveal, 0), 0);
    if (Image* head = headObject ? headObject->getComponent<Image>() : nullptr) {
        head->sprite = StaticVar::getSpriteById(processGiftId.second, "Head", false);
        head->setNativeSize();
        const Vec2 native = head->size();
        if (native.y > 0) head->setSize({native.x / native.y * kHeadHeight, kHeadHeight});
        headObject->setActive(true);
    }
    setActive(childOf(childOf(processGiftPanel, 1), 0), false);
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
        // An offer pays once: a declined or already claimed one has no gift left.
        if (!gc || !SaveGame::instance || gc->processGiftId.first != 0) return;
        const std::string gift = gc->processGiftId.second;
        gc->processGiftId = {-1, ""};
        {
            // The emptied meter and the outfit are one commit: a crash in between would lose the
            // gift or let the full meter offer it again.
            auto batch = gc->world().store().batch();
            SaveGame::instance->setKey(0, "ProcessGiftAccumulation");
            if (ShopController::instance) ShopController::instance->unlockOutfit(gift);
        }
        if (GameObject* at = childOf(gc->processGiftPanel, 1))
            gc->setEffect("RewardOpenEffect", at->position());
        GameObject* buttons = childOf(gc->processGiftPanel, 2);
        setActive(childOf(buttons, 1), false);
        setActive(childOf(buttons, 2), false);
        if (UIController* ui = UIController::instance) {
            GameObject* panel = gc->processGiftPanel;
            const ObjectId panelId = panel ? panel->id() : ObjectId{};
            World* world = &gc->world();
            ui->delayInvoke([world, panelId] { setActive(world->get(panelId), false); }, 2.5f);
            ui->onSound(StaticVar::keySound::Collect);
        }
        showMeter(gc->winPanel, 0);
        showMeter(gc->lostPanel, 0);
        logEvent(StaticVar::eventKey::A2_WatchReward);
    });
}

void GameplayController::lostRewardProcessGift() {
    if (SaveGame::instance) SaveGame::instance->setKey(0, "ProcessGiftAccumulation");
    processGiftId.first = -1;  // a video still playing for this offer grants nothing
    showMeter(winPanel, 0);
    showMeter(lostPanel, 0);
}

}  // namespace dd
