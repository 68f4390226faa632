/*
 * Shows effects and floating texts through a short-lived EffectPools built on each call, so a call
 * uses whatever pools the controller's two fields hold then.
 */
#include "duel/effect_pools.h"
#include "duel/gameplay_controller.h"

namespace dd {

void GameplayController::setEffectText(GameObject* textPool, std::string_view nameEffect,
                                       const std::string& content, Vec3 pos) {
    EffectPools pools{textEffectPool, effectPool};
    pools.setEffectText(textPool, nameEffect, content, pos);
}

void GameplayController::setEffect(std::string_view idName, Vec3 pos) {
    EffectPools pools{textEffectPool, effectPool};
    pools.setEffect(idName, pos);
}

}  // namespace dd
