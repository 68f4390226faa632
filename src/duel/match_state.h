#pragma once

#include <array>
#include <string>

#include "duel/duel_plan.h"
#include "platform/core/object_id.h"

namespace dd {

// One side of the duel for this attempt: its strength, its outfit and its figure.
struct Duellist {
    int HP = 0;
    std::string skinId;
    ObjectId figure;  // the character's object; none when the scene has no character template
};

// Where the board and the result stand, one phase at a time: the duel closes the board, and each result
// is entered once and left once, so a second tap on a result button, or a developer's win key during
// the win, does nothing. A result entered over the other takes its place.
enum class MatchPhase {
    Idle,     // the menu, a board being built, or the duel: no stroke is read and no result is up
    Drawing,  // the board accepts a stroke
    Won,
    Lost,
};

// Where the match stands: a level open from the menu, its phase, and the two duellists of the attempt.
class MatchState {
public:
    bool inLevel = false;  // started from the menu and not yet left
    MatchPhase phase = MatchPhase::Idle;
    std::array<Duellist, 2> sides;

    Duellist& hero() { return sides[kHeroSide]; }
    const Duellist& hero() const { return sides[kHeroSide]; }
    Duellist& enemy() { return sides[kEnemySide]; }
    const Duellist& enemy() const { return sides[kEnemySide]; }

    bool isCreateMap() const { return phase == MatchPhase::Drawing; }
    bool isWin() const { return phase == MatchPhase::Won; }
    bool isLost() const { return phase == MatchPhase::Lost; }
    bool resultShowing() const { return isWin() || isLost(); }

    // A freshly built board: open for a stroke, no result.
    void boardReady() { phase = MatchPhase::Drawing; }
    // The board takes no more strokes; a result on show stays.
    void closeBoard() {
        if (phase == MatchPhase::Drawing) phase = MatchPhase::Idle;
    }
    // False when that result is already up.
    bool enterWin() { return enter(MatchPhase::Won); }
    bool enterLoss() { return enter(MatchPhase::Lost); }
    // False when that result is not up (already left, or never entered).
    bool leaveWin() { return leave(MatchPhase::Won); }
    bool leaveLoss() { return leave(MatchPhase::Lost); }

private:
    bool enter(MatchPhase result) {
        if (phase == result) return false;
        phase = result;
        return true;
    }
    bool leave(MatchPhase result) {
        if (phase != result) return false;
        phase = MatchPhase::Idle;
        return true;
    }
};

}  // namespace dd
