#include "levels/stroke.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"

namespace dd {
namespace {

using test::blackDotsOn;
using test::blueDots;
using test::makeMap;
using Dots = std::vector<CollectedDot>;
constexpr int kBlue = CollectedDot::kBlue, kBlack = CollectedDot::kBlack;

// A triangle 1-2-3 with a tail 3-4. Black dot 1 lies on 1-2; black dots 2 and 3 both lie on 2-3,
// listed with their ends in opposite orders.
MapData triangleWithTail() {
    return makeMap(blueDots(4), blackDotsOn({{1, 2}, {3, 2}, {2, 3}}), {{1, 2}, {2, 3}, {3, 1}, {3, 4}});
}

// A map as carelessly written: 1-2 listed twice, a dot joined to itself, an end that is no dot.
MapData sloppySegments() {
    return makeMap(blueDots(3), {}, {{1, 2}, {2, 1}, {2, 2}, {2, 9}, {2, 3}});
}

TEST(Stroke, DrawingRules) {
    const struct {
        const char* what;
        MapData map;
        std::vector<int> tries;  // the start, then each move tried in turn
        std::vector<int> path;   // what the stroke keeps
        Dots collected;
        bool complete;
    } cases[] = {
        {"an unknown start dot", triangleWithTail(), {5, 1}, {}, {}, false},
        {"no start dot 0", triangleWithTail(), {0}, {}, {}, false},
        {"no segment", triangleWithTail(), {1, 4}, {1}, {{kBlue, 1}}, false},
        {"onto the current end", triangleWithTail(), {1, 1}, {1}, {{kBlue, 1}}, false},
        {"a segment used backward",
         triangleWithTail(),
         {1, 2, 1},
         {1, 2},
         {{kBlue, 1}, {kBlack, 1}, {kBlue, 2}},
         false},
        {"a segment used forward again",
         triangleWithTail(),
         {1, 2, 3, 1, 2},
         {1, 2, 3, 1},
         {{kBlue, 1}, {kBlack, 1}, {kBlue, 2}, {kBlack, 2}, {kBlack, 3}, {kBlue, 3}},
         false},
        {"black dots of one segment in map order, whatever the direction",
         triangleWithTail(),
         {4, 3, 2},
         {4, 3, 2},
         {{kBlue, 4}, {kBlue, 3}, {kBlack, 2}, {kBlack, 3}, {kBlue, 2}},
         false},
        {"complete once every dot is collected",
         triangleWithTail(),
         {4, 3, 2, 1},
         {4, 3, 2, 1},
         {{kBlue, 4}, {kBlue, 3}, {kBlack, 2}, {kBlack, 3}, {kBlue, 2}, {kBlack, 1}, {kBlue, 1}},
         true},
        {"no move after complete",
         triangleWithTail(),
         {4, 3, 2, 1, 3},
         {4, 3, 2, 1},
         {{kBlue, 4}, {kBlue, 3}, {kBlack, 2}, {kBlack, 3}, {kBlue, 2}, {kBlack, 1}, {kBlue, 1}},
         true},
        {"a pair listed twice is one segment",
         sloppySegments(),
         {1, 2, 1},
         {1, 2},
         {{kBlue, 1}, {kBlue, 2}},
         false},
        {"an end that is no dot", sloppySegments(), {2, 9, 3}, {2, 3}, {{kBlue, 2}, {kBlue, 3}}, false},
        {"no segments, no moves", makeMap(blueDots(2), {}, {}), {1, 2}, {1}, {{kBlue, 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stroke stroke(c.map);
        for (std::size_t i = 0; i < c.tries.size(); ++i) {
            const std::size_t before = stroke.collected().size();
            const std::size_t length = stroke.path().size();
            const StrokeStep step = i == 0 ? stroke.start(c.tries[i]) : stroke.move(c.tries[i]);
            // An accepted step adds its dot to the path and reports exactly what it added.
            EXPECT_EQ(step.accepted, stroke.path().size() == length + 1) << "try " << i;
            EXPECT_EQ(Dots(step.collected.begin(), step.collected.end()),
                      Dots(stroke.collected().begin() + before, stroke.collected().end()))
                << "try " << i;
        }
        EXPECT_EQ(stroke.path(), c.path);
        EXPECT_EQ(stroke.collected(), c.collected);
        EXPECT_EQ(stroke.complete(), c.complete);
        EXPECT_EQ(stroke.end(), c.path.empty() ? 0 : c.path.back());
        EXPECT_EQ(stroke.started(), !c.path.empty());
    }
}

TEST(Stroke, RevisitingCollectsNothingNewAndIsStillAMove) {
    Stroke stroke(triangleWithTail());
    stroke.start(1);
    EXPECT_FALSE(stroke.start(3));  // one start per stroke
    stroke.move(2);
    stroke.move(3);
    const StrokeStep back = stroke.move(1);
    EXPECT_TRUE(back);
    EXPECT_TRUE(back.collected.empty());
    EXPECT_EQ(stroke.path(), std::vector<int>({1, 2, 3, 1}));
    EXPECT_TRUE(stroke.hasCollected({kBlack, 3}));
    EXPECT_FALSE(stroke.hasCollected({kBlue, 4}));
}

TEST(Stroke, UndoTakesBackExactlyTheLastMove) {
    Stroke stroke(triangleWithTail());
    stroke.start(4);
    stroke.move(3);
    stroke.move(2);
    stroke.move(1);
    ASSERT_TRUE(stroke.complete());
    stroke.undo();
    EXPECT_EQ(stroke.path(), std::vector<int>({4, 3, 2}));
    EXPECT_EQ(stroke.collected(), (Dots{{kBlue, 4}, {kBlue, 3}, {kBlack, 2}, {kBlack, 3}, {kBlue, 2}}));
    EXPECT_FALSE(stroke.complete());
    EXPECT_FALSE(stroke.hasCollected({kBlack, 1}));
    EXPECT_TRUE(stroke.canDraw(1, 2));
    // The segment is free again in both directions, and what the move collected comes back.
    const StrokeStep again = stroke.move(1);
    EXPECT_EQ(Dots(again.collected.begin(), again.collected.end()), (Dots{{kBlack, 1}, {kBlue, 1}}));
    stroke.undo();
    stroke.undo();
    stroke.undo();
    stroke.undo();  // the start stays
    EXPECT_EQ(stroke.path(), std::vector<int>{4});
    EXPECT_EQ(stroke.collected(), (Dots{{kBlue, 4}}));
}

TEST(Stroke, WithoutAMapNothingIsAccepted) {
    Stroke stroke;
    EXPECT_FALSE(stroke.start(1));
    EXPECT_FALSE(stroke.canMove(2));
    EXPECT_FALSE(stroke.move(2));
    EXPECT_FALSE(stroke.canDraw(1, 2));
    EXPECT_FALSE(stroke.started());
    EXPECT_FALSE(stroke.complete());
    EXPECT_EQ(stroke.end(), 0);
}

// Black dots that can never all be collected: one off every segment, or two sharing an id (the
// stroke counts an id once, so it never reaches every dot).
TEST(Stroke, UncollectableBlackDots) {
    EXPECT_TRUE(StrokeRules(triangleWithTail()).blackDotsCollectable());
    EXPECT_FALSE(
        StrokeRules(makeMap(blueDots(3), blackDotsOn({{1, 3}}), {{1, 2}, {2, 3}})).blackDotsCollectable());

    auto shared = makeMap(blueDots(2), blackDotsOn({{1, 2}, {1, 2}}), {{1, 2}});
    shared.listBlackDot[1].id = 1;
    EXPECT_FALSE(StrokeRules(shared).blackDotsCollectable());
    Stroke stroke(shared);
    stroke.start(1);
    stroke.move(2);
    EXPECT_EQ(stroke.collected(), (Dots{{kBlue, 1}, {kBlack, 1}, {kBlue, 2}}));
    EXPECT_FALSE(stroke.complete());
}

TEST(Stroke, ReplayIsCompleteOnlyWhenTheLastMoveCompletes) {
    const auto map = makeMap(blueDots(4), blackDotsOn({{2, 3}}), {{1, 2}, {2, 3}, {3, 1}, {3, 4}});
    const struct {
        std::vector<int> stroke;
        bool complete;
    } cases[] = {
        {{1, 2, 3, 4}, true},     {{4, 3, 2, 1}, true}, {{1, 2, 3, 1, 2}, false},  // 1-2 drawn twice
        {{2, 1, 3, 2, 4}, false},                                                  // no segment 2-4
        {{1, 3, 4}, false},        // black dot on 2-3 never collected
        {{4, 3, 2, 1, 3}, false},  // complete at 1 already; the stroke would have ended there
        {{1, 2, 3}, false},       {{1}, false},         {{5, 3, 4}, false},       {{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stroke));
        EXPECT_EQ(isCompleteStroke(map, c.stroke), c.complete);
    }
    // A lone dot is collected by the start alone, but a stroke takes a move.
    const auto lone = makeMap(blueDots(1), {}, {});
    Stroke started(lone);
    started.start(1);
    EXPECT_TRUE(started.complete());
    EXPECT_FALSE(isCompleteStroke(lone, {1}));
}

}  // namespace
}  // namespace dd
