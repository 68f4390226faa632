// The game binary at start-up: a run that could never end, a script it cannot read and a missing
// window are told and refused with a non-zero status; a headless script run ends with its script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_assets.h"
#include "support/child_process.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

TEST(GameStart, RunsThatCannotGoAsAskedAreRefusedWithAReason) {
    test::TempDir dir;
    // The other cases never name this script. It is written up front because the third case passes
    // it by its bare name, which works since the game is run in this folder.
    test::writeText(dir.path() / "long.txt", "1 drag 0 0 10 10 2000000000\n");
    const std::string data = (dir.path() / "data").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int status;
        // Built at run time, as some messages contain the temporary path.
        std::string told;
    } cases[] = {
        {"headless with nothing to end it", {"--headless", "--data-dir", data}, {}, 2, "--headless needs"},
        {"a folder as the script",
         {"--headless", "--script", dir.path().string(), "--data-dir", data},
         {},
         2,
         "dotduel: cannot read " + dir.path().string()},
        {"a drag of two billion frames",
         {"--headless", "--script", "long.txt", "--data-dir", data},
         {},
         2,
         "long.txt: line 1: a drag lasts at most 3600 frames"},
        {"no window to open",
         {"--frames", "5", "--data-dir", data},
         {"SDL_VIDEODRIVER=no-such-driver"},
         1,
         "dotduel: cannot open a window"},
    };
    // SCOPED_TRACE names the failing case, and the EXPECT checks let the remaining cases run after
    // a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path log = dir.path() / "run.log";
        const int status = test::runHeadless(fs::path(DOTDUEL_BINARY_DIR) / "dotduel", c.args, dir.path(),
                                             log, log, c.environment);
        const std::string told = test::readText(log);
        EXPECT_EQ(status, c.status) << told;
        // The status must match exactly, 2 for a bad request and 1 for the window, while the
        // reason need only occur somewhere in the log.
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
}

TEST(GameStart, AHeadlessScriptRunEndsAfterItsLastCommand) {
    test::TempDir dir;
    // The tap falls on frame 5 and the screenshot on frame 30. No --frames is given, so the script
    // alone has to end the run.
    test::writeText(dir.path() / "run.txt", "5 tap 270 480\n30 screenshot end.png\n");
    const fs::path log = dir.path() / "run.log";
    const int status =
        test::runHeadless(fs::path(DOTDUEL_BINARY_DIR) / "dotduel",
                          {"--headless", "--script", "run.txt", "--data-dir", (dir.path() / "data").string()},
                          dir.path(), log, log);
    EXPECT_EQ(status, 0) << test::readText(log);
    // The screenshot is the last command, so the picture shows that the run did not stop before
    // carrying it out.
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "end.png"));
}

}  // namespace
}  // namespace dd
