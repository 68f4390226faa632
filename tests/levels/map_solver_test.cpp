/*
 * Checks the stroke solver in two ways: against boards whose answers can be worked out by hand,
 * and against a plain search that tries every move the stroke rules accept. The solver can list
 * the start dots, draw a stroke, complete one already begun or just say whether it can be
 * finished, and for the same board these answers have to agree. Paths it returns are replayed
 * through the separate completeness check. The plain search is too slow for boards at the segment
 * limit, so there the tests rely on counting odd dots and on the solver's answers matching each
 * other. The random boards come from fixed seeds, so a failing round can be repeated.
 */
#include "levels/map_solver.h"

#include <algorithm>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "../../bench/generated_maps.h"
#include "level_fixtures.h"
#include "levels/stroke.h"

namespace dd {
namespace {

using test::blackDotsOn;
using test::blueDots;
using test::makeMap;

// Every stroke the rules allow, tried exhaustively without any pruning: the reference for the solver.
bool completes(Stroke& stroke) {
    // The stroke must already be started, and the caller must have tested whether it is complete,
    // because this looks at completeness after a move and not before one. A refused move leaves
    // the stroke as it was and needs no undo. On failure every move made here is taken back; on
    // success the finished stroke is left in place, so callers that still need the original pass a
    // copy.
    for (int next = 1; next <= stroke.rules()->blueCount(); ++next) {
        if (!stroke.move(next)) continue;
        if (stroke.complete() || completes(stroke)) return true;
        stroke.undo();
    }
    return false;
}

// The reference answer for a stroke that begins with `prefix`: replayed, then searched exhaustively.
bool completesFrom(const MapData& map, const std::vector<int>& prefix) {
    Stroke stroke = test::strokeAlong(map, prefix);
    // A single dot never counts as a complete stroke, even on a board with nothing else to draw,
    // hence the size test. An empty prefix leaves the stroke unstarted and gives false.
    return stroke.complete() ? prefix.size() > 1 : stroke.started() && completes(stroke);
}

// A complete stroke visits every blue dot, draws every segment that carries a black dot and draws
// no segment twice; plain segments are optional. Such a trail has either no dot or two dots with
// an odd number of drawn segments, and in the second case it must run between those two. In the
// triangle with a tail, dot 1 has three segments and dot 4 has one, so the starts are 1 and 4.
// With all six segments among four dots carried, each dot has three and no start is left.
TEST(MapSolver, SmallBoards) {
    const struct {
        const char* what;
        MapData map;
        std::vector<int> starts;  // the dots a complete stroke can start from
    } cases[] = {
        {"path: only its ends", makeMap(blueDots(3), {}, {{1, 2}, {2, 3}}), {1, 3}},
        {"path with black dots",
         makeMap(blueDots(3), blackDotsOn({{1, 2}, {3, 2}}), {{1, 2}, {2, 3}}),
         {1, 3}},
        {"triangle: anywhere",
         makeMap(blueDots(3), blackDotsOn({{1, 2}, {2, 3}, {3, 1}}), {{1, 2}, {2, 3}, {3, 1}}),
         {1, 2, 3}},
        {"three dead ends", makeMap(blueDots(4), {}, {{1, 2}, {1, 3}, {1, 4}}), {}},
        {"odd dots of drawn segments",
         makeMap(blueDots(4), blackDotsOn({{1, 2}, {2, 3}, {3, 1}, {1, 4}}),
                 {{1, 2}, {2, 3}, {3, 1}, {1, 4}}),
         {1, 4}},
        {"plain segments may stay undrawn",
         makeMap(blueDots(4), blackDotsOn({{1, 2}, {3, 4}}), {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}}),
         {1, 2, 3, 4}},
        {"four odd black-dot ends",
         makeMap(blueDots(4), blackDotsOn({{1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 4}, {4, 2}}),
                 {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 4}, {4, 2}}),
         {}},
        {"black dot off every segment", makeMap(blueDots(3), blackDotsOn({{1, 3}}), {{1, 2}, {2, 3}}), {}},
        {"no segments", makeMap(blueDots(2), {}, {}), {}},
        {"a lone dot", makeMap(blueDots(1), {}, {}), {}},
        {"disconnected", makeMap(blueDots(4), {}, {{1, 2}, {3, 4}}), {}},
        {"repeated and broken segments ignored",
         makeMap(blueDots(3), {}, {{1, 2}, {2, 1}, {2, 2}, {2, 9}}),
         {}},
        {"reversed segment text", makeMap(blueDots(2), blackDotsOn({{2, 1}}), {{2, 1}}), {1, 2}},
        {"two closed rounds joined by a plain segment: only from its ends",
         makeMap(blueDots(6), blackDotsOn({{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}}),
                 {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {3, 4}}),
         {3, 4}},
        {"from dot 4 the parts it can even out never meet",
         makeMap(blueDots(7), blackDotsOn({{1, 3}, {4, 5}}),
                 {{1, 3}, {1, 5}, {1, 7}, {2, 3}, {2, 5}, {2, 6}, {3, 7}, {4, 5}, {4, 7}}),
         {1, 2, 3, 5, 6, 7}},
    };
    // The last board shows why counting odd dots is not enough. Dot 6 hangs on 2-6 alone, so a
    // stroke from 4 must end there, and 4 may then use just one segment, the carried 4-5. Making
    // every other dot even leaves 4-5-2-6 and the round 1-3-7, which share no dot, so no single
    // stroke draws both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solvableStartDots(c.map), c.starts);
        const auto any = solveStroke(c.map);
        EXPECT_EQ(any.status, c.starts.empty() ? SolveStatus::Unsolvable : SolveStatus::Solved);
        // Every dot is tried, not just the listed ones, so a wrong yes is caught as well as a
        // wrong no.
        for (int start = 1; start <= static_cast<int>(c.map.listBlueDot.size()); ++start) {
            const auto from = solveStroke(c.map, start);
            const bool expected = std::count(c.starts.begin(), c.starts.end(), start) > 0;
            ASSERT_EQ(from.status == SolveStatus::Solved, expected) << "start " << start;
            // The answer is an optional bool. An empty one equals neither true nor false, so a
            // refusal to decide would fail here too.
            EXPECT_EQ(strokeCanFinish(c.map, {start}), expected) << "start " << start;
            if (expected) {
                EXPECT_EQ(from.path.front(), start);
                EXPECT_TRUE(isCompleteStroke(c.map, from.path));
            }
        }
    }
}

