#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_system.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace dd {

class Camera;
class KeyValueStore;
class Resources;

namespace detail {
struct RoutineEntry {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    coro::coroutine_handle<> leaf;
    Wait wait;
    bool running = false;
    bool dead = false;
};
}  // namespace detail

// Owns the scene objects and runs the frame loop. One frame:
//   1. time advances, input is sampled, a pending scene load makes progress;
//   2. start for components that have not started, then update of every active component;
//   3. routines whose waits ended resume, due invokes run;
//   4. frame systems advance (tweens, physics, animators), in the order they were first used;
//   5. the renderer draws;
//   6. end-of-frame waits resume;
//   7. destroyed objects are removed and a loaded scene is activated.
// Whatever is added during a phase first takes part in the next frame.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in; static helpers of the game reach their facilities through it.
    static World& current();
    static bool hasCurrent();

    // Objects.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject* get(ObjectId id) const;
    // First object with this name that is active in the hierarchy, roots in order, depth-first.
    GameObject* find(std::string_view name) const;
    const std::vector<GameObject*>& roots() const { return roots_; }

    // Templates: factories that fill a fresh root object.
    using Template = std::function<void(GameObject& root)>;
    void registerTemplate(std::string name, Template factory);
    // Creates the template's object under `parent` at a world position and rotation (the template's
    // own transform when not given). Logs and returns nullptr for an unknown template.
    GameObject* instantiate(const std::string& name, GameObject* parent = nullptr,
                            std::optional<Vec3> position = std::nullopt,
                            std::optional<Vec3> eulerAngles = std::nullopt);

    // While a build scope is open, awake and onEnable of new components wait until the outermost
    // scope closes, so a component's awake sees every sibling of its template or scene.
    class BuildScope {
    public:
        explicit BuildScope(World& world) : world_(&world) { ++world_->buildDepth_; }
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World* world_;
    };

    // Frame loop.
    void step(double realDeltaSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }

    // Created on first use; advanced every frame from then on.
    template <class S>
    S& system() {
        auto it = systemIndex_.find(typeid(S));
        if (it != systemIndex_.end()) return static_cast<S&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<S>(*this));
        systemIndex_.emplace(typeid(S), systems_.size() - 1);
        return static_cast<S&>(*systems_.back());
    }

    // The system when something has used it already, else null; never creates one.
    template <class S>
    S* findSystem() {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // Facilities the app installs.
    KeyValueStore& store();
    bool hasStore() const { return static_cast<bool>(store_); }
    void setStore(std::unique_ptr<KeyValueStore> store);
    Resources& resources();
    bool hasResources() const { return static_cast<bool>(resources_); }
    void setResources(std::unique_ptr<Resources> resources);

    Camera* mainCamera() const;
    void setMainCamera(Camera* camera) { mainCamera_ = camera; }

    std::size_t objectCount() const { return liveObjects_; }
    std::size_t routineCount() const;

private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;

    // Life-cycle plumbing.
    void registerComponent(Component& component);
    void activateComponent(Component& component);    // awake if needed, then onEnable when enabled
    void deactivateComponent(Component& component);  // onDisable when live
    void objectActivated(GameObject& object);
    void objectDeactivated(GameObject& object);
    void markDestroyed(GameObject& object);
    void markDestroyed(Component& component);
    void destroyNow(GameObject& object);
    void tearDown(Component& component);  // its hooks, routines and invokes end; it leaves the update list
    void removeComponent(GameObject& object, Component& component);
    void flushDestroyed();
    void destroyAllExceptPersistent();

    // Routines and invokes.
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutinesOf(const Component& owner);
    bool routineRunning(RoutineHandle handle) const;
    void resume(detail::RoutineEntry& entry);
    void finish(detail::RoutineEntry& entry);
    bool waitOver(const Wait& wait) const;
    void runRoutines(bool endOfFrame);
    void sweepRoutines();
    void invoke(Component& owner, std::string name, double delay, std::function<void()> operation);
    void cancelInvoke(const Component& owner, const std::string* name);
    bool isInvoking(const Component& owner, const std::string& name) const;
    void runInvokes();

    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct Invoke {
        Component* owner;
        std::string name;
        double due;
        std::function<void()> operation;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> roots_;
    std::size_t liveObjects_ = 0;
    std::vector<Component*> components_;  // creation order; null where destroyed until compacted
    std::vector<ObjectId> destroyQueue_;
    std::vector<std::pair<ObjectId, Component*>> componentDestroyQueue_;  // the object it sits on
    std::vector<Component*> awakeQueue_;
    int buildDepth_ = 0;

    std::vector<std::unique_ptr<detail::RoutineEntry>> routines_;
    std::unordered_map<std::uint64_t, detail::RoutineEntry*> routineById_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<Invoke> invokes_;

    std::unordered_map<std::string, Template> templates_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::unordered_map<std::type_index, std::size_t> systemIndex_;
    Renderer* renderer_ = nullptr;

    Time time_;
    Input input_;
    Random random_;
    SceneManager scenes_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Resources> resources_;
    Camera* mainCamera_ = nullptr;
    World* previous_ = nullptr;
};

}  // namespace dd
