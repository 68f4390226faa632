#include "levels/map_solver.h"

#include <random>
#include <set>

#include <gtest/gtest.h>

#include "level_fixtures.h"

namespace dd {
namespace {

using test::makeMap;

// Blue dots 1..n spread over the board; the solver only reads the graph.
std::vector<BlueDot> dots(int n) {
    std::vector<BlueDot> blue;
    for (int i = 1; i <= n; ++i) blue.push_back({1 + (i - 1) % 11, 1 + (i - 1) / 11, i});
    return blue;
}

// Black dots on the given segments (positions do not matter to the solver).
std::vector<BlackDot> blacks(std::vector<std::pair<int, int>> pairs) {
    std::vector<BlackDot> out;
    for (std::size_t i = 0; i < pairs.size(); ++i) out.push_back({1, 11, static_cast<int>(i) + 1, pairs[i]});
    return out;
}

// Every legal stroke, tried exhaustively without any pruning: the reference for the solver.
bool bruteForceFrom(const MapData& map, std::vector<int>& stroke) {
    if (isCompleteStroke(map, stroke)) return true;
    const int at = stroke.back();
    for (const auto& s : map.listStraightSegment) {
        if (s.a != at && s.b != at) continue;
        const int next = s.a == at ? s.b : s.a;
        bool used = next == at;
        for (std::size_t i = 1; i < stroke.size(); ++i)
            used |= std::minmax(stroke[i - 1], stroke[i]) == std::minmax(at, next);
        if (used) continue;
        stroke.push_back(next);
        if (bruteForceFrom(map, stroke)) return true;
        stroke.pop_back();
    }
    return false;
}

TEST(MapSolver, SmallBoards) {
    const struct {
        const char* what;
        MapData map;
        std::vector<int> starts;  // the dots a complete stroke can start from
    } cases[] = {
        {"path: only its ends", makeMap(dots(3), {}, {{1, 2}, {2, 3}}), {1, 3}},
        {"path with black dots", makeMap(dots(3), blacks({{1, 2}, {3, 2}}), {{1, 2}, {2, 3}}), {1, 3}},
        {"triangle: anywhere",
         makeMap(dots(3), blacks({{1, 2}, {2, 3}, {3, 1}}), {{1, 2}, {2, 3}, {3, 1}}),
         {1, 2, 3}},
        {"three dead ends", makeMap(dots(4), {}, {{1, 2}, {1, 3}, {1, 4}}), {}},
        {"odd dots of drawn segments",
         makeMap(dots(4), blacks({{1, 2}, {2, 3}, {3, 1}, {1, 4}}), {{1, 2}, {2, 3}, {3, 1}, {1, 4}}),
         {1, 4}},
        {"plain segments may stay undrawn",
         makeMap(dots(4), blacks({{1, 2}, {3, 4}}), {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}}),
         {1, 2, 3, 4}},
        {"four odd black-dot ends",
         makeMap(dots(4), blacks({{1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 4}, {4, 2}}),
                 {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 4}, {4, 2}}),
         {}},
        {"black dot off every segment", makeMap(dots(3), blacks({{1, 3}}), {{1, 2}, {2, 3}}), {}},
        {"no segments", makeMap(dots(2), {}, {}), {}},
        {"a lone dot", makeMap(dots(1), {}, {}), {}},
        {"disconnected", makeMap(dots(4), {}, {{1, 2}, {3, 4}}), {}},
        {"repeated and broken segments ignored", makeMap(dots(3), {}, {{1, 2}, {2, 1}, {2, 2}, {2, 9}}), {}},
        {"reversed segment text", makeMap(dots(2), blacks({{2, 1}}), {{2, 1}}), {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solvableStartDots(c.map), c.starts);
        const auto any = solveStroke(c.map);
        EXPECT_EQ(any.status, c.starts.empty() ? SolveStatus::Unsolvable : SolveStatus::Solved);
        for (int start = 1; start <= static_cast<int>(c.map.listBlueDot.size()); ++start) {
            const auto from = solveStroke(c.map, start);
            const bool expected = std::count(c.starts.begin(), c.starts.end(), start) > 0;
            ASSERT_EQ(from.status == SolveStatus::Solved, expected) << "start " << start;
            if (expected) {
                EXPECT_EQ(from.pointMoved.front(), start);
                EXPECT_TRUE(isCompleteStroke(c.map, from.pointMoved));
            }
        }
    }
}

TEST(MapSolver, AgreesWithExhaustiveSearchOnRandomBoards) {
    std::mt19937 rng(20240611);
    int solvable = 0, unsolvable = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 3 + static_cast<int>(rng() % 5);
        std::set<std::pair<int, int>> edges;
        const int wanted = n - 1 + static_cast<int>(rng() % 5);
        for (int tries = 0; tries < 50 && static_cast<int>(edges.size()) < wanted; ++tries) {
            const int a = 1 + static_cast<int>(rng() % n);
            const int b = 1 + static_cast<int>(rng() % n);
            if (a != b) edges.insert(std::minmax(a, b));
        }
        std::vector<StraightSegment> segments;
        std::vector<std::pair<int, int>> carried;
        for (const auto& [a, b] : edges) {
            segments.push_back({a, b});
            if (rng() % 2) carried.push_back({a, b});
        }
        const auto map = makeMap(dots(n), blacks(carried), segments);
        std::vector<int> reference;
        for (int s = 1; s <= n; ++s) {
            std::vector<int> stroke{s};
            if (bruteForceFrom(map, stroke)) reference.push_back(s);
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(solvableStartDots(map), reference);
        reference.empty() ? ++unsolvable : ++solvable;
    }
    // The sample must exercise both answers for the comparison to mean anything.
    EXPECT_GT(solvable, 50);
    EXPECT_GT(unsolvable, 50);
}

TEST(MapSolver, ProvesALargerBoardUnsolvable) {
    // A plus-shaped outline with spokes to its centre: four inner corners of odd degree that no
    // choice of plain segments can make even.
    const auto map =
        makeMap(dots(13), blacks({{1, 2}, {4, 5}, {7, 8}, {10, 11}, {13, 12}, {13, 3}, {13, 6}, {13, 9}}),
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
    EXPECT_EQ(solveStroke(map).status, SolveStatus::Unsolvable);
    auto opened = map;
    opened.listStraightSegment.push_back({12, 3});
    const auto solution = solveStroke(opened);
    ASSERT_EQ(solution.status, SolveStatus::Solved);
    EXPECT_TRUE(isCompleteStroke(opened, solution.pointMoved));
}

TEST(MapSolver, StrokeReplayFollowsTheDrawingRules) {
    const auto map = makeMap(dots(4), blacks({{2, 3}}), {{1, 2}, {2, 3}, {3, 1}, {3, 4}});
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
}

TEST(MapSolver, RefusesBoardsBeyondItsKeyWidth) {
    std::vector<StraightSegment> segments;
    for (int i = 1; i <= kSolverMaxSegments + 1; ++i) segments.push_back({i, i + 1});
    const auto map = makeMap(dots(kSolverMaxSegments + 2), {}, segments);
    EXPECT_EQ(solveStroke(map).status, SolveStatus::TooLarge);
    EXPECT_TRUE(solvableStartDots(map).empty());
}

}  // namespace
}  // namespace dd
