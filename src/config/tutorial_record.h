#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/static_var.h"

namespace dd {

// The tutorial's steps by what finishes each.
struct TutorialStep {
    TutorialStep() = delete;

    static constexpr int pressPlay = 0;         // Play pressed on the menu
    static constexpr int boardBuilt = 1;        // the first board is ready
    static constexpr int strokeStarted = 2;     // a stroke starts on a blue dot
    static constexpr int shotsStart = 3;        // the stroke ended, the shots begin
    static constexpr int winContinueShown = 4;  // the win panel's continue button shows
    static constexpr int nextLevelToMenu = 5;   // the next level leads back to the menu
    static constexpr int shopOpened = 6;
    static constexpr int rollPaid = 7;
    static constexpr int rollEnded = 8;  // the roll's animation is over
    static constexpr int shopClosed = 9;
    static constexpr int dailyClaimed = 10;  // the day-1 reward
    static constexpr int playAgain = 11;     // Play pressed once more: the tutorial is over
};
static_assert(TutorialStep::playAgain == StaticVar::maxTutorialStep);

// The progress record ("Turtorial"): entry i is "0" while step i is not done, anything else once it is,
// compared trimmed. Entries are written back as they were read, so a write changes only what it marks.
class TutorialRecord {
public:
    TutorialRecord() = default;  // no entries at all: no save to read
    static TutorialRecord parse(std::string_view text);
    // Steps 0..maxTutorialStep done, the unused entries not.
    static TutorialRecord finished();

    // A step past the end of a record cut short is not done.
    bool done(int step) const;
    // The first of steps 0..maxTutorialStep not done; maxTutorialStep + 1 when they all are.
    int firstUndoneStep() const;
    // The first entry still "0", over every entry; the entry count + 1 when none is.
    int firstZeroEntry() const;

    // Marks steps [from, to) done or not done, after filling a record cut short to every entry.
    void mark(int from, int to, bool isDone);
    std::string text() const;

private:
    std::vector<std::string> entries_;
};

}  // namespace dd