TEST(MapSolver, AgreesWithExhaustiveSearchOnRandomBoards) {
    std::mt19937 rng(20240611);
    int solvable = 0, unsolvable = 0;
    for (int round = 0; round < 400; ++round) {
        // Boards have 3 to 7 dots. The wanted number of segments starts at n - 1, the fewest that
        // can connect n dots, and goes up to four more.
        const int n = 3 + static_cast<int>(rng() % 5);
        std::set<std::pair<int, int>> edges;
        const int wanted = n - 1 + static_cast<int>(rng() % 5);
        // The cap on tries is what ends the loop on tiny boards: three dots have 3 distinct pairs,
        // but up to 6 may be wanted.
        for (int tries = 0; tries < 50 && static_cast<int>(edges.size()) < wanted; ++tries) {
            const int a = 1 + static_cast<int>(rng() % n);
            const int b = 1 + static_cast<int>(rng() % n);
            // Ordering the pair makes 2-1 and 1-2 the same entry, so the set never holds a segment
            // twice.
            if (a != b) edges.insert(std::minmax(a, b));
        }
        std::vector<StraightSegment> segments;
        std::vector<std::pair<int, int>> carried;
        for (const auto& [a, b] : edges) {
            segments.push_back({a, b});
            if (rng() % 2) carried.push_back({a, b});
        }
        const auto map = makeMap(blueDots(n), blackDotsOn(carried), segments);
        SCOPED_TRACE(round);
        std::vector<int> reference;
        for (int s = 1; s <= n; ++s) {
            const bool completable = completesFrom(map, {s});
            if (completable) reference.push_back(s);
            ASSERT_EQ(strokeCanFinish(map, {s}), completable) << "from " << s;
        }
        // The reference is built in rising order, so this also requires the solver to list its
        // start dots that way.
        ASSERT_EQ(solvableStartDots(map), reference);
        reference.empty() ? ++unsolvable : ++solvable;
    }
    // The sample must exercise both answers for the comparison to mean anything.
    EXPECT_GT(solvable, 50);
    EXPECT_GT(unsolvable, 50);
}

