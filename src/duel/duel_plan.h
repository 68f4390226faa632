#pragma once

#include <vector>

#include "levels/map_data.h"

namespace dd {

// Sides of the duel: the hero stands left, the enemy right.
inline constexpr int kHeroSide = 0;
inline constexpr int kEnemySide = 1;

// One arrow of the duel and what it does to its target.
struct DuelShot {
    int shooter = kHeroSide;
    int target = kEnemySide;
    int damage = 0;        // the shooter's strength, shown on the target
    bool fatal = false;    // a head shot: the target falls
    float barLeft = 0.0f;  // the target's strength bar after the hit, 0..1
    bool operator==(const DuelShot&) const = default;
};

// The whole exchange, decided before the first arrow flies: the hero shoots first; a hero at least as
// strong as the enemy kills with that shot, otherwise the enemy answers and kills the hero.
struct DuelPlan {
    bool heroWins = false;
    std::vector<DuelShot> shots;
};

DuelPlan planDuel(int heroHP, int enemyHP);

// Strengths at the start of an attempt: the hero has the map's head start plus one, the enemy one
// more than the dots on the board, so a complete stroke always wins.
int heroStartHP(const MapData& map);
int enemyHP(const MapData& map);

}  // namespace dd
