/*
 * Pins the observable behaviour of the StaticVar helpers: name tables, roll price, outfit
 * look-ups, weighted draws, text loading and file writing. Most tests build a TestWorld first,
 * since the helpers take no world argument yet read the counts and owned outfits written into its
 * store. Tests that need files of their own mount a temporary asset folder. The weighted draws
 * also need a Mode object, whose pool the fixture overwrites with known values so that results can
 * be worked out by hand.
 */
#include "config/static_var.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <climits>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>

#include "config/mode.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/temp_assets.h"
#include "platform/ui/ui.h"

namespace dd {
namespace {

using test::readFile;
using test::withAssets;

namespace fs = std::filesystem;
using headless::TestWorld;

// The tutorial key is 62 zeros with 61 commas between them, hence 123 characters. Names are
// compared letter for letter, odd spellings included, and a few enum values are pinned by number,
// so inserting an entry ahead of one of these fails here.
TEST(StaticVar, TablesAndNamesKeepTheirWireSpelling) {
    EXPECT_EQ(StaticVar::turtorialKey.size(), 123u);
    EXPECT_EQ(std::count(StaticVar::turtorialKey.begin(), StaticVar::turtorialKey.end(), '0'), 62);
    EXPECT_EQ(StaticVar::turtorialKey.find_first_not_of("0,"), std::string::npos);

    EXPECT_EQ(StaticVar::name(StaticVar::eventKey::A1_DoneTutorial), "A1_DoneTutorial");
    EXPECT_EQ(StaticVar::name(StaticVar::eventKey::A3_RollOutffit), "A3_RollOutffit");
    EXPECT_EQ(StaticVar::name(StaticVar::eventKey::B_PlayLoseLv_), "B_PlayLoseLv_");
    EXPECT_EQ(StaticVar::name(StaticVar::eventKey::D1_ShowInterAdnettwo), "D1_ShowInterAdnettwo");
    EXPECT_EQ(static_cast<int>(StaticVar::eventKey::B_PlayWinLv_), 34);
    EXPECT_EQ(static_cast<int>(StaticVar::eventKey::B1_WinPhase1), 43);
    EXPECT_EQ(static_cast<int>(StaticVar::eventKey::C1_OpenLinkGame), 57);
    EXPECT_EQ(StaticVar::name(StaticVar::keySound::Lost), "Lost");
    EXPECT_EQ(static_cast<int>(StaticVar::keySound::RollingClaim), 11);
    EXPECT_EQ(StaticVar::name(StaticVar::keyMusic::InGame), "InGame");
    EXPECT_EQ(StaticVar::name(StaticVar::animationKey::Hit), "Hit");
    EXPECT_EQ(StaticVar::name(StaticVar::eventAnimationKey::eventCall), "eventCall");
    // A set drops repeats, so equal sizes mean that no two event keys share a name.
    const std::set<std::string_view> distinct(StaticVar::eventKeyNames.begin(),
                                              StaticVar::eventKeyNames.end());
    EXPECT_EQ(distinct.size(), StaticVar::eventKeyNames.size());
}

// The price is 300 plus 200 for each roll already counted: a count of 3 gives 300 + 600 = 900.
TEST(StaticVar, RollPriceRisesWithEveryRoll) {
    TestWorld tw;
    EXPECT_EQ(StaticVar::getCostRoll(), 300);
    tw.world().store().setInt("CountRollSkin", 1);
    EXPECT_EQ(StaticVar::getCostRoll(), 500);
    tw.world().store().setInt("CountRollSkin", 3);
    EXPECT_EQ(StaticVar::getCostRoll(), 900);
    // A damaged count never makes a roll cheaper than the first, nor overflows the price.
    tw.world().store().setInt("CountRollSkin", -5);
    EXPECT_EQ(StaticVar::getCostRoll(), 300);
    tw.world().store().setInt("CountRollSkin", INT_MAX);
    // The count is capped at (INT_MAX - 300) / 200 = 10737416, which prices a roll at 2147483500.
    // That is 147 below INT_MAX, so one more step of 200 would overflow.
    EXPECT_GT(StaticVar::getCostRoll(), INT_MAX - 200);
    EXPECT_EQ(StaticVar::rollCount() + 1, (INT_MAX - 300) / 200 + 1) << "the next count still fits";
}

TEST(StaticVar, OutfitLookUps) {
    // Players and enemies have separate tables, so an id looked up on the wrong side counts as
    // unknown. Unknown and empty ids give folder "0" rather than an error.
    const struct {
        const char* id;
        bool enemy;
        const char* folder;
    } cases[] = {{"Normal", false, "1"},      {"SkinRank2_1", false, "15"}, {"SkinRank5_2", false, "11"},
                 {"SkinEnemy_1", true, "4"},  {"SkinEnemy_6", true, "18"},  {"Nope", false, "0"},
                 {"SkinEnemy_1", false, "0"}, {"Normal", true, "0"},        {"", false, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.enemy ? StaticVar::getIndexByIdSkinEnemy(c.id) : StaticVar::getIndexByIdSkin(c.id),
                  c.folder);
    }

    TestWorld tw;
    // With nothing stored the list has no entries at all, not a single empty one.
    EXPECT_TRUE(StaticVar::getBowSkinUnlock().empty());
    tw.world().store().setString("CharacterSkinUnlock", "Normal,SkinRank1_1,SkinRank4_2");
    EXPECT_EQ(StaticVar::getBowSkinUnlock(),
              (std::vector<std::string>{"Normal", "SkinRank1_1", "SkinRank4_2"}));
}

TEST(StaticVar, LockedOutfitsAreTheTableIndicesNotOwned) {
    TestWorld tw;
    std::vector<int> all(StaticVar::SkinId.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    EXPECT_EQ(StaticVar::lockedSkinIndices(), all);  // nothing owned yet

    // Ids the table lacks and repeats change nothing.
    tw.world().store().setString("CharacterSkinUnlock", "SkinRank5_2,Normal,Retired,Normal,SkinRank2_1");
    // Three of the stored ids are in the table, and their indices are the ones absent here: 0, 3
    // and 11. The result follows table order, whatever order the ids were stored in.
    EXPECT_EQ(StaticVar::lockedSkinIndices(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10}));

    std::string every;
    // The comma goes in front of every id but the first, so the stored list has no empty entry.
    for (std::string_view id : StaticVar::SkinId)
        every += std::string(every.empty() ? "" : ",") + std::string(id);
    tw.world().store().setString("CharacterSkinUnlock", every);
    EXPECT_TRUE(StaticVar::lockedSkinIndices().empty());
}

// The id selects the folder, here 15 for SkinRank2_1, and the name of each renderer's object
// selects the file within it. Only Head.svg exists, so Head gets a sprite while Leg has nothing to
// load.
TEST(StaticVar, ChangeSkinTakesSpritesNamedLikeTheRenderersAndKeepsTheRest) {
    test::TempDir assets;
    fs::create_directories(assets.path() / "Characters/15");
    std::ofstream(assets.path() / "Characters/15/Head.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="red"/></svg>)";
    TestWorld tw(withAssets(assets.path()));
    auto& head = tw.world().createObject("Head").addComponent<SpriteRenderer>();
    auto& leg = tw.world().createObject("Leg").addComponent<SpriteRenderer>();
    // Comparing this pointer afterwards shows that Leg still holds the very same sprite, not an
    // equal copy or an empty one.
    auto keep = std::make_shared<Sprite>();
    leg.sprite = keep;

    // The null entry checks that a missing renderer in the list is passed over.
    StaticVar::changeSkin({&head, &leg, nullptr}, "SkinRank2_1", false);
    ASSERT_TRUE(head.sprite);
    EXPECT_EQ(head.sprite->width, 4);
    EXPECT_EQ(leg.sprite, keep);

    auto& other = tw.world().createObject("Head").addComponent<SpriteRenderer>();
    StaticVar::changeSkin({&other}, "Unknown", false);  // folder 0 does not exist
    EXPECT_FALSE(other.sprite);
    EXPECT_TRUE(StaticVar::getSpriteById("SkinRank2_1", "Head", false));
    // The same id on the enemy side is not in that table, so no sprite is found.
    EXPECT_FALSE(StaticVar::getSpriteById("SkinRank2_1", "Head", true));
}

// Fixed pool values stand in for the shuffled pool, so each case knows the value drawn.
class WeightedChoice : public ::testing::Test {
protected:
    WeightedChoice() : mode_(tw_.world().createObject("Mode").addComponent<Mode>()) {}
    // A pool of one value leaves the random position no choice, so the result depends only on that
    // value, the weights and k.
    int choose(std::vector<int> pool, std::span<const int> weights, int k) {
        mode_.randomNumber = std::move(pool);
        return StaticVar::randomNumber(weights, k);
    }
    // Must stay declared before mode_: members are initialised in declaration order, and mode_
    // refers to a component created in this world.
    TestWorld tw_;
    Mode& mode_;
};

// With weights 25 and 75 the running sums are 25 and 100. A pool value of 124 leaves 24 modulo
// 100, which is below 25 and gives index 0; 25 is not below the first sum and gives index 1. When
// no sum exceeds the remainder, as with 20 against the sums 10 and 20, the result falls back to 0.
TEST_F(WeightedChoice, ReadsTheFirstRunningSumAboveThePoolValueModuloK) {
    const std::vector<int> quarter{25, 75};
    // Leaves out the first rate, so index 0 of this list stands for entry 1 of rateSkin.
    const std::vector<int> allLocked(StaticVar::rateSkin.begin() + 1, StaticVar::rateSkin.end());
    const std::vector<int> short_{10, 10};
    const struct {
        int poolValue;
        const std::vector<int>* weights;
        int k;
        int index;
    } cases[] = {
        {0, &quarter, 100, 0},  {24, &quarter, 100, 0},    {25, &quarter, 100, 1},
        {99, &quarter, 100, 1}, {124, &quarter, 100, 0},   {49999, &quarter, 100, 1},
        {0, &allLocked, 0, 0},  {25000, &allLocked, 0, 0}, {49999, &allLocked, 0, 0},
        {15, &short_, 100, 1},  {20, &short_, 100, 0},     {99, &short_, 100, 0},
    };
    const int allLockedSum = StaticVar::sumArray(allLocked);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.poolValue);
        // A k of 0 in the table stands for the sum of the weights, which is not a constant that
        // the table could spell out.
        const int k = c.k ? c.k : allLockedSum;
        EXPECT_EQ(choose({c.poolValue}, *c.weights, k), c.index);
    }
    EXPECT_EQ(choose({7}, {}, 100), 0);
    EXPECT_EQ(StaticVar::sumArray({}), 0);
    EXPECT_EQ(StaticVar::sumArray({25, 75}), 100);
}

// The running sums are 5000, 10000, 10800, 11600, 11700 and 11701. The last weight of 1 is
// therefore reached by the remainder 11700 alone, and 18701 wraps to 7000, which lands in the
// second range.
TEST_F(WeightedChoice, OnceOutfitsOneToFiveAreOwnedTheRestAreDrawnInProportion) {
    // Outfits 6..11 locked: the pool value modulo their sum picks among them.
    const std::vector<int> weights{5000, 5000, 800, 800, 100, 1};
    EXPECT_EQ(choose({4999}, weights, 11701), 0);
    EXPECT_EQ(choose({5000}, weights, 11701), 1);
    EXPECT_EQ(choose({11700}, weights, 11701), 5);
    EXPECT_EQ(choose({11701 + 7000}, weights, 11701), 1);
}

TEST_F(WeightedChoice, DrawsAUniformPositionOfThePool) {
    mode_.randomNumber = {0, 99};
    std::set<int> seen;
    // The two pool values map to indices 0 and 1. With even draws, the chance that 200 of them
    // miss either one is 2 to the power of -199, so the test does not fail by luck in practice.
    for (int i = 0; i < 200; ++i) seen.insert(StaticVar::randomNumber({50, 50}, 100));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

TEST(StaticVar, WeightedChoiceWithoutAModePoolGivesZero) {
    TestWorld tw;
    ASSERT_EQ(Mode::instance, nullptr);
    // The first weight is 0, so a draw from a pool of non-negative values would give 1. Getting 0
    // shows the fallback, not a lucky draw.
    EXPECT_EQ(StaticVar::randomNumber({0, 100}, 100), 0);
}

// A win pays 90 whether the second argument is 0 or 40; the loss checked here pays 30.
TEST(StaticVar, PlainHelpers) {
    EXPECT_EQ(StaticVar::getCoinWinLost(true, 0), 90);
    EXPECT_EQ(StaticVar::getCoinWinLost(true, 40), 90);
    EXPECT_EQ(StaticVar::getCoinWinLost(false, 7), 30);

    TestWorld tw;
    const auto catalogue = StaticVar::loadTextData("Data/MapData");
    ASSERT_TRUE(catalogue);
    EXPECT_TRUE(catalogue->is_array());
    EXPECT_TRUE(StaticVar::loadText("Data/MapData"));
    EXPECT_FALSE(StaticVar::loadText("Data/NoSuchFile"));
    EXPECT_FALSE(StaticVar::loadTextData("Data/NoSuchFile"));
}

// The last argument picks the root: true writes under the assets, false under the data directory.
// Both apply the same rules to folder and file name.
TEST(StaticVar, FileWriterStaysInsideItsFolder) {
    test::TempDir assets;
    fs::create_directories(assets.path() / "MapSprites/Out");
    TestWorld tw(withAssets(assets.path()));

    // Resource branch: the folder must exist; the file is replaced.
    EXPECT_TRUE(StaticVar::SaveFileToDiskCombine("first", "MapSprites/Out", "a.txt", true));
    EXPECT_TRUE(StaticVar::SaveFileToDiskCombine("second", "MapSprites/Out", "a.txt", true));
    EXPECT_EQ(readFile(assets.path() / "MapSprites/Out/a.txt"), "second");
    EXPECT_FALSE(StaticVar::SaveFileToDiskCombine("x", "MapSprites/Missing", "a.txt", true));
    EXPECT_FALSE(fs::exists(assets.path() / "MapSprites/Missing"));

    // User data branch: beside the store, folders created.
    EXPECT_TRUE(StaticVar::SaveFileToDiskCombine("data", "Maps/Mine", "b.txt", false));
    EXPECT_EQ(readFile(tw.dataDir() / "Maps/Mine/b.txt"), "data");

    // A write the file system refuses is reported, not thrown.
    fs::create_directories(assets.path() / "MapSprites/Out/dir.txt");
    EXPECT_FALSE(StaticVar::SaveFileToDiskCombine("x", "MapSprites/Out", "dir.txt", true));

    // A name must be a plain file name, and a path must be relative, without a climb or a
    // backslash. "MapSprites/../../x", for instance, resolves to a folder beside the assets.
    const struct {
        const char* path;
        const char* name;
    } refused[] = {{"MapSprites/Out", "../evil.txt"},
                   {"MapSprites/Out", "sub/evil.txt"},
                   {"MapSprites/Out", "..\\evil.txt"},
                   {"MapSprites/Out", ".."},
                   {"MapSprites/Out", ""},
                   {"../MapSprites/Out", "evil.txt"},
                   {"MapSprites/../../x", "evil.txt"},
                   {"/tmp", "evil.txt"},
                   {"MapSprites\\Out", "evil.txt"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.path) + " | " + r.name);
        EXPECT_FALSE(StaticVar::SaveFileToDiskCombine("x", r.path, r.name, true));
        // This branch creates folders itself, so a missing folder cannot be the reason for the
        // refusal.
        EXPECT_FALSE(StaticVar::SaveFileToDiskCombine("x", r.path, r.name, false));
    }
    // These are the places where "../evil.txt" and "MapSprites/../../x" would have landed, so a
    // write that happened despite a false result shows up too.
    EXPECT_FALSE(fs::exists(assets.path() / "MapSprites/evil.txt"));
    EXPECT_FALSE(fs::exists(assets.path().parent_path() / "x" / "evil.txt"));
}

}  // namespace
}  // namespace dd