// Boards grown the way the benchmarks grow theirs, small enough for the unpruned reference: trails
// with plain segments to stray along, and blobs that mostly have no complete stroke.
TEST(MapSolver, AgreesWithExhaustiveSearchOnGeneratedBoards) {
    // There are 72 boards, 36 of each growth. Each trail board has to be solvable from dot 1, so
    // the unsolvable ones counted at the end can come from the blobs alone.
    int solvable = 0, unsolvable = 0;
    for (const auto growth : {bench::Growth::Trail, bench::Growth::Blob})
        for (const int segments : {8, 11, 14})
            for (std::uint32_t seed = 1; seed <= 12; ++seed) {
                const MapData map = bench::generatedMap(segments, growth, seed);
                SCOPED_TRACE(map.mapName);
                const int dots = static_cast<int>(map.listBlueDot.size());
                std::vector<int> reference;
                for (int s = 1; s <= dots; ++s) {
                    if (completesFrom(map, {s})) reference.push_back(s);
                    // The decision without move orders, from the start and after each first move.
                    ASSERT_EQ(strokeCanFinish(map, {s}), completesFrom(map, {s})) << "from " << s;
                    // The move is tried on a fresh stroke first, because the reference replays its
                    // prefix and reports a refused move as a test failure. Pairs with no segment
                    // between them are skipped this way.
                    for (int t = 1; t <= dots; ++t)
                        if (Stroke stroke(map); stroke.start(s) && stroke.move(t)) {
                            ASSERT_EQ(strokeCanFinish(map, {s, t}), completesFrom(map, {s, t}))
                                << "from " << s << " to " << t;
                        }
                }
                ASSERT_EQ(solvableStartDots(map), reference);
                // Start dots are listed in rising order, so if dot 1 is among them it is the
                // first.
                if (growth == bench::Growth::Trail) {
                    EXPECT_TRUE(!reference.empty() && reference.front() == 1) << "a trail starts on dot 1";
                }
                reference.empty() ? ++unsolvable : ++solvable;
            }
    EXPECT_GT(solvable, 20);
    EXPECT_GT(unsolvable, 5);
}

TEST(MapSolver, CompletesAStrokeFromWhereItStands) {
    // A square with a tail: 1-2-3-4-1 and 4-5, every segment carrying a black dot.
    const std::vector<std::pair<int, int>> edges{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {4, 5}};
    // Dot 4 has three segments, dot 5 has one and the others have two, so a complete stroke runs
    // between 4 and 5.
    std::vector<StraightSegment> segments;
    for (const auto& [a, b] : edges) segments.push_back({a, b});
    const auto map = makeMap(blueDots(5), blackDotsOn(edges), segments);
    // From {5, 4, 3} the stroke goes on over 2 and 1 back to 4. {4, 5} is lost because the tail is
    // dot 5's one segment, and the square is still undrawn. Prefixes that break the rules, name an
    // unknown dot or hold nothing must come back as Unsolvable, the same as a legal dead end.
    const struct {
        const char* what;
        std::vector<int> prefix;
        bool solved;
    } cases[] = {
        {"a start at an odd end", {4}, true},
        {"a start at an even dot", {2}, false},
        {"on the way", {5, 4, 3}, true},
        {"round the square first", {4, 1, 2, 3, 4}, true},
        {"the tail first", {4, 5}, false},
        {"already complete", {5, 4, 1, 2, 3, 4}, true},
        {"a jump with no segment", {1, 3}, false},
        {"a segment drawn twice", {4, 5, 4}, false},
        {"an unknown dot", {9}, false},
        {"nothing drawn", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StrokeSolution solution = completeStroke(map, c.prefix);
        ASSERT_EQ(solution.status, c.solved ? SolveStatus::Solved : SolveStatus::Unsolvable);
        EXPECT_EQ(strokeCanFinish(map, c.prefix), c.solved);
        if (!c.solved) continue;
        // The solution has to extend the given prefix and not replace it with another stroke. This
        // form of std::equal reads as many dots from the path as the prefix has, so the path must
        // be at least that long.
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), solution.path.begin()));
        EXPECT_TRUE(isCompleteStroke(map, solution.path));
    }
}

