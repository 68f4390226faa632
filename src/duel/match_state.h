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

// Where the match stands: a level open from the menu, a board taking a stroke, a result up, and the
// two duellists of the attempt. Each result is entered once and left once, so a second tap on a
// result button, or a developer's win key during the result, does nothing.
class MatchState {
public:
    bool inLevel = false;      // started from the menu and not yet left
    bool isCreateMap = false;  // the board accepts a stroke
    bool isWin = false;
    bool isLost = false;
    std::array<Duellist, 2> sides;

    Duellist& hero() { return sides[kHeroSide]; }
    const Duellist& hero() const { return sides[kHeroSide]; }
    Duellist& enemy() { return sides[kEnemySide]; }
    const Duellist& enemy() const { return sides[kEnemySide]; }

    // A freshly built board: open for a stroke, no result.
    void boardReady() {
        isCreateMap = true;
        isWin = false;
        isLost = false;
    }
    // False when that result is already up.
    bool enterWin() { return !isWin && (isWin = true); }
    bool enterLoss() { return !isLost && (isLost = true); }
    // False when that result is not up (already left, or never entered).
    bool leaveWin() { return isWin && !(isWin = false); }
    bool leaveLoss() { return isLost && !(isLost = false); }
    bool resultShowing() const { return isWin || isLost; }
};

}  // namespace dd
