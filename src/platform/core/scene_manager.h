#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

// Scenes are builder functions registered by name. Loading one replaces every root object that was
// not kept with dontDestroyOnLoad.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : world_(world) {}

    // `preload` lists resource folders whose sprites are loaded, one per frame, before the build.
    void registerScene(std::string name, Builder builder, std::vector<std::string> preload = {});
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    // Starts loading; returns nullptr (and logs) for an unknown scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    // Replaces the current scene at the end of this frame (never under the caller's feet).
    bool loadScene(const std::string& name);
    const std::string& activeScene() const { return active_; }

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
        std::shared_ptr<SceneLoad> load;
        std::size_t loaded = 0;
        bool ready = false;
        double preloadSeconds = 0;  // time spent loading its folders
        int preloadFrames = 0;
    };
    void activate(const std::string& name);

    World& world_;
    std::unordered_map<std::string, Scene> scenes_;
    std::vector<Pending> pending_;
    std::string active_;
};

}  // namespace dd
