/*
 * Checks planDuel as a plain function of two strengths, comparing the winner and the ordered list
 * of shots.
 */
#include "duel/duel_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd {
namespace {

// Who shoots, for how much, and who falls, at the strengths around the decision.
TEST(DuelPlan, TheHeroWinsWhenAtLeastAsStrongElseTheEnemyAnswers) {
    // The last number of a shot is the share of the target's strength left after it: 4 against 7
    // leaves 1 - 4/7, about 0.43, a shot of 0 leaves 1, and a felling shot leaves 0.
    const struct {
        int hero;
        int enemy;
        bool heroWins;
        std::vector<DuelShot> shots;
    } cases[] = {
        {7, 7, true, {{kHeroSide, kEnemySide, 7, true, 0}}},
        {9, 7, true, {{kHeroSide, kEnemySide, 9, true, 0}}},
        {4, 7, false, {{kHeroSide, kEnemySide, 4, false, 1 - 4.0f / 7}, {kEnemySide, kHeroSide, 7, true, 0}}},
        {0, 1, false, {{kHeroSide, kEnemySide, 0, false, 1}, {kEnemySide, kHeroSide, 1, true, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " against " + std::to_string(c.enemy));
        const DuelPlan plan = planDuel(c.hero, c.enemy);
        EXPECT_EQ(plan.heroWins, c.heroWins);
        EXPECT_EQ(plan.shots, c.shots);
    }
}

}  // namespace
}  // namespace dd
