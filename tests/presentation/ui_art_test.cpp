// The interface and board art, and the generator that draws it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/temp_assets.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(DOTDUEL_SOURCE_DIR) / "assets";
const std::string kTool = std::string(DOTDUEL_BINARY_DIR) + "/dotduel-uigen";

int runGenerator(const std::string& target) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string tool = kTool, dir = target;
    char* argv[] = {tool.data(), dir.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every SVG under root/UI and root/Board: path relative to root -> bytes.
std::map<std::string, std::string> artFiles(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const char* folder : {"UI", "Board"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::end(it);
             it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".svg")
                out[fs::relative(it->path(), root).generic_string()] = test::readFile(it->path());
    }
    return out;
}

TEST(UiArtGenerator, DrawsTheShippedArtAndTheSameBytesOnEveryRun) {
    test::TempDir a, b;
    ASSERT_EQ(runGenerator(a.path().string()), 0);
    ASSERT_EQ(runGenerator(b.path().string()), 0);
    const auto first = artFiles(a.path());
    const auto second = artFiles(b.path());
    const auto shipped = artFiles(kAssets);
    ASSERT_FALSE(first.empty());

    std::vector<std::string> names, shippedNames;
    for (const auto& [name, bytes] : first) names.push_back(name);
    for (const auto& [name, bytes] : shipped) shippedNames.push_back(name);
    // No shipped file is missing, and none is left over from an older recipe.
    EXPECT_EQ(names, shippedNames);
    for (const auto& [name, bytes] : first) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(second.count(name));
        EXPECT_TRUE(bytes == second.at(name)) << "the generator is not deterministic";
        const auto it = shipped.find(name);
        if (it != shipped.end()) {
            EXPECT_TRUE(bytes == it->second) << "assets are stale: rerun dotduel-uigen on assets/";
        }
    }
}

TEST(UiArtGenerator, FailsOnAMissingOrUnwritableFolder) {
    EXPECT_EQ(runGenerator(""), 2);
    test::TempDir dir;
    const fs::path blocker = dir.path() / "file";
    test::writeText(blocker, "not a folder");
    EXPECT_EQ(runGenerator((blocker / "assets").string()), 1);
}

// The size an SVG declares on its root element.
std::pair<int, int> declaredSize(const std::string& svg) {
    static const std::regex size(R"re(<svg[^>]*\swidth="(\d+)"\s+height="(\d+)")re");
    std::smatch m;
    if (!std::regex_search(svg, m, size)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST(UiArt, EveryShippedSpriteLoadsAtItsDeclaredSizeAndDrawsSomething) {
    Resources resources(kAssets);
    const auto shipped = artFiles(kAssets);
    ASSERT_FALSE(shipped.empty());
    for (const auto& [name, bytes] : shipped) {
        SCOPED_TRACE(name);
        const std::string path = name.substr(0, name.size() - 4);  // resource paths have no extension
        const SpriteRef sprite = resources.loadSprite(path);
        ASSERT_NE(sprite, nullptr);
        const auto [w, h] = declaredSize(bytes);
        EXPECT_GT(w, 0);
        EXPECT_EQ(sprite->width, w);
        EXPECT_EQ(sprite->height, h);
        // A shape the rasteriser does not understand draws nothing at all.
        const auto pixels = sprite->artPixels();
        ASSERT_NE(pixels, nullptr);
        bool visible = false;
        for (std::size_t i = 3; i < pixels->size() && !visible; i += 4) visible = (*pixels)[i] > 16;
        EXPECT_TRUE(visible);
    }
}

// ---- the board reads without colour ----

struct Probe {
    const Sprite& s;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels = s.artPixels();
    const std::uint8_t* at(int x, int y) const {
        return &pixels->at((static_cast<std::size_t>(y) * s.width + x) * 4);
    }
    double alpha(int x, int y) const { return at(x, y)[3] / 255.0; }
    double luminance(int x, int y) const {
        const auto* p = at(x, y);
        return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
    // Pixels along the middle row at least `minAlpha` opaque: the drawn width of a round sprite.
    int width(double minAlpha) const {
        int n = 0;
        for (int x = 0; x < s.width; ++x) n += alpha(x, s.height / 2) >= minAlpha;
        return n;
    }
    int rows(double minAlpha) const {
        int n = 0;
        for (int y = 0; y < s.height; ++y) n += alpha(s.width / 2, y) >= minAlpha;
        return n;
    }
    double centre() const { return luminance(s.width / 2, s.height / 2); }
};

TEST(BoardArt, DotsAndLinesStayApartInGrey) {
    Resources resources(kAssets);
    const SpriteRef guide = resources.loadSprite("Board/LineDotUnactive");
    ASSERT_NE(guide, nullptr);
    const int guideRows = Probe{*guide}.rows(0.5);
    ASSERT_GT(guideRows, 0);
    for (const char* family : {"Blue", "Purple", "Teal"}) {
        SCOPED_TRACE(family);
        const std::string dir = std::string("Board/") + family + "/";
        const SpriteRef blueRest = resources.loadSprite(dir + "DotLargeUnactive");
        const SpriteRef blueLit = resources.loadSprite(dir + "DotLargeActive");
        const SpriteRef blackRest = resources.loadSprite(dir + "DotSmallUnactive");
        const SpriteRef blackLit = resources.loadSprite(dir + "DotSmallActive");
        const SpriteRef stroke = resources.loadSprite(dir + "LineDotActive");
        ASSERT_TRUE(blueRest && blueLit && blackRest && blackLit && stroke);
        const Probe br{*blueRest}, bl{*blueLit}, kr{*blackRest}, kl{*blackLit};

        // Blue dots are about twice the black dots' size; rest and lit share a canvas.
        const double ratio = static_cast<double>(br.width(0.9)) / kr.width(0.9);
        EXPECT_GT(ratio, 1.7);
        EXPECT_LT(ratio, 2.3);
        EXPECT_EQ(blueRest->width, blueLit->width);
        EXPECT_EQ(blackRest->width, blackLit->width);

        // Lit dots gain a halo reaching well past the rest disc and a white core.
        EXPECT_GT(bl.width(0.1), br.width(0.1) * 1.2);
        EXPECT_GT(kl.width(0.1), kr.width(0.1) * 1.2);
        EXPECT_GE(bl.centre(), 240);
        EXPECT_GE(kl.centre(), 240);
        EXPECT_LE(br.centre(), 180);

        // Black stays dark, at rest and lit (between its core and its rim), and far from the blue dot.
        EXPECT_LE(kr.centre(), 70);
        EXPECT_LE(kl.luminance(blackLit->width / 2 + blackLit->width * 11 / 50, blackLit->height / 2), 80);
        EXPECT_GE(br.centre() - kr.centre(), 50);

        // The stroke is at least twice as thick as a guide line in the same rectangle.
        EXPECT_EQ(stroke->height, guide->height);
        EXPECT_GE(Probe{*stroke}.rows(0.5), 2 * guideRows);
    }
}

}  // namespace
}  // namespace dd
