#include "duel/match_state.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

// One phase at a time: a result is entered once and left once, the other result takes its place, and
// closing the board leaves a result on show.
TEST(MatchState, OnePhaseAtATime) {
    MatchState m;
    EXPECT_FALSE(m.isCreateMap() || m.resultShowing());
    m.boardReady();
    EXPECT_TRUE(m.isCreateMap());
    EXPECT_TRUE(m.enterWin());
    EXPECT_FALSE(m.isCreateMap()) << "a result ends the stroke";
    EXPECT_FALSE(m.enterWin()) << "a second win within one result";
    m.closeBoard();
    EXPECT_TRUE(m.isWin()) << "closing the board keeps the result";
    EXPECT_FALSE(m.leaveLoss());
    EXPECT_TRUE(m.enterLoss()) << "the loss takes the win's place";
    EXPECT_FALSE(m.isWin());
    EXPECT_TRUE(m.leaveLoss());
    EXPECT_FALSE(m.leaveLoss()) << "a result is left once";
    EXPECT_FALSE(m.resultShowing() || m.isCreateMap());
    m.enterWin();
    m.boardReady();
    EXPECT_TRUE(m.isCreateMap() && !m.isWin()) << "a new board clears the result";
}

}  // namespace
}  // namespace dd