TEST(MapSolver, CompletionAgreesWithExhaustiveSearchOnRandomBoards) {
    std::mt19937 rng(20261225);
    for (int round = 0; round < 150; ++round) {
        // Each possible pair among 3 to 6 dots becomes a segment about half the time, so boards
        // range from no segments at all up to 15, and some are disconnected.
        const int n = 3 + static_cast<int>(rng() % 4);
        std::vector<StraightSegment> segments;
        std::vector<std::pair<int, int>> carried;
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b)
                if (rng() % 2) {
                    segments.push_back({a, b});
                    if (rng() % 2) carried.push_back({a, b});
                }
        const auto map = makeMap(blueDots(n), blackDotsOn(carried), segments);
        SCOPED_TRACE(round);
        // Every stroke of up to two moves, against the unpruned reference from the same point.
        for (int s = 1; s <= n; ++s) {
            Stroke stroke(map);
            stroke.start(s);
            // The lambda reads `stroke` by reference, so each call tests the stroke as it stands
            // at that moment. A failed ASSERT inside it leaves just the lambda, and the loops
            // around it carry on.
            const auto check = [&] {
                // The search leaves its moves on the stroke when it succeeds, so it works on a
                // copy. Otherwise the undo calls below would take back the wrong moves.
                Stroke copy = stroke;
                const bool reference = copy.complete() ? stroke.path().size() > 1 : completes(copy);
                ASSERT_EQ(completeStroke(map, stroke.path()).status == SolveStatus::Solved, reference)
                    << "from a stroke of " << stroke.path().size() << " dots";
                ASSERT_EQ(strokeCanFinish(map, stroke.path()), reference);
            };
            check();
            for (int a = 1; a <= n; ++a) {
                // Undo is paired with accepted moves alone. After a refused move there is nothing
                // to take back, and an undo would remove an earlier dot.
                if (!stroke.move(a)) continue;
                check();
                for (int b = 1; b <= n; ++b) {
                    if (!stroke.move(b)) continue;
                    check();
                    stroke.undo();
                }
                stroke.undo();
            }
        }
    }
}

TEST(MapSolver, ProvesALargerBoardUnsolvable) {
    // A plus-shaped outline with spokes to its centre: four inner corners of odd degree that no
    // choice of plain segments can make even.
    const auto map = makeMap(
        blueDots(13), blackDotsOn({{1, 2}, {4, 5}, {7, 8}, {10, 11}, {13, 12}, {13, 3}, {13, 6}, {13, 9}}),
        {{12, 1},
         {1, 2},
         {2, 3},
         {3, 4},
         {4, 5},
         {5, 6},
         {6, 7},
         {7, 8},
         {8, 9},
         {9, 10},
         {10, 11},
         {11, 12},
         {13, 12},
         {13, 3},
         {13, 6},
         {13, 9}});
    // Split the outline into four groups, each an inner corner and its two neighbours, such as 2,
    // 3, 4. Within a group the carried segments add three ends, and each plain segment drawn adds
    // two, so the total is odd and at least one dot in the group is odd. Four groups give at least
    // four odd dots, and one stroke allows two.
    EXPECT_EQ(solveStroke(map).status, SolveStatus::Unsolvable);
    auto opened = map;
    // The extra plain segment evens out corners 12 and 3. With the whole outline drawn that leaves
    // 6 and 9 as the odd dots, so a stroke can run between them.
    opened.listStraightSegment.push_back({12, 3});
    const auto solution = solveStroke(opened);
    ASSERT_EQ(solution.status, SolveStatus::Solved);
    EXPECT_TRUE(isCompleteStroke(opened, solution.path));
}

// A strip of triangles, each of dots 2..30 joined to the next two, with a tail dot 1 on `tailAt`:
// 56 segments, the most the search takes, every one carrying a black dot. Listed from the tail's
// end, a stroke from the tail meets the lowest segment indices first; `fromFarEnd` lists them the
// other way round, so it meets the highest first.
MapData triangleStripWithTail(int tailAt, bool fromFarEnd) {
    std::vector<std::pair<int, int>> edges{{1, tailAt}};
    // Dots 2 to 28 each add two segments and dot 29 adds one, which makes 55, and the tail makes
    // 56. The min keeps the last dots from being joined to dots past 30.
    for (int i = 2; i <= 30; ++i)
        for (int j = i + 1; j <= std::min(i + 2, 30); ++j) edges.push_back({i, j});
    // Reversing changes the index of each segment but not the board, so both listings must have
    // the same answers.
    if (fromFarEnd) std::reverse(edges.begin(), edges.end());
    std::vector<StraightSegment> segments;
    for (const auto& [a, b] : edges) segments.push_back({a, b});
    return makeMap(blueDots(30), blackDotsOn(edges), segments);
}

