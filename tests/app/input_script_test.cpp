/*
 * Checks the script that replays input: parsing text into commands, loading it from a file, and
 * feeding it to a world frame by frame. Parse and load return an empty result with a message on
 * failure, and the tests compare those messages in full, so any change of wording must be made
 * here too. The replay test feeds each frame before stepping the world and records what the input
 * then reports.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/headless/test_world.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"10 tap 5", "line 1: tap needs X Y"},
        {"# ok\nsoon tap 1 2", "line 2: expected a frame number or a time such as 2.5s, got \"soon\""},
        {"-3 tap 1 2", "line 1: expected a frame number or a time such as 2.5s, got \"-3\""},
        {"1 fly 1 2", "line 1: unknown command \"fly\""},
        {"1 key F1", "line 1: key needs A-Z, Escape, Space or Enter"},
        {"1 drag 0 0 5 5 0", "line 1: drag needs X1 Y1 X2 Y2 FRAMES"},
        {"1 tap 1 2 3", "line 1: unexpected \"3\""},
        {"1 screenshot", "line 1: screenshot needs a file name"},
        {"1 resize 800", "line 1: resize needs a WIDTH and a HEIGHT from 64 to 16384 pixels"},
        {"1 resize 800 63", "line 1: resize needs a WIDTH and a HEIGHT from 64 to 16384 pixels"},
        {"1 resize 16385 600", "line 1: resize needs a WIDTH and a HEIGHT from 64 to 16384 pixels"},
        {"1 resize 800.5 600", "line 1: resize needs a WIDTH and a HEIGHT from 64 to 16384 pixels"},
        // One drag may not make millions of commands, nor a time run past the bounds of its arithmetic.
        {"1 drag 0 0 5 5 2000000000", "line 1: a drag lasts at most 3600 frames"},
        {"5184001 tap 1 2", "line 1: \"5184001\" is later than a script may run (frame 5184000 or 86400s)"},
        {"9223372036854775807 tap 1 2",
         "line 1: \"9223372036854775807\" is later than a script may run (frame 5184000 or 86400s)"},
        {"99999999999999999999 up 1 2",
         "line 1: \"99999999999999999999\" is later than a script may run (frame 5184000 or 86400s)"},
        {"86400.5s key W", "line 1: \"86400.5s\" is later than a script may run (frame 5184000 or 86400s)"},
        {"1e300s key W", "line 1: \"1e300s\" is later than a script may run (frame 5184000 or 86400s)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScript, CommandsAtTheLastFrameAreKeptAndTooManyAreRefused) {
    std::string error;
    const auto late =
        InputScript::parse("5184000 tap 1 2\n5184000 drag 0 0 10 0 3600\n86400s key W\n", error);
    ASSERT_TRUE(late) << error;
    // The tap makes two commands, down and up; the drag makes one for each frame from 0 to 3600,
    // both ends included; the key makes one.
    ASSERT_EQ(late->commands().size(), 2u + 3601u + 1u);
    // The limit applies to where a line starts, so this drag may end at 5184000 + 3600 = 5187600.
    // Its release comes last although the key line stands below it in the text, so commands are
    // not simply kept in text order.
    EXPECT_EQ(late->commands().back().frame, InputScript::kLastFrame + InputScript::kMaxDragFrames);
    EXPECT_EQ(late->commands().back().kind, InputScript::Command::Kind::Up);

    // 3601 commands a line: the 56th line passes 200000.
    std::string many;
    // 55 lines make 198055 commands and 56 make 201656. Parsing has to stop at the line that
    // crosses the limit, since the error names 56 and not 60.
    for (int i = 0; i < 60; ++i) many += "0 drag 0 0 1 1 3600\n";
    EXPECT_FALSE(InputScript::parse(many, error));
    EXPECT_EQ(error, "line 56: the script makes more than 200000 commands");
}

TEST(InputScript, LoadingAFileTellsWhatCannotBeRead) {
    test::TempDir dir;
    test::writeText(dir.path() / "run.txt", "1 tap 10 20\n");
    test::writeText(dir.path() / "bad.txt", "1 tap 10\n");
    // One byte over the limit and a single long comment otherwise, so nothing but its size can get
    // it refused.
    test::writeText(dir.path() / "huge.txt", std::string(InputScript::kMaxBytes + 1, '#'));
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);  // a read would wait for a writer
    struct Case {
        const char* file;
        std::string error;  // empty when the script loads
    } cases[] = {
        {"run.txt", ""},
        {"bad.txt", (dir.path() / "bad.txt").string() + ": line 1: tap needs X Y"},
        {"missing.txt",
         "cannot read " + (dir.path() / "missing.txt").string() + ": No such file or directory"},
        {".", "cannot read " + (dir.path() / ".").string() + ": not a regular file"},
        {"pipe", "cannot read " + (dir.path() / "pipe").string() + ": not a regular file"},
        {"huge.txt", "cannot read " + (dir.path() / "huge.txt").string() + ": larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto script = InputScript::load(dir.path() / c.file, error);
        // The expected error doubles as the expected outcome: empty text means that the script
        // loads.
        EXPECT_EQ(script.has_value(), c.error.empty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(InputScript, ReplaysPointerAndKeysAtTheirFramesAndTimes) {
    std::string error;
    // The lines are out of frame order on purpose, and frame numbers are mixed with a time in
    // seconds.
    auto script = InputScript::parse(
        "# a stroke, a key and two pictures\n"
        "\n"
        "2 drag 100 1800 300 1800 2\n"
        "0.1s key W\n"
        "1 screenshot first.png\n"
        "5 tap 540 960\n"
        "7 resize 800 600\n",
        error);
    ASSERT_TRUE(script) << error;
    headless::TestWorld tw;  // 1080 x 1920
    Input& in = tw.world().input();
    struct Seen {
        bool down, up, held;
        Vec2 at;
        bool w;
    };
    std::vector<Seen> seen;
    std::vector<std::string> shots;
    std::vector<long> resizes;
    for (long frame = 0; frame < 8; ++frame) {
        // Pointer and key commands go into the world's input, so they must be fed before the step
        // that is to see them. Screenshots and resizes come back as requests for the caller to
        // carry out.
        const InputScript::Asks asks = script->feed(tw.world(), frame);
        for (auto& s : asks.screenshots) shots.push_back(s);
        if (asks.resize) {
            resizes.push_back(frame);
            EXPECT_EQ(*asks.resize, (Vec2{800, 600}));
        }
        tw.step();
        // One entry a frame, so the index in seen is the frame number.
        seen.push_back({in.pointerDown(), in.pointerUp(), in.pointerHeld(), in.pointerPosition(),
                        in.keyReleased(Key::W)});
    }
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(shots, std::vector<std::string>{"first.png"});
    EXPECT_EQ(resizes, std::vector<long>{7});
    // Frame 2: pressed at (100, 1800) from the top, i.e. 120 from the bottom; 3: half-way; 4: released.
    EXPECT_TRUE(seen[2].down);
    // A drag over 2 frames takes three positions, x = 100, 200 and 300, in frames 2, 3 and 4.
    EXPECT_EQ(seen[2].at, (Vec2{100, 120}));
    EXPECT_TRUE(seen[3].held && !seen[3].up && !seen[3].down);
    EXPECT_EQ(seen[3].at, (Vec2{200, 120}));
    EXPECT_TRUE(seen[4].up);
    EXPECT_EQ(seen[4].at, (Vec2{300, 120}));
    // The tap: down in its frame, up in the next.
    EXPECT_TRUE(seen[5].down && !seen[5].up);
    // 960 is the middle of the 1920 pixel height, so turning y over leaves it unchanged.
    EXPECT_EQ(seen[5].at, (Vec2{540, 960}));
    EXPECT_TRUE(seen[6].up);
    // 0.1 s of real time has passed before frame 6 is stepped.
    const auto wFrame =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.w; }) - seen.begin();
    // Had W never been released, the search would end at 8, the size of seen, and fail here too.
    EXPECT_EQ(wFrame, 6);
}

}  // namespace
}  // namespace dd
