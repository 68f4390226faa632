/*
 * Builds a World over a throwaway folder and drives it by hand. The constructor makes the folder
 * first, since the store file goes inside it, then seeds the world, sizes its screen and gives it
 * a store and resources. The stepping calls all advance that one world by kFrameTime.
 */
#include "platform/headless/test_world.h"

#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

namespace dd::headless {

namespace {
fs::path makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "dotduel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        log::error("cannot create a temporary folder");
        std::abort();
    }
    // mkdtemp() has replaced the six X's in place, so this is now the real path.
    return pattern;
}
}  // namespace

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options) : dataDir_(makeTempDir()), world_(std::make_unique<World>()) {
    world_->random().seed(options.seed);
    world_->input().setScreenSize(options.screenWidth, options.screenHeight);
    world_->setStore(KeyValueStore::open(dataDir_ / "save.db"));
#ifdef DOTDUEL_SOURCE_ASSETS
    const fs::path assets = options.assets.value_or(DOTDUEL_SOURCE_ASSETS);
#else
    const fs::path assets = options.assets.value_or("assets");
#endif
    world_->setResources(std::make_unique<Resources>(assets));
}

TestWorld::~TestWorld() {
    // The world goes before the folder that holds its store file; the error code keeps a failed
    // removal from throwing out of the destructor.
    world_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i) world_->step(kFrameTime);
}

void TestWorld::stepSeconds(double seconds) {
    // The nanosecond absorbs rounding in the summed frame times, so 0.5 s takes 30 frames and not
    // 31.
    const double end = world_->time().realTime + seconds - 1e-9;
    while (world_->time().realTime < end) world_->step(kFrameTime);
}

bool TestWorld::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        world_->step(kFrameTime);
    }
    // The last step may have made it true; with maxFrames 0 this is the only check.
    return condition();
}

void TestWorld::reopenStore() {
    // In a single call, open() would run while the old store was still set.
    world_->setStore(nullptr);
    world_->setStore(KeyValueStore::open(dataDir_ / "save.db"));
}

}  // namespace dd::headless
