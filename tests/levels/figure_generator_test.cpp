// The level tool's figure generator, run as designers run it: figure file in, map file, catalogue
// entry and preview out, or a refusal with its reason.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levels/map_data.h"
#include "levels/map_folder.h"
#include "platform/temp_assets.h"
#include "support/difficulty_table.h"
#include "support/shell_run.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// The macro and the literal join at compile time, so the path is one string. It is both the source
// of each test's copy and the untouched reference that the refusal tests compare the catalogue
// with.
const std::string kAssets = DOTDUEL_SOURCE_DIR "/assets";
const std::string kTool = DOTDUEL_BINARY_DIR "/dotduel-levels";

// A house with a door and a window sill: enough crossings for a stroke to go wrong.
constexpr const char* kHouse = R"(name House
rect 2,1 10,6
line 2,6 6,10 10,6   # the roof
line 5,1 5,4 7,4 7,1 # the door
line 2,3 5,3
)";

using test::runShell;
using test::shellQuoted;

using test::readFile;

// A copy of the shipped resources the generator may write into.
class FigureGenerator : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from a fresh copy and no
    // map written by one test is there for the next.
    void SetUp() override { fs::copy(kAssets + "/Data", dir_ / "Data", fs::copy_options::recursive); }

    // Each call overwrites the same figure.txt, so a returned path stands for the latest text
    // only; run the tool on it before asking for another figure.
    fs::path figure(const std::string& text) {
        const fs::path path = dir_ / "figure.txt";
        test::writeText(path, text);
        return path;
    }
    // The options go into the shell command as they are, because they hold several words; a caller
    // that puts a path in them must quote it itself, as the preview's is.
    test::ShellRun generate(const fs::path& figurePath, const std::string& options) {
        return runShell(shellQuoted(kTool) + " generate " + shellQuoted(figurePath) + " " + options +
                        " --assets " + shellQuoted(dir_));
    }

    test::TempDir temp_;
    // A reference into temp_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const fs::path& dir_ = temp_.path();
};

// Replacing the first map keeps the campaign's length, so the tool's checks read it as one of its own.
TEST_F(FigureGenerator, WrittenMapPassesValidateAndLandsInTheBand) {
    const fs::path png = dir_ / "house.png";
    const auto made = generate(figure(kHouse), "--id 0 --seed 3 --band 2-8 --preview " + shellQuoted(png));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("Map_00_House"), std::string::npos) << made.output;
    // A PNG file starts with one non-text byte and then the letters PNG, hence the three
    // characters from index 1.
    EXPECT_EQ(readFile(png).substr(1, 3), "PNG");

    const auto validated = runShell(shellQuoted(kTool) + " validate --assets " + shellQuoted(dir_));
    EXPECT_EQ(validated.exitCode, 0) << validated.output;
    EXPECT_NE(validated.output.find("ID  0  House"), std::string::npos) << validated.output;
    EXPECT_EQ(runShell(shellQuoted(kTool) + " solve 0 --start 1 --assets " + shellQuoted(dir_)).exitCode, 0);

    const auto table = runShell(shellQuoted(kTool) + " difficulty --assets " + shellQuoted(dir_));
    const std::vector<std::string> rows = test::difficultyRows(table.output);
    ASSERT_FALSE(rows.empty()) << table.output;
    ASSERT_NE(rows.front().find("House"), std::string::npos) << table.output;
    const std::optional<double> share = test::winShare(rows.front());
    ASSERT_TRUE(share) << rows.front();
    // The table's share is in percent, and these bounds repeat the 2-8 of the --band option above;
    // change them together.
    EXPECT_GE(*share, 2.0);
    EXPECT_LE(*share, 8.0);

    // The other entries stay as they were.
    const auto before = readFile(kAssets + "/Data/MapData.json");
    const auto after = readFile(dir_ / "Data" / "MapData.json");
    // Entry 0 was replaced, so the comparison starts at the line of entry 1 and runs to the end of
    // the file. If either text lacks that line, find gives npos and substr throws, which fails the
    // test.
    EXPECT_EQ(after.substr(after.find("\n  {\"ID\": 1,")), before.substr(before.find("\n  {\"ID\": 1,")));
}

