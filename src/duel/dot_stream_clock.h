#pragma once

#include <cstddef>

#include "duel/duel_hurry.h"
#include "duel/match_room.h"

namespace dd {

// When each dot of the duel's stream goes. At the game's own pace a dot leaves its cell at the end of a
// frame, starts its flight at the end of the next and the next dot follows kGap later. Hurried, the
// stream keeps that schedule in game time, with the frame counted at the game's own frame rate, but as
// many dots as are due leave in the frame at hand; and a stream that would take longer than kHurried
// at the hurry's pace asks the hurry for the pace that plays it in kHurried. So a big board's stream is
// over in a moment while the game time, and every timer that counts it, comes out as it does untouched.
class DotStreamClock {
public:
    static constexpr double kGap = 0.2;
    static constexpr double kHurried = 0.75;  // real seconds

    DotStreamClock(const MatchRoom& room, DuelHurry& hurry) : room_(room), hurry_(hurry) {}

    // A stream of this many dots starts.
    void begin(std::size_t dots);
    // Before a dot leaves its cell.
    Routine leave();
    // Between its leaving and its flight.
    Routine fly();
    // After its flight has started: the gap to the next dot, or to the stream's end.
    Routine rest();
    // The stream is over; a hurry goes back to its own pace.
    void end();

private:
    double ownFrame() const;
    Routine untilDue();

    MatchRoom room_;
    DuelHurry& hurry_;
    double due_ = 0;  // game time the hurried stream's next step is due
};

}  // namespace dd
