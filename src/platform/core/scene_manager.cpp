#include "platform/core/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"

namespace dd {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string milliseconds(double seconds) {
    return std::to_string(std::lround(seconds * 1000)) + " ms";
}

}  // namespace

void SceneManager::registerScene(std::string name, Builder builder, std::vector<std::string> preload) {
    scenes_[std::move(name)] = {std::move(builder), std::move(preload)};
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        log::error("no scene named \"" + name + "\"");
        return nullptr;
    }
    pending_.push_back({name, std::make_shared<SceneLoad>()});
    return pending_.back().load;
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::error("no scene named \"" + name + "\"");
        return false;
    }
    pending_.push_back({name, std::make_shared<SceneLoad>(), scenes_.at(name).preload.size(), true});
    return true;
}

void SceneManager::advance() {
    if (pending_.empty()) return;
    Pending& p = pending_.front();
    const Scene& scene = scenes_.at(p.name);
    if (p.loaded < scene.preload.size()) {
        const auto start = std::chrono::steady_clock::now();
        if (world_.hasResources()) world_.resources().loadAllSprites(scene.preload[p.loaded]);
        p.preloadSeconds += secondsSince(start);
        ++p.preloadFrames;
        ++p.loaded;
    }
    p.ready = p.loaded >= scene.preload.size();
    // Nothing left to load reads 0.9 (also for a scene without preload folders) until the build.
    p.load->progress_ =
        p.ready ? 0.9f : 0.9f * static_cast<float>(p.loaded) / static_cast<float>(scene.preload.size());
}

void SceneManager::finishFrame() {
    if (pending_.empty() || !pending_.front().ready) return;
    Pending p = std::move(pending_.front());
    pending_.erase(pending_.begin());
    const auto start = std::chrono::steady_clock::now();
    activate(p.name);
    const double build = secondsSince(start);
    // The real work behind a loading screen, which paces itself apart from it.
    log::info("scene \"" + p.name + "\" loaded in " + milliseconds(p.preloadSeconds + build) +
              " of work (resources " + milliseconds(p.preloadSeconds) + " over " +
              std::to_string(p.preloadFrames) + " frames, build " + milliseconds(build) + ")");
    p.load->progress_ = 1;
    p.load->done_ = true;
}

void SceneManager::activate(const std::string& name) {
    world_.destroyAllExceptPersistent();
    active_ = name;
    World::BuildScope scope(world_);
    scenes_.at(name).builder(world_);
}

}  // namespace dd
