// The campaign as shipped: every catalogue ID has a valid map with a complete stroke, and the
// designers' tool agrees.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>

#include <gtest/gtest.h>

#include "levels/map_catalogue.h"
#include "levels/map_folder.h"
#include "levels/map_solver.h"
#include "levels/map_validator.h"
#include "levels/stroke.h"
#include "support/difficulty_table.h"
#include "support/shell_run.h"

namespace dd {
namespace {

// Both macros must expand to string literals, because the folder and tool names are joined to them
// by literal concatenation at compile time.
const std::string kAssets = DOTDUEL_SOURCE_DIR "/assets";
const std::string kTool = DOTDUEL_BINARY_DIR "/dotduel-levels";

// Folds a checker's messages into one string. No messages give "", so comparing with "" prints the
// messages themselves when a check fails, not just a count.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

TEST(ShippedLevels, EveryMapIsValidAndSolvable) {
    const TextLoader load = folderTextLoader(kAssets);
    const auto catalogueText = load(kMapCataloguePath);
    ASSERT_TRUE(catalogueText);
    const auto catalogue = parseMapCatalogue(*catalogueText);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(joinLines(validateCatalogue(*catalogue, load)), "");

    // Walks the IDs, not the catalogue's entries, so each ID up to kLastMapId is looked up even if
    // the catalogue has no entry for it; nameId then stays empty.
    for (int id = 0; id <= kLastMapId; ++id) {
        SCOPED_TRACE("map " + std::to_string(id));
        std::string nameId;
        for (const auto& e : *catalogue)
            if (e.id == id) nameId = e.nameId;
        const auto text = load(kMapTextFolder + nameId);
        ASSERT_TRUE(text);
        // The format check needs the raw text, while validateMap works on the parsed map, so the
        // map is read both ways.
        EXPECT_EQ(joinLines(checkMapFileFormat(*text)), "");
        const auto map = loadMapData(id, id, load);
        ASSERT_TRUE(map);
        EXPECT_EQ(joinLines(validateMap(*map)), "");
        // The tutorial plays map 0, where only blue dot 1 may start.
        const auto solution = solveStroke(*map, id == 0 ? 1 : 0);
        // The path is only worth replaying if the solver succeeded, so a failure here ends the
        // test.
        ASSERT_EQ(solution.status, SolveStatus::Solved);
        EXPECT_TRUE(isCompleteStroke(*map, solution.path));
    }
}

using test::finishShell;
using test::runShell;
using test::shellQuoted;
using test::startShell;

// The closing line of `validate` over the shipped campaign, less `invalid` and `unsolvable` maps.
std::string closingLine(int invalid, int unsolvable) {
    const int maps = kLastMapId + 1;
    return std::to_string(maps) + " maps, " + std::to_string(maps - invalid) + " valid, " +
           std::to_string(maps - unsolvable) + " solvable";
}

// Returns the last line that isn't blank, without its newline. For "a\nbc\n\n", end is 3 and start
// is 1, so two characters from index 2 give "bc". Empty text, or text of newlines only, gives "".
std::string lastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(ShippedLevels, ToolValidatesTheCampaign) {
    const auto result = runShell(shellQuoted(kTool) + " validate --assets " + shellQuoted(kAssets));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(lastLine(result.output), closingLine(0, 0));
}

TEST(ShippedLevels, ToolFailsOnABrokenCampaign) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("dotduel-levels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Data" / "MapText");
    std::filesystem::copy(
        kAssets + "/Data", dir / "Data",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Map 0 loses its last segment: dot 3 can no longer be reached.
    const auto catalogue = parseMapCatalogue(*folderTextLoader(kAssets)(kMapCataloguePath));
    ASSERT_TRUE(catalogue);
    const auto mapPath = dir / "Data" / "MapText" / (catalogue->front().nameId + ".json");
    std::ifstream in(mapPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto cut = text.find(", \"2-3\"");
    ASSERT_NE(cut, std::string::npos) << text;
    text.erase(cut, 7);
    std::ofstream(mapPath) << text;

    const auto result = runShell(shellQuoted(kTool) + " validate --assets " + shellQuoted(dir));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(lastLine(result.output), closingLine(1, 1));
}

// A player may leave the tutorial on any level, where only blue dot 1 starts a stroke.
TEST(ShippedLevels, ToolRefusesAMapWithNoStrokeFromDotOne) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("dotduel-levels-dot1-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy(kAssets + "/Data", dir / "Data", std::filesystem::copy_options::recursive);
    // An L whose corner is dot 1: a stroke must start at one of its ends.
    std::ofstream(dir / "Data" / "MapText" / "Map_01_Corner.json") << R"({
  "MapID": 1,
  "MapName": "Corner",
  "MapText": "...........-...........-..1..2..1..-...........-...........-..2........-...........-...........-..1........-...........-...........-",
  "BlueDot": [{"x": 3, "y": 3, "id": 1}, {"x": 9, "y": 3, "id": 2}, {"x": 3, "y": 9, "id": 3}],
  "BlackDot": [{"x": 6, "y": 3, "id": 1, "Point": [1, 2]}, {"x": 3, "y": 6, "id": 2, "Point": [3, 1]}],
  "StraightSegment": ["3-1", "1-2"]
})";
    const auto result = runShell(shellQuoted(kTool) + " validate --assets " + shellQuoted(dir));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("solvable from dots 2,3, NOT solvable from dot 1"), std::string::npos)
        << result.output;
    EXPECT_EQ(lastLine(result.output), closingLine(0, 1));
}

// Run from anywhere, the tool finds the resource folder the game uses.
TEST(ShippedLevels, ToolFindsTheAssetsFromAnyFolder) {
    const auto result = runShell("cd / && " + shellQuoted(kTool) + " validate");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(lastLine(result.output), closingLine(0, 0));
}

