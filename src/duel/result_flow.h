#pragma once

#include <functional>
#include <string>

#include "duel/duel_hurry.h"
#include "duel/match_room.h"
#include "duel/reward_offers.h"
#include "rewards/match_payout.h"

namespace dd {

// The result panels after a duel: the panel filled and shown, the gold counted up and paid, the gift
// meter's videos and the triple reward offered, the way on, and the rate prompt. The payout rules are
// in rewards/match_payout; the gift meter's panels are the reward offers'. A triple video pays the
// result flow current when it ends (`current`), since the scene may have been reloaded meanwhile.
// A hurried duel ends its hurry when the panel is in place: shown, its motion in real time.
class ResultFlow {
public:
    using Current = std::function<ResultFlow*()>;
    ResultFlow(const MatchRoom& room, RewardOffers& offers, DuelHurry& hurry, Current current);

    Routine winRoutine();
    Routine lostRoutine();
    void watchVideoX3(GameObject* t, bool win);
    // A result routine runs and its panel is not yet shown.
    bool placing() const { return placing_; }

private:
    // Held by a result routine until its panel is in place; a routine stopped early ends it too.
    class Placing {
    public:
        explicit Placing(ResultFlow& flow) : flow_(&flow) { flow.placing_ = true; }
        Placing(const Placing&) = delete;
        Placing& operator=(const Placing&) = delete;
        ~Placing() { done(); }
        void done();

    private:
        ResultFlow* flow_;
    };

    Routine countUp(ObjectId label, std::string prefix, int amount, int steps);
    Routine countAndPay(bool win, Payout payout);
    bool showResult(bool win, const Payout& payout);
    bool offerVideos(bool win);
    bool menuShowing() const;
    void tripleWatched(ObjectId button, bool win);

    MatchRoom room_;
    RewardOffers& offers_;
    DuelHurry& hurry_;
    Current current_;
    bool placing_ = false;
    MatchPayout matchPayout_;
};

}  // namespace dd
