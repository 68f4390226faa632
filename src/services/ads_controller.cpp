/*
 * Sends each ad request to one of two networks by a weighted draw and handles what comes back.
 * Interstitials pass a gate that a countdown routine opens and each request sent to a network
 * closes again through a restart. Rewarded videos skip that gate: the caller's reward is wrapped
 * in a function that also counts the video, then handed to the network to run later. A request
 * that shows nothing ends in a missed-video notice instead, which reads the asking screen back
 * from this controller.
 */
#include "services/ads_controller.h"

#include <exception>
#include <memory>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"
#include "services/adnetone.h"
#include "services/adnetonevideo.h"
#include "services/adnettwo.h"
#include "services/analytics_logger.h"
#include "services/reward_notice.h"

namespace dd {

AdsController* AdsController::instance = nullptr;

namespace {
void logEvent(StaticVar::eventKey key) {
    if (AnalyticsLogger::instance) AnalyticsLogger::instance->logEvent(std::string(StaticVar::name(key)));
}
}  // namespace

void AdsController::awake() {
    claimInstance(instance, this);
    isCooldownShowAds = false;
}

void AdsController::onEnable() {
    // Enabling again neither restarts the countdown nor schedules a second banner.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    startCooldown();
    invoke("showBannerInvoke", 0.5, [this] { showBannerInvoke(); });
}

void AdsController::onDestroy() {
    releaseInstance(instance, this);
}

Routine AdsController::countDownTime() {
    isCooldownShowAds = false;
    co_await seconds(kCooldownSeconds);
    isCooldownShowAds = true;
}

void AdsController::startCooldown() {
    // Stopping the old countdown first keeps it from opening the gate in the middle of the new
    // one.
    stopRoutine(cooldown_);
    cooldown_ = startRoutine(countDownTime());
}

void AdsController::showInter() {
    if (!isCooldownShowAds) return;
    if (!SaveGame::instance || !SaveGame::instance->checkKey("IsDoneTurtorial")) return;

    if (StaticVar::randomNumber({40, 60}, 100) == 1) {
        // Restarted before the scene check, so a missing adnettwo still costs a full wait, unlike
        // the other branch.
        startCooldown();
        if (!adnettwo::instance) {
            log::info("AdsController: no adnettwo in the scene; interstitial dropped");
            return;
        }
        adnettwo::instance->ShowAd();
        logEvent(StaticVar::eventKey::D1_ShowInterAdnettwo);
    } else {
        if (!adnetone::instance) return;  // the cooldown stays open
        startCooldown();
        adnetone::instance->ShowAds();
        logEvent(StaticVar::eventKey::D1_ShowInterAdnetone);
    }
}

void AdsController::showInter(float timeDelay) {
    // The gate and the tutorial are checked when the delay ends, not when it is scheduled.
    invoke("showInter", timeDelay, [this] { showInter(); });
}

bool AdsController::checkIsShowInter(const std::string&) {
    return true;
}

void AdsController::showReward(std::function<void()> isDone, const GameObject* askedBy) {
    // Set before any network is asked, because the notice below reads it. A null `askedBy` clears
    // the previous request's screen.
    askedBy_ = askedBy ? askedBy->id() : ObjectId{};
    // Counted first, so the stored record already holds this video when the reward looks at it.
    auto ran = std::make_shared<bool>(false);
    // Copies of a std::function share `ran` through the pointer, so the reward runs once even if
    // several copies are called.
    std::function<void()> wrapper = [isDone = std::move(isDone), ran] {
        if (*ran) return;
        *ran = true;
        if (!SaveGame::instance) {
            log::warn("AdsController: no save store; a watched video is not counted");
            if (isDone) isDone();
            return;
        }
        // The count and the reward are one commit: a crash between two would keep the video counted
        // and lose what it paid.
        auto batch = SaveGame::instance->world().store().batch();
        SaveGame::instance->addAnalyticsData("RewardDone", 1, false);
        // Runs while `batch` is still in scope, so what the reward saves joins the count.
        if (isDone) isDone();
    };

    // Stays false both when the picked component is absent and when it has no video; the other
    // network is not tried.
    bool shown = false;
    if (StaticVar::randomNumber({25, 75}, 100) == 1) {
        if (adnettwo::instance)
            shown = adnettwo::instance->ShowRewardedAd(std::move(wrapper));
        else
            log::info("AdsController: no adnettwo in the scene; rewarded video dropped");
    } else {
        if (adnetonevideo::instance)
            shown = adnetonevideo::instance->ShowVideo(std::move(wrapper));
        else
            log::info("AdsController: no adnetonevideo in the scene; rewarded video dropped");
    }
    if (!shown) tellRewardVideoMissed(world(), RewardVideoMissed::Why::NoneReady);
}

void AdsController::showBanner(bool isShow) {
    adnetone* one = adnetone::instance;
    if (!one) return;
    if (isShow) {
        one->showBanner();
        return;
    }
    if (!one->check()) return;
    // A failure to hide is only logged, so the caller carries on.
    try {
        one->hideBanner();
    } catch (const std::exception& e) {
        log::info(std::string("AdsController: hiding the banner failed: ") + e.what());
    }
}

void AdsController::showBannerInvoke() {
    showBanner(true);
}

}  // namespace dd
