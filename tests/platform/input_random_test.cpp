/*
 * Checks what a frame sees of pointer, key and window size, and what numbers the random generator
 * gives. The input tests queue events on a headless world, advance it with step(), and compare
 * what a probe component recorded in its update, or what a subscriber heard, with a table of
 * expected frames. An event therefore shows only after the step that follows it. The random tests
 * use fixed seeds, so a failure repeats on the next run, and they check range bounds, coverage and
 * replay of a sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/notices.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

// What a component's update saw of the pointer in each frame.
class PointerProbe : public Component {
public:
    struct Seen {
        bool down, up, held;
        Vec2 position;
        bool escape;
    };
    std::vector<Seen> frames;

protected:
    // Copies the values out, because the same Input goes on to the next frame's state; a kept
    // reference would show only the last one.
    void update() override {
        const Input& in = world().input();
        frames.push_back({in.pointerDown(), in.pointerUp(), in.pointerHeld(), in.pointerPosition(),
                          in.keyReleased(Key::Escape)});
    }
};

// Six steps make six frames. The flags for press and release must drop on the following frame,
// while held lasts from press to release and the position stays at the last event.
TEST(Input, PressAndReleaseFlagsLastOneFrameAndThePositionStays) {
    headless::TestWorld tw;
    PointerProbe& probe = tw.world().createObject("probe").addComponent<PointerProbe>();
    tw.pointerDown({100, 200});
    EXPECT_FALSE(tw.world().input().pointerDown()) << "events wait for the next frame";
    tw.step();
    tw.pointerMove({150, 260});
    tw.step();
    tw.step();
    tw.pointerUp({160, 270});
    tw.releaseKey(Key::Escape);
    tw.step();
    tw.step();
    // A tap inside one frame: both flags, not held.
    tw.pointerDown({5, 6});
    tw.pointerUp({7, 8});
    tw.step();

    struct Expect {
        bool down, up, held;
        Vec2 position;
        bool escape;
    };
    // One row per step above: press, move, nothing, release with Escape, nothing, tap. The tap's
    // row shows the release position {7, 8}, because both of its events are taken in before the
    // update runs.
    const Expect expected[] = {
        {true, false, true, {100, 200}, false},   {false, false, true, {150, 260}, false},
        {false, false, true, {150, 260}, false},  {false, true, false, {160, 270}, true},
        {false, false, false, {160, 270}, false}, {true, true, false, {7, 8}, false},
    };
    ASSERT_EQ(probe.frames.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& s = probe.frames[i];
        const auto& e = expected[i];
        EXPECT_EQ(s.down, e.down);
        EXPECT_EQ(s.up, e.up);
        EXPECT_EQ(s.held, e.held);
        EXPECT_EQ(s.position, e.position);
        EXPECT_EQ(s.escape, e.escape);
    }
    EXPECT_FALSE(tw.world().input().keyReleased(Key::Space));
}

// Zero and negative sizes both become 1, not the 1080 by 1920 that a new Input starts with, so
// dividing by the size stays possible.
TEST(Input, ScreenSizeIsNeverZero) {
    Input in;
    EXPECT_EQ(in.screenWidth(), 1080);
    EXPECT_EQ(in.screenHeight(), 1920);
    in.setScreenSize(0, -5);
    EXPECT_EQ(in.screenWidth(), 1);
    EXPECT_EQ(in.screenHeight(), 1);
}

// A backend sets the size every frame; the world hears of it only on the frame a new one takes effect.
// The first frame's size is where the game starts, whatever the window was opened at.
TEST(Input, AWindowsNewSizeIsHeardOnceOnTheFrameItTakesEffect) {
    headless::TestWorld tw({.screenWidth = 540, .screenHeight = 960});
    std::vector<ScreenResized> heard;
    auto listening = tw.world().system<Notices>().subscribe<ScreenResized>(
        [&](const ScreenResized& n) { heard.push_back(n); });
    // The first 800x600 differs from the 540x960 the world was made with, yet is not heard. The
    // later 540x960 is heard because it differs from the frame before it, and 540x961 shows that
    // one pixel in one direction is enough.
    const struct {
        int width, height;
        bool heard;
    } frames[] = {{800, 600, false}, {800, 600, false}, {540, 960, true},
                  {540, 960, false}, {540, 961, true},  {1080, 1920, true}};
    for (const auto& f : frames) {
        tw.world().input().setScreenSize(f.width, f.height);
        tw.world().input().setScreenSize(f.width, f.height);  // as often as a backend likes
        tw.step();
        EXPECT_EQ(tw.world().input().screenResized(), f.heard) << f.width << "x" << f.height;
        ASSERT_EQ(heard.size(), f.heard ? 1u : 0u) << f.width << "x" << f.height;
        if (f.heard) {
            EXPECT_EQ(heard[0].width, f.width);
            EXPECT_EQ(heard[0].height, f.height);
        }
        // Emptied after each frame, so the count above judges one frame alone.
        heard.clear();
    }
}

TEST(Random, IntegerRangesAreHalfOpenAndCoverEveryValue) {
    struct Range {
        int a, b;
    };
    // The upper bound is left out: {10, 11} can only give 10, and {INT_MAX - 3, INT_MAX} gives
    // three values. The widest range here has seven values, so 2000 draws are ample to meet each
    // one.
    const Range ranges[] = {
        {0, 2}, {0, 7}, {-3, 3}, {10, 11}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    Random random(42);
    for (const Range& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.a << ".." << r.b);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.range(r.a, r.b);
            ASSERT_GE(v, r.a);
            ASSERT_LT(v, r.b);
            seen.insert(v);
        }
        // The difference is taken in long long, since b - a in int would overflow for a range
        // wider than INT_MAX.
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(r.b) - r.a);
    }
    // Wide ranges stay inside too.
    for (int i = 0; i < 1000; ++i) {
        // This span has 2^32 - 1 values, more than an int can count. Only the upper bound needs
        // checking, as no int lies below INT_MIN.
        const int v = random.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, AnEmptyRangeGivesItsStart) {
    Random random(3);
    EXPECT_EQ(random.range(5, 5), 5);
    // A reversed range counts as empty too and gives its first argument, not the smaller one.
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedReplaysTheSameSequence) {
    // Mixes integer, float and unit draws, so the replay must match across all three kinds and in
    // this order of calls.
    const auto draw = [](Random& r) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(r.range(0, 1000));
            out.push_back(r.range(-1.0f, 1.0f));
            out.push_back(r.value());
        }
        return out;
    };
    Random a(2024), b(2024), c(2025);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    // Seeding again must drop whatever state the 150 earlier draws left behind.
    a.seed(2024);
    EXPECT_EQ(first, draw(a));

    // Pinned numbers: a recorded replay must give the same game on another machine or library.
    Random fixed(1);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(fixed.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{28, 62, 30, 46, 84, 9}));

    headless::TestWorld::Options options;
    options.seed = 2024;
    headless::TestWorld tw(options);
    Random ref(2024);
    // Equal first draws show that the seed option reaches the world's generator and that building
    // the world used up none of its numbers.
    EXPECT_EQ(tw.world().random().range(0, 1 << 30), ref.range(0, 1 << 30));
}

TEST(Random, FloatRangesStayInsideTheBounds) {
    Random random(9);
    // Started at the wrong ends, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = random.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        const float u = random.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    // With 5000 draws, values spread evenly over 0 to 1 come within a hundredth of both ends; a
    // generator stuck in the middle would fail here.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

}  // namespace
}  // namespace dd
