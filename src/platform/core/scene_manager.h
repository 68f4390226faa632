#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object_id.h"

namespace dd {

class World;

// Progress of an asynchronous scene load: 0 to 0.9 while the scene's resources load, 1 once the
// scene is built.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

// How a load treats the scenes already there: a single load replaces the current scene and every
// scene beside it; an additive one builds the new scene beside them.
enum class LoadSceneMode { Single, Additive };

// Scenes are builder functions registered by name. A single load replaces every root object that was
// not kept with dontDestroyOnLoad. The roots an additive load builds belong to that scene, so
// unloading it removes them and nothing else.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    // `preload` lists resource folders whose sprites are loaded, one per frame, before the build.
    void registerScene(std::string name, Builder builder, std::vector<std::string> preload = {});
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Starts loading; returns nullptr (and logs) for an unknown scene, or for an additive load of a
    // scene that is loaded or on its way.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Builds the scene at the end of this frame (never under the caller's feet).
    bool loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Removes, at the end of this frame, the roots a scene loaded beside the current one built, except
    // those kept with dontDestroyOnLoad. False (and a log line) for a scene not loaded beside it.
    bool unloadScene(const std::string& name);
    // The scene a single load built.
    const std::string& activeScene() const { return active_; }
    // The active scene or one loaded beside it.
    bool isLoaded(const std::string& name) const;

    // Frame loop side: loading makes progress at the start of a frame, a loaded scene is built at its end.
    void advance();
    void finishFrame();

private:
    struct Scene {
        Builder builder;
        std::vector<std::string> preload;
    };
    struct Pending {
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<SceneLoad> load;
        std::size_t loaded = 0;
        bool ready = false;
        double preloadSeconds = 0;  // time spent loading its folders
        int preloadFrames = 0;
    };
    struct Added {
        std::string name;
        std::vector<ObjectId> roots;
    };
    // Null (and a log line) when the load cannot go ahead.
    std::shared_ptr<SceneLoad> request(const std::string& name, LoadSceneMode mode, bool skipPreload);
    void activate(const Pending& p);
    const Added* added(const std::string& name) const;

    World& world_;
    std::unordered_map<std::string, Scene> scenes_;
    std::vector<Pending> pending_;
    std::string active_;
    std::vector<Added> added_;  // scenes beside the active one, in load order
};

}  // namespace dd
