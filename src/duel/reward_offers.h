#pragma once

#include <functional>
#include <string>

#include "duel/match_room.h"
#include "rewards/daily_calendar.h"
#include "rewards/damage_offer.h"
#include "rewards/gift_meter.h"

namespace dd {

// The match's reward offers and their panels: the gift meter on the result panels and the gift it
// opens, the daily calendar, and the damage-bonus offer. The rules are in rewards/; this drives the
// screens. A video's reward goes to the offers current when the video ends (`current`), since the
// scene may have been reloaded meanwhile.
class RewardOffers {
public:
    using Current = std::function<RewardOffers*()>;
    // Raises the hero's strength by a bonus, with its headline over the stand.
    using BoostHero = std::function<void(int bonus, const std::string& headline)>;
    RewardOffers(const MatchRoom& room, Current current, BoostHero boostHero);

    GiftMeter& giftMeter() { return giftMeter_; }
    DamageOffer& damageOffer() { return damageOffer_; }

    // Daily calendar.
    void checkDaily();
    void setDailyPanel(int countEarn);
    void earnDailyPanel(GameObject* t);
    void setDailyPanelClaim(int countEarn);

    // Gift meter and the gift offer.
    void showGiftMeter(bool win, int value);
    void setProcessGift();
    void watchMeterVideo(GameObject* button, bool win);
    void watchVideoEarnProcessGift();
    void lostRewardProcessGift();

    // Damage-bonus offer: two narrow defeats on `level` open it; the routine shows it.
    bool damageOfferOpens(int level) { return damageOffer_.open(level); }
    Routine showDamageOffer();
    void watchVideoRewardDamage();

private:
    // Runs `then` on `target` after `wait` game seconds, unless the object or the match went first.
    Routine delayDaily(float wait, ObjectId target, std::function<void(GameObject&)> then);
    void drawDays(const std::function<DailyCalendar::DayMark(int day)>& markOf);
    void showOfferButtons(bool show);
    void meterVideoWatched(ObjectId button, bool win);
    void giftClaimed();
    void damageBonusWatched();

    MatchRoom room_;
    Current current_;
    BoostHero boostHero_;
    GiftMeter giftMeter_;
    DailyCalendar dailyCalendar_;
    DamageOffer damageOffer_;
};

}  // namespace dd
