#include <optional>
#include <string>

#include "characters/character_controller.h"
#include "config/static_var.h"
#include "duel/gameplay_controller.h"
#include "presentation/ui_controller.h"
#include "services/ads_controller.h"
#include "services/analytics_logger.h"

namespace dd {

void GameplayController::watchVideoRewardDamage() {
    if (!AdsController::instance) return;
    // The controller is looked up again when the video ends: the scene may have been reloaded meanwhile.
    AdsController::instance->showReward([] {
        GameplayController* gc = instance;
        // Only the offer on screen pays, so one offer never grants twice.
        if (!gc || !gc->rewardDamagePanel || !gc->rewardDamagePanel->activeSelf()) return;
        gc->rewardDamagePanel->setActive(false);
        if (UIController::instance) UIController::instance->onSound(StaticVar::keySound::Receive);
        const int bonus = gc->damageOffer_.bonus();
        if (const std::optional<Vec3> headline = gc->headlineSpot())
            gc->setEffectText(gc->textEffectPool, "GreenTextLarge", "Reward Bonus", *headline);
        if (const std::optional<Vec3> at = gc->overStatus(kHeroSide))
            gc->setEffectText(gc->textEffectPool, "GreenText", "+" + std::to_string(bonus), *at);
        gc->addHeroStrength(bonus);
        if (AnalyticsLogger::instance)
            AnalyticsLogger::instance->logEvent(
                std::string(StaticVar::name(StaticVar::eventKey::A2_WatchRewardDamage)));
    });
}

}  // namespace dd