TEST_F(FigureGenerator, SameFigureAndSeedGiveTheSameMap) {
    const fs::path path = figure(kHouse);
    const fs::path map = dir_ / "Data" / "MapText" / "Map_70_House.json";
    std::string first;
    // The first run with 5 fills `first`, the second must repeat it exactly, and 9 must differ.
    // Each run writes the same map file, so it is read before the next run starts.
    for (const int seed : {5, 5, 9}) {
        const auto made = generate(path, "--id 70 --band 1-30 --seed " + std::to_string(seed));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        if (first.empty())
            first = readFile(map);
        else if (seed == 5)
            EXPECT_EQ(readFile(map), first);
        else
            EXPECT_NE(readFile(map), first);
    }
}

TEST_F(FigureGenerator, RefusesWithTheReason) {
    std::string tooMany = "name Grid\n";
    // Six horizontal lines at 1, 3, 5, 7, 9 and 11, and six vertical ones below. Each line is cut
    // at six crossings into five segments, so 12 x 5 = 60, over the limit of 40.
    for (int i = 1; i <= 11; i += 2)
        tooMany += "line 1," + std::to_string(i) + " 11," + std::to_string(i) + "\n";
    for (int i = 1; i <= 11; i += 2)
        tooMany += "line " + std::to_string(i) + ",1 " + std::to_string(i) + ",11\n";
    // A band of 0-100 admits every win share, so those rows can fail only for the figure itself;
    // the last row narrows it to 2-8 to be refused for the band. In the grazing row, the line from
    // (1,1) to (2,5) passes about 0.24 of a grid step from the figure's own point (1,2).
    const struct {
        const char* what;
        std::string figure;
        std::string options;
        std::string reason;
    } cases[] = {
        {"no name", "line 1,1 3,3\n", "--band 0-100", "the figure has no name"},
        {"unknown word", "name X\ncircle 3,3\n", "--band 0-100",
         "figure line 2: unknown statement \"circle\""},
        {"off the grid", "name X\nline 1,1 12,1\n", "--band 0-100",
         "figure line 2: (12, 1) is off the 11 x 11 grid"},
        {"crossing between points", "name X\nline 1,1 2,2\nline 1,2 2,1\n", "--band 0-100",
         "lines cross between grid points near (1.5, 1.5)"},
        {"two pieces", "name X\nline 1,1 3,1\nline 1,5 3,5\n", "--band 0-100",
         "the figure falls into 2 pieces; one stroke cannot draw them"},
        {"three line ends", "name X\nline 1,1 3,3 5,1\nline 3,3 3,6\n", "--band 0-100",
         "3 line ends ((1, 1), (3, 6), (5, 1)); a stroke can finish only two"},
        {"too many segments", tooMany, "--band 0-100", "60 segments; the generator keeps to 40"},
        {"steep line grazing a dot", "name X\nline 1,2 1,1 2,5 4,5\n", "--band 0-100", "grazes blue dot"},
        {"band out of reach", "name X\nline 1,1 5,1\n", "--band 2-8",
         "cannot bring it into 2.0 % to 8.0 %: the nearest was 100.0 % with head start 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = generate(figure(c.figure), "--id 60 " + c.options);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
    }
    EXPECT_FALSE(fs::exists(dir_ / "Data" / "MapText" / "Map_60_X.json"));
    // The cases share one folder, so this single comparison after the loop shows that none of them
    // changed the catalogue.
    EXPECT_EQ(readFile(dir_ / "Data" / "MapData.json"), readFile(kAssets + "/Data/MapData.json"));
}

// validate's catalogue rules hold before anything is written: a map beyond the campaign is refused
// and leaves the folder as it was.
TEST_F(FigureGenerator, AnIdBeyondTheCampaignIsRefusedBeforeAnythingIsWritten) {
    // The other tests generate from this house successfully and the band admits any share, which
    // leaves the ID as the reason for refusal.
    const auto result = generate(figure(kHouse), "--id 200 --band 0-100");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("catalogue ID 200 is outside 0..152"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(dir_ / "Data" / "MapText" / "Map_200_House.json"));
    EXPECT_EQ(readFile(dir_ / "Data" / "MapData.json"), readFile(kAssets + "/Data/MapData.json"));
}

}  // namespace
}  // namespace dd
