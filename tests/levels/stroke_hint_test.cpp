#include "levels/stroke_hint.h"

#include <gtest/gtest.h>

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
        Stroke stroke(*map);
        for (std::size_t i = 0; i < c.path.size(); ++i)
            ASSERT_TRUE(i == 0 ? stroke.start(c.path[i]) : stroke.move(c.path[i])) << "the fixture's stroke";
        ASSERT_FALSE(stroke.complete());

        bool first = true;
        // Each hint draws a new segment, so the hints end within the map's segment count; one start
        // over at most, since a hinted stroke never runs into a dead end.
        for (std::size_t hints = 0; !stroke.complete(); ++hints) {
            ASSERT_LE(hints, map->listStraightSegment.size());
            const StrokeHint hint = hintFor(*map, stroke.path());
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
        EXPECT_FALSE(hintFor(*map, stroke.path())) << "a complete stroke needs no hint";
    }
}

bool sameHint(const StrokeHint& a, const StrokeHint& b) {
    return a.from == b.from && a.to == b.to && a.startOver == b.startOver;
}

// A board's hinter within its budget says what the full search says, at every stage of strokes that
// follow its own stroke, leave it, and run into dead ends.
TEST(StrokeHint, HinterAgreesWithTheFullSearch) {
    const TextLoader load = folderTextLoader(kAssets);
    for (const int level : {0, 5, 9, 30, 56}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto map = loadMapData(level, level, load);
        ASSERT_TRUE(map);
        const StrokeHinter hinter(*map, kNoSearchBudget);
        ASSERT_TRUE(isCompleteStroke(*map, hinter.stroke()));
        const int dots = static_cast<int>(map->listBlueDot.size());
        for (int start = 1; start <= dots; ++start) {
            // Always the lowest free dot next: a stroke of its own, rarely the hinter's.
            Stroke stroke(*map);
            stroke.start(start);
            for (bool moved = true; moved && !stroke.complete();) {
                ASSERT_TRUE(sameHint(hinter.hint(stroke.path()), hintFor(*map, stroke.path())))
                    << stroke.path().size() << " dots drawn from " << start;
                moved = false;
                for (int to = 1; to <= dots && !moved; ++to) moved = static_cast<bool>(stroke.move(to));
            }
        }
        EXPECT_FALSE(hinter.hint(hinter.stroke()));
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
        const StrokeHint hint = hinter.hint(along);
        EXPECT_FALSE(hint.startOver);
        EXPECT_EQ(hint.from, along.back());
        EXPECT_EQ(hint.to, stroke[drawn]);
    }
    const int elsewhere = stroke.front() == 1 ? 2 : 1;
    ASSERT_NE(hintFor(*map, {elsewhere}).startOver, true) << "the full search finishes from there";
    const StrokeHint fallback = hinter.hint({elsewhere});
    EXPECT_TRUE(fallback.startOver);
    EXPECT_EQ(fallback.from, stroke[0]);
    EXPECT_EQ(fallback.to, stroke[1]);
}

}  // namespace
}  // namespace dd
