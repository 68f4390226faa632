// The outfit art: every folder the outfit tables name ships every part, drawn to its canvas, and the
// committed drawings are what the generator makes from its outfit table.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "config/static_var.h"
#include "platform/core/json.h"
#include "platform/headless/test_world.h"
#include "platform/resources/resources.h"
#include "platform/temp_assets.h"

// POSIX leaves it to the program to declare environ; run() passes it on so that the generator
// starts with this process's environment.
extern char** environ;

namespace dd {
namespace {

namespace fs = std::filesystem;

const fs::path kCharacters = fs::path(DOTDUEL_SOURCE_DIR) / "assets" / "Characters";
const std::string kTool = std::string(DOTDUEL_BINARY_DIR) + "/dotduel-chargen";
const fs::path kOutfitTable = fs::path(DOTDUEL_SOURCE_DIR) / "tools" / "chargen" / "outfits.json";

// The two tables are joined without removing duplicates, so a folder listed twice would fail the
// generator test below, which expects every folder's head and body to be new to its set.
std::vector<int> allFolders() {
    std::vector<int> folders(StaticVar::SkinFolder.begin(), StaticVar::SkinFolder.end());
    folders.insert(folders.end(), StaticVar::SkinEnemyFolder.begin(), StaticVar::SkinEnemyFolder.end());
    return folders;
}

// Share of pixels that are not fully transparent.
double coverage(const Sprite& s) {
    const auto pixels = s.artPixels();
    // Without pixels the share is 0, so the caller's minimum check fails with the sprite's path in
    // its message.
    if (!pixels) return 0;
    int covered = 0;
    // Pixels take four bytes with alpha last, so the loop reads bytes 3, 7, 11 and so on. Alpha 1
    // counts as much as alpha 255.
    for (std::size_t i = 3; i < pixels->size(); i += 4) covered += (*pixels)[i] > 0;
    return static_cast<double>(covered) / (s.width * s.height);
}

TEST(CharacterArt, EveryOutfitFolderShipsEveryPartAtItsCanvasSize) {
    headless::TestWorld tw;
    Resources& res = tw.world().resources();
    for (int folder : allFolders()) {
        for (const character_art::PartCanvas& part : character_art::kParts) {
            const std::string path = "Characters/" + std::to_string(folder) + "/" + std::string(part.name);
            SpriteRef sprite = res.loadSprite(path);
            // This one has to stop the test, because the lines below dereference the sprite; the
            // later checks only record a failure, so one run reports every bad drawing.
            ASSERT_NE(sprite, nullptr) << path;
            // 100 pixels a world unit, so the drawing has the part's size on the figure.
            EXPECT_EQ(sprite->width, part.pixelWidth()) << path;
            EXPECT_EQ(sprite->height, part.pixelHeight()) << path;
            // On a canvas of 100 by 40 pixels, more than 200 of the 4000 must be drawn.
            EXPECT_GT(coverage(*sprite), 0.05) << path << " is next to empty";
            // The canvas is wide enough: nothing is cut at its edges.
            for (int x = 0; x < sprite->width; ++x) {
                // Row 0 is the bottom of the drawing. Even an alpha of 1 on the border fails, so
                // soft edges must also end inside the canvas.
                EXPECT_EQ(sprite->pixel(x, 0).a, 0) << path << " bottom edge";
                EXPECT_EQ(sprite->pixel(x, sprite->height - 1).a, 0) << path << " top edge";
            }
            for (int y = 0; y < sprite->height; ++y) {
                EXPECT_EQ(sprite->pixel(0, y).a, 0) << path << " left edge";
                EXPECT_EQ(sprite->pixel(sprite->width - 1, y).a, 0) << path << " right edge";
            }
        }
    }
    // The shop, the gift panel and the duel ask by outfit id.
    for (std::string_view id : StaticVar::SkinId)
        for (const char* name : {"Head", "Arrow"})
            EXPECT_NE(StaticVar::getSpriteById(id, name, false), nullptr) << id;
    for (std::string_view id : StaticVar::SkinEnemyId)
        for (const char* name : {"Head", "Arrow"})
            EXPECT_NE(StaticVar::getSpriteById(id, name, true), nullptr) << id;
}

// Runs a program with its output thrown away; its error lines go to `errors` when one is named.
int run(const std::vector<std::string>& args, const fs::path& errors = {}) {
    // The pointers lead into the strings of `args`, which outlive the spawn. The cast is needed
    // only because posix_spawn takes char* entries; it does not change them.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument array has no length, so the null entry marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions take effect in the child before the program starts, so the test's own output
    // stays as it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // With no path the child shares the test's error stream, and the generator's complaints appear
    // in the test log.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not search PATH, so argv[0] has to be a
    // full path such as kTool.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // No child exists after a failed spawn, so there is nothing to wait for.
    if (failed) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which cannot be mistaken for an exit code, as those run
    // from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CharacterArt, CommittedDrawingsAreTheGeneratorsAndEveryOutfitLooksItsOwn) {
    test::TempDir out;
    // All the checks below read what this run wrote, so there is no point in going on if it fails.
    ASSERT_EQ(run({kTool, out.path().string()}), 0);
    // The shop tells outfits apart by the head, the duel by the whole figure.
    std::set<std::string> heads, bodies;
    for (int folder : allFolders()) {
        for (const character_art::PartCanvas& part : character_art::kParts) {
            const fs::path rel = fs::path(std::to_string(folder)) / (std::string(part.name) + ".svg");
            const std::string made = test::readFile(out.path() / "Characters" / rel);
            // Two empty texts would compare equal, so an empty drawing has to stop the test before
            // the comparison.
            ASSERT_FALSE(made.empty()) << rel;
            EXPECT_EQ(made, test::readFile(kCharacters / rel))
                << rel << " differs: run dotduel-chargen assets";
            if (part.name == "Head") {
                // insert() reports false when the same text is already in the set, so two outfits
                // whose head files match to the byte fail at the later folder.
                EXPECT_TRUE(heads.insert(made).second) << "folder " << folder << " head";
            }
            if (part.name == "Body") {
                EXPECT_TRUE(bodies.insert(made).second) << "folder " << folder << " body";
            }
        }
    }
}

TEST(CharacterArt, GeneratorRefusesAFolderItCannotWrite) {
    test::TempDir out;
    // A path that is a regular file cannot hold subfolders, so the write fails whatever rights the
    // test runs with.
    const fs::path blocked = out.path() / "file";
    test::writeText(blocked, "not a folder");
    EXPECT_NE(run({kTool, blocked.string()}), 0);
    EXPECT_NE(run({kTool}), 0);
}

TEST(CharacterArt, GeneratorDrawsTheOutfitTableItIsGiven) {
    // The shipped table cut down to its first outfit, moved to a folder of its own.
    Json table = Json::parse(test::readFile(kOutfitTable));
    Json first = table["outfits"][0];
    // The drawings are compared with committed folder 1 further down, which only makes sense while
    // the first outfit of the table is that folder.
    ASSERT_EQ(first["folder"], 1);
    first["folder"] = 30;
    // Only the list is replaced; the table's other members stay as shipped, so the outfit should
    // come out drawn as before.
    table["outfits"] = Json::array({first});
    test::TempDir out;
    const fs::path file = out.path() / "one.json";
    test::writeText(file, table.dump());

    ASSERT_EQ(run({kTool, out.path().string(), "--outfits", file.string()}), 0);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(out.path() / "Characters"))
        folders.push_back(entry.path());
    // The exact list shows that no outfit of the shipped table was drawn as well, and it guards
    // the use of folders[0] below.
    ASSERT_EQ(folders, std::vector<fs::path>{out.path() / "Characters" / "30"});
    for (const character_art::PartCanvas& part : character_art::kParts) {
        const std::string name = std::string(part.name) + ".svg";
        EXPECT_EQ(test::readFile(folders[0] / name), test::readFile(kCharacters / "1" / name)) << name;
    }
}

TEST(CharacterArt, GeneratorRefusesAFaultyOutfitTableAndWritesNothing) {
    struct Case {
        const char* fault;
        const char* table;
        const char* told;  // part of the error line
    };
    const Case cases[] = {
        {"not JSON", R"({"outfits": [)", "is not JSON"},
        {"no list", R"({"defaults": {}})", R"(needs an "outfits" list)"},
        {"misspelt member", R"({"outfits": [{"folder": 1, "id": "A", "shrit": "#ffffff"}]})",
         R"(outfit 1 "A": unknown member "shrit")"},
        {"unknown style", R"({"outfits": [{"folder": 1, "id": "A", "hairStyle": "curly"}]})",
         "hairStyle must be one of none, short, spiky, long, topknot"},
        {"colour by name", R"({"defaults": {"shirt": "red"}, "outfits": []})",
         "defaults: shirt must be a colour"},
        {"flag as number", R"({"outfits": [{"folder": 1, "id": "A", "beard": 1}]})",
         "beard must be true or false"},
        {"no id", R"({"outfits": [{"folder": 1}]})", "needs a folder and an id"},
        {"folder twice", R"({"outfits": [{"folder": 1, "id": "A"}, {"folder": 1, "id": "B"}]})",
         R"(outfit 2 "B": folder 1 is taken)"},
        {"colour left unset", R"({"outfits": [{"folder": 30, "id": "Bare"}]})",
         R"(outfit "Bare" (folder 30): part )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets a new folder, so neither the error text nor a drawing of one case can
        // reach the next.
        test::TempDir out;
        const fs::path file = out.path() / "table.json", errors = out.path() / "errors.txt";
        test::writeText(file, c.table);
        // The code must be exactly 1: a crash, which run() reports as -1, does not pass as a
        // refusal.
        EXPECT_EQ(run({kTool, out.path().string(), "--outfits", file.string()}, errors), 1);
        EXPECT_NE(test::readFile(errors).find(c.told), std::string::npos) << test::readFile(errors);
        // This also covers faults found late, such as the taken folder of outfit 2: nothing may
        // have been written for outfit 1 by then.
        EXPECT_FALSE(fs::exists(out.path() / "Characters"));
    }
}

}  // namespace
}  // namespace dd
