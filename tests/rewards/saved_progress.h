#pragma once

#include <gtest/gtest.h>

#include "config/save_game.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"

namespace dd::test {

// A world with nothing but the save store: what the reward rules read and write, without a scene.
struct SavedProgress : ::testing::Test {
    headless::TestWorld tw;
    World& w = tw.world();
    SaveGame& save = w.createObject("SaveGame").addComponent<SaveGame>();

    int gold() const { return save.getKey("Gold", 0); }
};

}  // namespace dd::test
