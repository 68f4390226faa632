#include "duel/hint_guide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "levels/level_fixtures.h"
#include "levels/map_folder.h"

namespace dd {
namespace {

using test::strokeAlong;

const std::string kAssets = DOTDUEL_SOURCE_DIR "/assets";

// A trail of 22 blue dots, 1 - 2 - ... - 22: its only complete strokes run end to end, 21 segments.
MapData trail() {
    std::vector<StraightSegment> segments;
    for (int i = 1; i < 22; ++i) segments.push_back({i, i + 1});
    return test::makeMap(test::blueDots(22), {}, segments);
}

std::vector<int> dots(int from, int to) {
    std::vector<int> out(static_cast<std::size_t>(std::abs(to - from) + 1));
    const int step = to >= from ? 1 : -1;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = from + step * static_cast<int>(i);
    return out;
}

// What a watched video shows: a third of what is left, at least three segments, and never more than
// the stroke still needs; from the stroke's end, or from the start when the stroke cannot finish.
TEST(HintGuide, ShowsAThirdOfWhatIsLeftAndAtLeastThreeSegments) {
    const struct {
        const char* what;
        std::vector<int> drawn;
        std::vector<int> shown;  // the hinted dots, in drawing order
        bool startOver;
    } cases[] = {
        {"nothing drawn: 21 left", {}, dots(1, 8), true},
        {"a start at the end", {1}, dots(1, 8), false},
        {"part-way: 14 left", dots(1, 8), dots(8, 13), false},
        {"part-way: 9 left", dots(1, 13), dots(13, 16), false},
        {"from the other end: 19 left", {22, 21, 20}, dots(20, 13), false},
        {"near the end: 3 left", dots(1, 19), dots(19, 22), false},
        {"near the end: 2 left", dots(1, 20), dots(20, 22), false},
        {"near the end: 1 left", dots(1, 21), dots(21, 22), false},
        {"a start in the middle never finishes", {5}, dots(1, 8), true},
    };
    const MapData map = trail();
    const StrokeHinter hinter(map);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Stroke stroke = strokeAlong(map, c.drawn);
        HintGuide guide;
        const StrokeHint first = guide.show(hinter, stroke);
        ASSERT_TRUE(first);
        EXPECT_EQ(first.startOver, c.startOver);
        EXPECT_EQ(first.from, c.shown[0]);
        EXPECT_EQ(first.to, c.shown[1]);
        EXPECT_TRUE(guide.leads(stroke));
        EXPECT_EQ(guide.ahead(stroke), c.shown);
    }
    HintGuide guide;
    EXPECT_FALSE(guide.show(hinter, strokeAlong(map, dots(1, 22)))) << "a complete stroke needs no hint";
    EXPECT_FALSE(guide.showing());
}

// Drawn along, the hint shrinks to what is still ahead and goes once all of it is drawn; a move taken
// back is ahead again, and a stroke that leaves it loses it.
TEST(HintGuide, ShrinksAsTheStrokeFollowsAndGoesWhenItLeaves) {
    const MapData map = trail();
    const StrokeHinter hinter(map);
    HintGuide guide;
    ASSERT_TRUE(guide.show(hinter, strokeAlong(map, dots(1, 8))));
    const struct {
        const char* what;
        std::vector<int> path;
        std::vector<int> ahead;  // empty: the hint is gone
    } steps[] = {
        {"as it was", dots(1, 8), dots(8, 13)},
        {"one segment along", dots(1, 9), dots(9, 13)},
        {"one short of the end", dots(1, 12), dots(12, 13)},
        {"all of it drawn", dots(1, 13), {}},
        {"a move taken back", dots(1, 7), dots(7, 13)},
        {"started over elsewhere", {22}, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const Stroke stroke = strokeAlong(map, s.path);
        EXPECT_EQ(guide.ahead(stroke), s.ahead);
        EXPECT_EQ(guide.leads(stroke), !s.ahead.empty());
    }

    // A hint that starts over leads a fresh stroke from its first dot, and not one from another dot.
    ASSERT_TRUE(guide.show(hinter, strokeAlong(map, {5})));
    EXPECT_EQ(guide.ahead(Stroke(map)), dots(1, 8));
    EXPECT_EQ(guide.ahead(strokeAlong(map, {1, 2})), dots(2, 8));
    EXPECT_TRUE(guide.ahead(strokeAlong(map, {6})).empty());
    guide.clear();
    EXPECT_FALSE(guide.showing());
    EXPECT_TRUE(guide.ahead(strokeAlong(map, {5})).empty());
}

// A player who draws every hinted segment and buys the next hint, again and again, ends with a
// complete stroke, which wins the duel; only the first hint may start over.
TEST(HintGuide, DrawingTheHintedSegmentsCompletesTheStroke) {
    const struct {
        int level;
        std::vector<int> drawn;
    } cases[] = {
        {0, {2}},                                    // line: a start in the middle
        {5, {2, 3}},                                 // flag: on the way
        {5, {3, 4, 2, 1}},                           // flag: a dead end
        {8, {}},           {9, {1, 2, 3, 5, 4, 2}},  // house: the walls cut off
        {30, {}},          {56, {}},                 // web
    };
    const TextLoader load = folderTextLoader(kAssets);
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.drawn.size()) +
                     " dots drawn");
        const auto map = loadMapData(c.level, c.level, load);
        ASSERT_TRUE(map);
        Stroke stroke = strokeAlong(*map, c.drawn);
        const StrokeHinter hinter(*map);
        HintGuide guide;
        for (std::size_t hints = 0; !stroke.complete(); ++hints) {
            ASSERT_LE(hints, map->listStraightSegment.size()) << "each hint draws a segment at least";
            const StrokeHint hint = guide.show(hinter, stroke);
            ASSERT_TRUE(hint);
            if (hint.startOver) {
                ASSERT_EQ(hints, 0u) << "a hinted stroke ran into a dead end";
                stroke = Stroke(*map);
            }
            const std::vector<int> ahead = guide.ahead(stroke);
            ASSERT_GE(ahead.size(), 2u);
            if (!stroke.started()) {
                ASSERT_TRUE(stroke.start(ahead[0]));
            }
            ASSERT_EQ(ahead[0], stroke.end());
            for (std::size_t i = 1; i < ahead.size(); ++i) {
                EXPECT_TRUE(guide.leads(stroke));
                ASSERT_TRUE(stroke.move(ahead[i])) << ahead[i - 1] << " -> " << ahead[i];
            }
            EXPECT_FALSE(guide.leads(stroke)) << "every hinted segment drawn";
        }
        EXPECT_TRUE(isCompleteStroke(*map, stroke.path()));
    }
}

}  // namespace
}  // namespace dd
