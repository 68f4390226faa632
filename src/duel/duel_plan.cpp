/*
 * Works out the duel's shots from the two strengths alone, and derives both strengths from the
 * map.
 */
#include "duel/duel_plan.h"

namespace dd {

DuelPlan planDuel(int heroHP, int enemyHP) {
    DuelPlan plan;
    plan.heroWins = heroHP >= enemyHP;
    if (plan.heroWins) {
        plan.shots.push_back({kHeroSide, kEnemySide, heroHP, true, 0.0f});
        return plan;
    }
    // Hero 3 against enemy 4 leaves 1 - 3/4 = 0.25 of the bar.
    const float left = enemyHP > 0 ? 1 - static_cast<float>(heroHP) / static_cast<float>(enemyHP) : 0;
    plan.shots.push_back({kHeroSide, kEnemySide, heroHP, false, left});
    plan.shots.push_back({kEnemySide, kHeroSide, enemyHP, true, 0.0f});
    return plan;
}

int heroStartHP(const MapData& map) {
    return map.bonus + 1;
}

int enemyHP(const MapData& map) {
    return map.dotCount() + 1;
}

}  // namespace dd
