/*
 * Looks for a narrow defeat on the level; defeats on any level count towards the minimum, and
 * false leaves the earlier bonus unchanged.
 */
#include "rewards/damage_offer.h"

namespace dd {

bool DamageOffer::open(int level) {
    if (listHistoryPlay_.size() < static_cast<std::size_t>(defeatsNeeded)) return false;
    for (const PlayRecord& record : listHistoryPlay_) {
        if (record.level == level && record.enemyHP - record.playerHP <= narrowMargin) {
            damageBonusReward_ = record.enemyHP - record.playerHP;
            return true;
        }
    }
    return false;
}

}  // namespace dd
