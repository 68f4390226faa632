#pragma once

#include <functional>

#include "duel/board_model.h"
#include "duel/dot_stream_clock.h"
#include "duel/duel_plan.h"
#include "duel/duel_stage.h"
#include "duel/match_room.h"
#include "duel/match_state.h"
#include "levels/stroke.h"
#include "rewards/damage_offer.h"

namespace dd {

class CharacterController;
class Image;

// The scene objects the duel plays on, as the scene sets them on the match controller.
struct DuelParts {
    GameObject* const& board;         // folds away once the dots have flown
    GameObject* const& powerUp;       // the glow while the dots fly
    GameObject* const& blueFlights;   // flying blue dots; an inactive child is idle
    GameObject* const& blackFlights;  // flying black dots
    GameObject* const& arrows;        // where loosed arrows go until they stick
};

// The duel after a stroke: the collected dots fly to the hero, the board folds away, then each shot of
// the plan (duel_plan.h) is drawn, loosed and taken; the last one is fatal and its target falls. The
// outcome goes to `decided` (true when the hero wins). Every step re-finds the figures through the
// stage and stops quietly when one of them is gone.
class DuelDirector {
public:
    using Decided = std::function<void(bool heroWins)>;
    // Where the stand comes down to once the board folds away.
    static constexpr Vec3 kDuelStand{0, 0, 0};

    DuelDirector(const MatchRoom& room, const DuelParts& parts, DuelStage& stage, MatchState& match,
                 const BoardModel& board, const Stroke& stroke, DamageOffer& damageOffer, DuelHurry& hurry,
                 Decided decided);

    void start();
    void stop();
    bool running() const;

    Routine setEffectHP(Image* image, float startValue, float endValue, float time);

private:
    Routine delayMovePointToCharacter();
    // A flight's start and its landing, which adds its point to the hero.
    void startMoveDotToCharacter();
    void endMoveDotToCharacter(GameObject* g);
    Routine dotsFlyRoutine();
    GameObject* launchDot(CollectedDot dot);
    void flyDotToHero(ObjectId flyer);
    Routine retireFlight(ObjectId flight);
    Routine foldBoardRoutine();
    Routine shotRoutine(DuelShot shot);
    Routine hitRoutine(DuelShot shot);
    Routine finaleRoutine(bool heroWins);
    GameObject* shootArrow(CharacterController* shooter, CharacterController* target, Vec3 aimOffset);

    MatchRoom room_;
    DuelParts parts_;
    DuelStage& stage_;
    MatchState& match_;
    const BoardModel& board_;
    const Stroke& stroke_;
    DamageOffer& damageOffer_;
    Decided decided_;
    RoutineHandle duelRoutine_{};
    DotStreamClock stream_;
    int dotsLanded_ = 0;  // this duel's flights that have landed, for where their "+1" shows
};

}  // namespace dd