TEST(MapSolver, SolvesABoardAtItsSegmentLimit) {
    for (const bool fromFarEnd : {false, true}) {
        SCOPED_TRACE(fromFarEnd ? "listed from the far end" : "listed from the tail");
        // On dot 3 the tail leaves two odd dots, 1 and 29: one trail through every segment, from either.
        const auto map = triangleStripWithTail(3, fromFarEnd);
        // Ties the fixed strip to the solver's constant: if the limit changes, this fails before
        // the test can pass on a board that is no longer at the limit.
        ASSERT_EQ(static_cast<int>(map.listStraightSegment.size()), kSolverMaxSegments);
        const auto solution = solveStroke(map, 1);
        ASSERT_EQ(solution.status, SolveStatus::Solved);
        EXPECT_EQ(solution.path.front(), 1);
        // Every segment carries a black dot, so all 56 must be drawn, and a path over 56 segments
        // has 57 dots.
        EXPECT_EQ(solution.path.size(), static_cast<std::size_t>(kSolverMaxSegments) + 1)
            << "every segment once";
        EXPECT_TRUE(isCompleteStroke(map, solution.path)) << "legal by the stroke rules and complete";
        EXPECT_EQ(solvableStartDots(map), (std::vector<int>{1, 29}));

        // Half way along the strip the tail makes four odd dots: no trail draws every segment.
        const auto split = triangleStripWithTail(16, fromFarEnd);
        ASSERT_EQ(static_cast<int>(split.listStraightSegment.size()), kSolverMaxSegments);
        // The odd dots are now 1, 3, 16 and 29, and no segment may be left out to even any of
        // them.
        EXPECT_EQ(solveStroke(split).status, SolveStatus::Unsolvable);
        EXPECT_TRUE(solvableStartDots(split).empty());
    }
}

// Generated boards of the most segments a map may have: the decision from the board's shape answers
// for every start dot, and where it says yes the search draws a complete stroke from there.
TEST(MapSolver, DecidesEveryStartOnGeneratedBoardsAtTheSegmentLimit) {
    for (const auto growth : {bench::Growth::Trail, bench::Growth::Blob})
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            const MapData map = bench::generatedMap(kSolverMaxSegments, growth, seed);
            SCOPED_TRACE(map.mapName);
            ASSERT_EQ(static_cast<int>(map.listStraightSegment.size()), kSolverMaxSegments);
            // There is no exhaustive reference at this size. A yes is proved by the stroke drawn
            // from that dot, while a no is checked by three answers agreeing: this list, the
            // yes-or-no decision and the search.
            const std::vector<int> starts = solvableStartDots(map);
            for (int s = 1; s <= static_cast<int>(map.listBlueDot.size()); ++s) {
                const bool solvable = std::count(starts.begin(), starts.end(), s) > 0;
                ASSERT_EQ(strokeCanFinish(map, {s}), solvable) << "from " << s;
                const StrokeSolution solution = solveStroke(map, s);
                ASSERT_EQ(solution.status, solvable ? SolveStatus::Solved : SolveStatus::Unsolvable);
                if (solvable) {
                    EXPECT_TRUE(isCompleteStroke(map, solution.path)) << "from " << s;
                }
            }
            if (growth == bench::Growth::Trail) {
                EXPECT_TRUE(!starts.empty() && starts.front() == 1) << "a trail starts on dot 1";
            }
        }
}

// The board is a simple chain, one segment over the limit, and could be drawn from either end. The
// refusal is therefore about size, and Unsolvable would be a wrong answer.
TEST(MapSolver, RefusesBoardsBeyondItsKeyWidth) {
    std::vector<StraightSegment> segments;
    for (int i = 1; i <= kSolverMaxSegments + 1; ++i) segments.push_back({i, i + 1});
    const auto map = makeMap(blueDots(kSolverMaxSegments + 2), {}, segments);
    EXPECT_EQ(solveStroke(map).status, SolveStatus::TooLarge);
    // An empty list is also what an unsolvable board gives. A caller that has to tell the two
    // apart needs the TooLarge status or the empty optional.
    EXPECT_TRUE(solvableStartDots(map).empty());
    EXPECT_EQ(strokeCanFinish(map, {1}), std::nullopt);
}

}  // namespace
}  // namespace dd
