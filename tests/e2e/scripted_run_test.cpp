// The game binary itself, headless, replaying a new player's first session from a script: the loading
// screen, level 1 by a real stroke, the duel, the win panel, the shop and its roll, the daily calendar
// served by a loopback time page, and Play again. Screenshots land in the build folder.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/temp_assets.h"
#include "services/real_time.h"
#include "support/child_process.h"
#include "support/loopback_http_server.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = DOTDUEL_SOURCE_DIR;
const fs::path kBinary = DOTDUEL_BINARY_DIR;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Runs the game in `folder` (where the script's screenshots land) with its output in run.log there;
// returns its exit status, or -1 when it did not exit normally.
int runGame(const fs::path& folder, const std::vector<std::string>& args) {
    return test::runHeadless(kBinary / "dotduel", args, folder, folder / "run.log", folder / "run.log");
}

// A picture as the player sees it: size, and how many distinct colours a coarse sample finds.
struct Picture {
    bool loaded = false;
    int width = 0, height = 0;
    std::map<Uint32, int> colours;
    std::vector<Uint32> samples;
};

Picture readPicture(const fs::path& file) {
    Picture p;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return p;
    p.loaded = true;
    p.width = rgba->w;
    p.height = rgba->h;
    for (int y = 0; y < rgba->h; y += 16)
        for (int x = 0; x < rgba->w; x += 16) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            Uint32 px = 0;
            std::memcpy(&px, row + x * 4, 4);
            ++p.colours[px];
            p.samples.push_back(px);
        }
    SDL_FreeSurface(rgba);
    return p;
}

// The screenshots a script asks for, in its order.
std::vector<std::string> screenshotsOf(const std::string& script) {
    std::vector<std::string> names;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string when, what, file;
        if (words >> when >> what >> file && when[0] != '#' && what == "screenshot") names.push_back(file);
    }
    return names;
}

TEST(ScriptedRun, ANewPlayersFirstSessionFromTheLoadingScreenToTheSecondLevel) {
    const fs::path script = kSource / "tests" / "scripts" / "first_session.txt";
    const std::vector<std::string> shots = screenshotsOf(test::readFile(script));
    for (const char* wanted : {"board.png", "duel.png", "win.png", "shop.png", "calendar.png"})
        ASSERT_NE(std::find(shots.begin(), shots.end(), wanted), shots.end()) << wanted;

    // A clean folder each run: stale pictures must not pass for new ones.
    const fs::path folder = kBinary / "scripted-run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path data = folder / "data";

    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    test::LoopbackHttpServer timePage;
    timePage.route("/stamp", {.body = "<form><input type=\"hidden\" name=\"stamp\" value=\"" +
                                      std::to_string(now) + "\"></form>"});

    const int status = runGame(folder, {"--headless", "--seed", "1", "--frames", "2600", "--data-dir",
                                        data.string(), "--assets", (kSource / "assets").string(), "--set",
                                        "timePage=" + timePage.url("/stamp"), "--script", script.string()});
    ASSERT_EQ(status, 0) << test::readFile(folder / "run.log");
    EXPECT_GE(timePage.requestsReceived(), 1);

    // Every picture the script asked for, at the window's size, showing a scene and not a blank
    // frame, and none a copy of another.
    std::map<std::string, std::vector<Uint32>> seen;
    for (const std::string& name : shots) {
        SCOPED_TRACE(name);
        const Picture p = readPicture(folder / name);
        ASSERT_TRUE(p.loaded) << IMG_GetError();
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        EXPECT_GT(p.colours.size(), 20u);
        for (const auto& [other, samples] : seen) EXPECT_NE(samples, p.samples) << "same as " << other;
        seen[name] = p.samples;
    }

    // What the session left in the save.
    const auto store = KeyValueStore::open(data / "save.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("LevelCampaign"), 1) << "level 1 won";
    EXPECT_EQ(store->getInt("CountRollSkin"), 1) << "one roll bought";
    // 200 to start, +100 for the win, -300 for the roll, +200 for day 1.
    EXPECT_EQ(store->getInt("Gold"), 200);
    EXPECT_EQ(store->getInt("CountEarnDaily"), 0) << "day 1 claimed";
    EXPECT_EQ(store->getString("DateEarnDaily"), localDateText(now));
    const std::string unlocked = store->getString("CharacterSkinUnlock").value_or("");
    EXPECT_NE(unlocked.find(','), std::string::npos) << "the roll unlocked an outfit: " << unlocked;
    EXPECT_TRUE(store->hasKey("IsDoneTurtorial")) << "the second Play finished the tutorial";
    EXPECT_EQ(store->getString("Turtorial").value_or("").substr(0, 23), "1,1,1,1,1,1,1,1,1,1,1,1");
}

}  // namespace
}  // namespace dd
