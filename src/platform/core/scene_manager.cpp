/*
 * Turns named builder functions into scenes by way of a queue of pending loads. Both public load
 * calls go through request, which only queues; advance then preloads for the front entry at the
 * start of a frame, and finishFrame builds it at the end of one. Since only the front entry is
 * looked at, loads complete in request order, at most one per frame. The caller follows its load
 * through a shared SceneLoad that finishFrame marks done.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/resources/resources_arriving.h"

namespace dd {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string milliseconds(double seconds) {
    return std::to_string(std::lround(seconds * 1000)) + " ms";
}

}  // namespace

// Registering a name again replaces its builder and folder list.
void SceneManager::registerScene(std::string name, Builder builder, std::vector<std::string> preload) {
    scenes_[std::move(name)] = {std::move(builder), std::move(preload)};
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return request(name, mode, false);
}

bool SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    return request(name, mode, true) != nullptr;
}

std::shared_ptr<SceneLoad> SceneManager::request(const std::string& name, LoadSceneMode mode,
                                                 bool skipPreload) {
    if (!hasScene(name)) {
        log::error("no scene named \"" + name + "\"");
        return nullptr;
    }
    // One copy of a scene beside the others, so unloading it by name is never ambiguous.
    const bool coming = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) {
        return p.name == name && p.mode == LoadSceneMode::Additive;
    });
    if (mode == LoadSceneMode::Additive && (isLoaded(name) || coming)) {
        log::error("scene \"" + name + "\" is already loaded or loading; not loading it beside itself");
        return nullptr;
    }
    // Counting all folders as loaded and setting ready lets finishFrame build a loadScene request
    // without an advance in between. It still waits its turn behind earlier requests.
    const std::size_t loaded = skipPreload ? scenes_.at(name).preload.size() : 0;
    pending_.push_back({name, mode, std::make_shared<SceneLoad>(), loaded, skipPreload});
    return pending_.back().load;
}

bool SceneManager::unloadScene(const std::string& name) {
    const Added* scene = added(name);
    if (!scene) {
        log::error("scene \"" + name + "\" is not loaded beside the current one; nothing unloaded");
        return false;
    }
    // Roots are held by id, so one destroyed since the build comes back as null and is skipped.
    for (ObjectId id : scene->roots)
        if (GameObject* root = world_.get(id); root && !root->persistent()) root->destroy();
    // The scene pointer points into added_, so the subtraction gives its index. The name is free
    // again at once, even though the objects last until the frame ends.
    added_.erase(added_.begin() + (scene - added_.data()));
    return true;
}

bool SceneManager::isLoaded(const std::string& name) const {
    return (!active_.empty() && name == active_) || added(name) != nullptr;
}

const SceneManager::Added* SceneManager::added(const std::string& name) const {
    const auto it =
        std::find_if(added_.begin(), added_.end(), [&](const Added& a) { return a.name == name; });
    return it == added_.end() ? nullptr : &*it;
}

void SceneManager::advance() {
    // A page's scenes need the resources it fetches behind the loading screen.
    if (pending_.empty() || resourcesStillArriving()) return;
    Pending& p = pending_.front();
    const Scene& scene = scenes_.at(p.name);
    // At most one folder per call spreads the loading over frames. Without a resource store the
    // folder still counts as loaded, so the load cannot stall.
    if (p.loaded < scene.preload.size()) {
        const auto start = std::chrono::steady_clock::now();
        if (world_.hasResources()) world_.resources().loadAllSprites(scene.preload[p.loaded]);
        p.preloadSeconds += secondsSince(start);
        ++p.preloadFrames;
        ++p.loaded;
    }
    // With four folders the first call reports 0.225 and the fourth sets ready, so the scene is
    // built at the end of that same frame.
    p.ready = p.loaded >= scene.preload.size();
    // Nothing left to load reads 0.9 (also for a scene without preload folders) until the build.
    p.load->progress_ =
        p.ready ? 0.9f : 0.9f * static_cast<float>(p.loaded) / static_cast<float>(scene.preload.size());
}

void SceneManager::finishFrame() {
    if (pending_.empty() || !pending_.front().ready) return;
    // Taken out of the queue before the build, because a builder or an awake may request another
    // load and grow pending_ under a reference.
    Pending p = std::move(pending_.front());
    pending_.erase(pending_.begin());
    const auto start = std::chrono::steady_clock::now();
    activate(p);
    const double build = secondsSince(start);
    // The real work behind a loading screen, which paces itself apart from it.
    log::info("scene \"" + p.name + "\" loaded in " + milliseconds(p.preloadSeconds + build) +
              " of work (resources " + milliseconds(p.preloadSeconds) + " over " +
              std::to_string(p.preloadFrames) + " frames, build " + milliseconds(build) + ")");
    p.load->progress_ = 1;
    p.load->done_ = true;
}

void SceneManager::activate(const Pending& p) {
    const bool single = p.mode == LoadSceneMode::Single;
    if (single) {
        // Destroys at once rather than queueing, so the builder starts with only the persistent
        // roots.
        world_.destroyAllExceptPersistent();
        added_.clear();
        active_ = p.name;
    }
    const std::vector<GameObject*> before = world_.roots();
    {
        // The inner braces close the scope before the roots are compared, so that roots created by
        // an awake are counted too.
        World::BuildScope scope(world_);
        scenes_.at(p.name).builder(world_);
    }
    if (single) return;
    // What the build added at the root, its components' awake included, is the added scene's.
    Added scene{p.name, {}};
    for (GameObject* root : world_.roots())
        if (std::find(before.begin(), before.end(), root) == before.end()) scene.roots.push_back(root->id());
    added_.push_back(std::move(scene));
}

}  // namespace dd
