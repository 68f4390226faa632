/*
 * Checks the shuffled number pool of Mode and the rule that a service keeps a single live
 * instance. The pool tests compare whole pools from separate worlds, so equal seeds must replay
 * and different ones must not. The instance rule is written once as a template and run against the
 * static slot of four services.
 */
#include "config/mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "config/level_carrier.h"
#include "config/save_game.h"
#include "levels/read_map.h"
#include "platform/headless/test_world.h"

namespace dd {
namespace {

using headless::TestWorld;

std::vector<int> poolOf(std::uint64_t seed) {
    TestWorld::Options options;
    options.seed = seed;
    TestWorld tw(options);
    // The pool is filled as soon as the component is added, and it is returned as a copy because
    // the world ends with this function.
    return tw.world().createObject("Mode").addComponent<Mode>().randomNumber;
}

TEST(Mode, PoolIsAShuffledPermutationThatReplaysWithItsSeed) {
    const std::vector<int> pool = poolOf(5);
    ASSERT_EQ(pool.size(), 50000u);
    std::vector<int> sorted = pool;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(50000);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    EXPECT_NE(pool, identity);

    EXPECT_EQ(poolOf(5), pool);
    EXPECT_NE(poolOf(6), pool);
}

TEST(Mode, PoolIsBuiltOnceNotOnEveryEnable) {
    TestWorld tw;
    GameObject& object = tw.world().createObject("Mode");
    Mode& mode = object.addComponent<Mode>();
    // The single 42 is a marker: a rebuild on enabling would replace it with the full pool.
    mode.randomNumber = {42};
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(mode.randomNumber, std::vector<int>{42});
}

// Every one-of-a-kind service refuses a second instance by destroying the newcomer's object.
template <class T>
void expectSecondDestroysItself(T*& slot) {
    TestWorld tw;
    GameObject& first = tw.world().createObject("first");
    T& kept = first.template addComponent<T>();
    GameObject& second = tw.world().createObject("second");
    second.template addComponent<T>();
    EXPECT_EQ(slot, &kept);
    EXPECT_TRUE(second.destroyed());
    tw.step();
    // The newcomer's removal must not clear the slot, which still belongs to the first.
    EXPECT_EQ(slot, &kept);
    EXPECT_FALSE(first.destroyed());
    first.destroy();
    tw.step();
    EXPECT_EQ(slot, nullptr);
}

TEST(Mode, SecondInstanceOfAServiceDestroysItself) {
    {
        SCOPED_TRACE("Mode");
        expectSecondDestroysItself(Mode::instance);
    }
    {
        SCOPED_TRACE("SaveGame");
        expectSecondDestroysItself(SaveGame::instance);
    }
    {
        SCOPED_TRACE("LevelCarrier");
        expectSecondDestroysItself(LevelCarrier::instance);
    }
    {
        SCOPED_TRACE("ReadMap");
        expectSecondDestroysItself(ReadMap::instance);
    }
}

}  // namespace
}  // namespace dd