// The share of scribbled strokes that win: no map is a wall among its neighbours (a third of their
// median or less), and the table is the same on every run. The generated levels after the hand-made
// ones stay inside the band the last ten hand-made ones span and grow slowly harder.
TEST(ShippedLevels, DifficultyRampHasNoSpikes) {
    // Both tables are made at once: each takes a while over the whole campaign.
    FILE* again = startShell(shellQuoted(kTool) + " difficulty --assets " + shellQuoted(kAssets));
    const auto first = runShell(shellQuoted(kTool) + " difficulty --assets " + shellQuoted(kAssets));
    const auto second = finishShell(again);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(second.output, first.output);
    std::vector<double> shares;
    for (const std::string& row : test::difficultyRows(first.output)) {
        const std::optional<double> share = test::winShare(row);
        ASSERT_TRUE(share) << row;
        shares.push_back(*share);
    }
    ASSERT_EQ(shares.size(), static_cast<std::size_t>(kLastMapId + 1));
    // The late hand-made levels are all hard and close together; the ramp is read where it climbs,
    // and again over the generated levels.
    constexpr std::size_t kRampEnd = 38;
    constexpr std::size_t kHandMade = 57;
    for (std::size_t i = 2; i + 2 < shares.size(); ++i) {
        if (i >= kRampEnd && i < kHandMade) continue;
        std::vector<double> around;
        for (std::size_t j = i - 2; j <= i + 2; ++j)
            if (j != i) around.push_back(shares[j]);
        std::sort(around.begin(), around.end());
        const double median = (around[1] + around[2]) / 2;
        EXPECT_GT(shares[i], median / 3)
            << "map " << i << " is a spike: " << shares[i] << " % against " << median << " % around it";
    }

    const auto lastHandMade = shares.begin() + kHandMade;
    const double low = *std::min_element(lastHandMade - 10, lastHandMade);
    const double high = *std::max_element(lastHandMade - 10, lastHandMade);
    for (std::size_t i = kHandMade; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], low) << "map " << i;
        EXPECT_LE(shares[i], high) << "map " << i;
    }
    // Slow rise: each quarter of the generated levels is on average no easier than the one before,
    // and the last is harder than the first.
    const std::size_t quarter = (shares.size() - kHandMade) / 4;
    std::vector<double> means;
    for (std::size_t q = 0; q < 4; ++q) {
        const auto from = lastHandMade + static_cast<std::ptrdiff_t>(q * quarter);
        means.push_back(std::accumulate(from, from + static_cast<std::ptrdiff_t>(quarter), 0.0) /
                        static_cast<double>(quarter));
        if (q > 0) {
            EXPECT_LE(means[q], means[q - 1] * 1.1) << "quarter " << q;
        }
    }
    EXPECT_LT(means.back(), means.front());
}

// Every map is its own figure: no two draw the same lines and dots once each is moved to the
// board's top-left corner.
TEST(ShippedLevels, NoTwoMapsAlike) {
    using Cell = std::pair<int, int>;
    struct Shape {
        std::vector<std::pair<Cell, Cell>> lines;
        std::vector<Cell> black;
        bool operator==(const Shape&) const = default;
    };
    const TextLoader load = folderTextLoader(kAssets);
    std::vector<std::pair<std::string, Shape>> shapes;
    for (int id = 0; id <= kLastMapId; ++id) {
        const auto map = loadMapData(id, id, load);
        ASSERT_TRUE(map) << id;
        int left = kBoardSize, top = 1;
        for (const auto& d : map->listBlueDot) left = std::min(left, d.x), top = std::max(top, d.y);
        const auto moved = [&](int x, int y) { return Cell{x - left + 1, y - top + kBoardSize}; };
        Shape shape;
        for (const auto& s : map->listStraightSegment) {
            const auto& a = map->listBlueDot[static_cast<std::size_t>(s.a - 1)];
            const auto& b = map->listBlueDot[static_cast<std::size_t>(s.b - 1)];
            shape.lines.push_back(std::minmax(moved(a.x, a.y), moved(b.x, b.y)));
        }
        for (const auto& d : map->listBlackDot) shape.black.push_back(moved(d.x, d.y));
        std::sort(shape.lines.begin(), shape.lines.end());
        std::sort(shape.black.begin(), shape.black.end());
        shapes.emplace_back(std::to_string(id) + " " + map->mapName, std::move(shape));
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_FALSE(shapes[i].second == shapes[j].second)
                << "maps " << shapes[i].first << " and " << shapes[j].first << " are alike";
}

TEST(ShippedLevels, ToolSolvesAndRenders) {
    const auto solved = runShell(shellQuoted(kTool) + " solve 0 --assets " + shellQuoted(kAssets));
    EXPECT_EQ(solved.exitCode, 0);
    EXPECT_EQ(solved.output, "1 2 3\n");

    const auto png =
        std::filesystem::temp_directory_path() / ("dotduel-level-" + std::to_string(::getpid()) + ".png");
    const auto rendered = runShell(shellQuoted(kTool) + " render 9 " + shellQuoted(png.string()) +
                                   " --assets " + shellQuoted(kAssets));
    EXPECT_EQ(rendered.exitCode, 0) << rendered.output;
    std::ifstream file(png, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(png);

    EXPECT_NE(runShell(shellQuoted(kTool) + " solve " + std::to_string(kLastMapId + 1) + " --assets " +
                       shellQuoted(kAssets))
                  .exitCode,
              0);
    EXPECT_EQ(runShell(shellQuoted(kTool) + " frobnicate").exitCode, 2);
}

}  // namespace
}  // namespace dd
