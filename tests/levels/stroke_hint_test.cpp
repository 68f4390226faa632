#include "levels/stroke_hint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixtures.h"
#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "levels/stroke.h"

namespace dd {
namespace {

const std::string kAssets = DOTDUEL_SOURCE_DIR "/assets";

// Shipped levels and strokes a player may stand in: none yet, a start, on the way to a complete
// stroke, and dead ends that leave dots no move can reach.
TEST(StrokeHint, FollowingHintsCompletesTheStroke) {
    const struct {
        int level;
        std::vector<int> path;
        bool startOver;  // whether the first hint has to start again
    } cases[] = {
        {0, {}, true},                  // line: nothing drawn yet
        {0, {1}, false},                // line: a start at an end
        {0, {2}, true},                 // line: a start in the middle can never finish
        {0, {2, 1}, true},              // line: the far end left behind
        {5, {2, 3}, false},             // flag: on the way
        {5, {3, 4, 2, 1}, true},        // flag: the last segment left behind
        {9, {1, 2}, false},             // house
        {9, {1, 2, 3, 5, 4, 2}, true},  // house: the roof drawn, the walls cut off
        {30, {}, true},                 // hexagon
        {56, {}, true},                 // web
    };
    const TextLoader load = folderTextLoader(kAssets);
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.path.size()) +
                     " dots drawn");
        const auto map = loadMapData(c.level, c.level, load);
        ASSERT_TRUE(map);
        Stroke stroke = test::strokeAlong(*map, c.path);
        ASSERT_EQ(stroke.path(), c.path);
        ASSERT_FALSE(stroke.complete());

        const StrokeHinter hinter(*map, kNoSearchBudget);
        bool first = true;
        // Each hint draws a new segment, so the hints end within the map's segment count; one start
        // over at most, since a hinted stroke never runs into a dead end.
        for (std::size_t hints = 0; !stroke.complete(); ++hints) {
            ASSERT_LE(hints, map->listStraightSegment.size());
            const StrokeHint hint = hinter.route(stroke.path()).first();
            ASSERT_TRUE(hint);
            if (first) {
                EXPECT_EQ(hint.startOver, c.startOver);
            } else {
                ASSERT_FALSE(hint.startOver) << "a hinted stroke ran into a dead end";
            }
            first = false;
            if (hint.startOver) {
                stroke = Stroke(*map);
                ASSERT_TRUE(stroke.start(hint.from));
            } else {
                ASSERT_EQ(hint.from, stroke.end());
            }
            ASSERT_TRUE(stroke.canMove(hint.to)) << hint.from << " -> " << hint.to;
            stroke.move(hint.to);
        }
        EXPECT_TRUE(isCompleteStroke(*map, stroke.path()));
        EXPECT_FALSE(hinter.route(stroke.path())) << "a complete stroke needs no hint";
    }
}

// Where the solver leads a stroke whose path is `path`: on from its end when the full search
// completes it, else a start over along the board's first complete stroke.
StrokeRoute searchedRoute(const MapData& map, const std::vector<int>& path) {
    if (isCompleteStroke(map, path)) return {};
    if (!path.empty())
        if (StrokeSolution onward = completeStroke(map, path); onward.status == SolveStatus::Solved)
            return {onward.path, path.size() - 1, false};
    return {solveStroke(map).path, 0, true};
}

void expectSameRoute(const StrokeRoute& a, const StrokeRoute& b) {
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.from, b.from);
    EXPECT_EQ(a.startOver, b.startOver);
}

// A board's hinter leads where the full search does, at every stage of strokes that follow its own
// stroke, leave it, and run into dead ends; with the game's budget it may only start over instead.
TEST(StrokeHint, HinterLeadsWhereTheFullSearchDoes) {
    const TextLoader load = folderTextLoader(kAssets);
    for (const int level : {0, 5, 9, 30, 56}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto map = loadMapData(level, level, load);
        ASSERT_TRUE(map);
        const StrokeHinter unbudgeted(*map, kNoSearchBudget);
        const StrokeHinter game(*map);
        ASSERT_TRUE(isCompleteStroke(*map, unbudgeted.stroke()));
        ASSERT_EQ(game.stroke(), unbudgeted.stroke());
        const int dots = static_cast<int>(map->listBlueDot.size());
        std::vector<std::vector<int>> paths{{}, unbudgeted.stroke()};
        for (std::size_t drawn = 1; drawn < unbudgeted.stroke().size(); ++drawn)
            paths.emplace_back(unbudgeted.stroke().begin(),
                               unbudgeted.stroke().begin() + static_cast<long>(drawn));
        for (int start = 1; start <= dots; ++start) {
            // Always the lowest free dot next: a stroke of its own, rarely the hinter's.
            Stroke stroke(*map);
            stroke.start(start);
            for (bool moved = true; moved && !stroke.complete();) {
                paths.push_back(stroke.path());
                moved = false;
                for (int to = 1; to <= dots && !moved; ++to) moved = static_cast<bool>(stroke.move(to));
            }
        }
        for (const auto& path : paths) {
            SCOPED_TRACE(std::to_string(path.size()) + " dots drawn from " +
                         (path.empty() ? std::string("none") : std::to_string(path.front())));
            const StrokeRoute searched = searchedRoute(*map, path);
            expectSameRoute(unbudgeted.route(path), searched);
            if (const StrokeRoute hinted = game.route(path); hinted.startOver && !searched.startOver)
                expectSameRoute(hinted, {game.stroke(), 0, true});
            else
                expectSameRoute(hinted, searched);
        }
    }
}

// With no search to spare the hinter still leads along its own stroke, and off it starts over there
// instead of searching.
TEST(StrokeHint, HinterOutOfBudgetStartsOverAlongItsStroke) {
    const auto map = loadMapData(56, 56, folderTextLoader(kAssets));  // web: every dot can start
    ASSERT_TRUE(map);
    const StrokeHinter hinter(*map, 1);
    const std::vector<int>& stroke = hinter.stroke();
    for (std::size_t drawn = 1; drawn < stroke.size(); ++drawn) {
        const std::vector<int> along(stroke.begin(), stroke.begin() + static_cast<long>(drawn));
        const StrokeHint hint = hinter.route(along).first();
        EXPECT_FALSE(hint.startOver);
        EXPECT_EQ(hint.from, along.back());
        EXPECT_EQ(hint.to, stroke[drawn]);
    }
    const int elsewhere = stroke.front() == 1 ? 2 : 1;
    ASSERT_EQ(completeStroke(*map, {elsewhere}).status, SolveStatus::Solved)
        << "the full search finishes from there";
    const StrokeHint fallback = hinter.route({elsewhere}).first();
    EXPECT_TRUE(fallback.startOver);
    EXPECT_EQ(fallback.from, stroke[0]);
    EXPECT_EQ(fallback.to, stroke[1]);
}

}  // namespace
}  // namespace dd
