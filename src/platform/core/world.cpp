/*
 * Keeps objects in reusable slots, drives component hooks and coroutine routines, and advances
 * everything one frame at a time in step. Hooks may create, destroy or stop almost anything while
 * a list is being walked, so the lists are walked by index or from a copy, and removal happens in
 * two stages: entries are first marked or nulled, then swept at a fixed point. Object ids carry a
 * generation that tells a reused slot from the object that held it before. Routines and invokes
 * are tied to an owner component and end with it.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/resources/resources.h"
#include "platform/store/key_value_store.h"

namespace dd {

namespace {
// Worlds nest like a stack: the constructor saves the previous one and the destructor puts it
// back.
World* gCurrent = nullptr;
// Set by resume only while a routine's code runs, so suspendOn knows which entry and whose clock a
// wait belongs to.
thread_local World* tResumingWorld = nullptr;
thread_local detail::RoutineEntry* tResuming = nullptr;
// Repeated addition drifts: ten steps of 0.1 sum to 0.9999999999999999, which without slack would
// make a one-second wait take an eleventh frame.
constexpr double kClockSlack = 1e-9;
}  // namespace

namespace detail {
void suspendOn(coro::coroutine_handle<> leaf, Wait wait) {
    if (!tResuming) {
        log::error("a routine waited outside the frame loop; start it with startRoutine");
        std::abort();
    }
    const Time& t = tResumingWorld->time();
    // Remembering the frame keeps waitOver from ending the wait in the frame it began, even for a
    // duration of zero.
    wait.frame = t.frameCount;
    // Turns a duration into a deadline: 2 seconds waited at game time 5 gives 7. Game waits follow
    // the scaled clock and stand still at a time scale of 0; real waits do not.
    if (wait.kind == Wait::Kind::GameSeconds) wait.until += t.time;
    if (wait.kind == Wait::Kind::RealSeconds) wait.until += t.realTime;
    // The leaf is the innermost suspended coroutine, which is where resume must continue when one
    // routine awaits another.
    tResuming->leaf = leaf;
    tResuming->wait = std::move(wait);
}
}  // namespace detail

namespace {
// The duration stays relative here; suspendOn adds the clock when the routine actually suspends.
detail::WaitAwaiter waitFor(Wait::Kind kind, double duration = 0, std::function<bool()> condition = {}) {
    Wait w;
    w.kind = kind;
    w.until = duration;
    w.condition = std::move(condition);
    return {std::move(w)};
}
}  // namespace

detail::WaitAwaiter nextFrame() {
    return waitFor(Wait::Kind::NextFrame);
}
detail::WaitAwaiter endOfFrame() {
    return waitFor(Wait::Kind::EndOfFrame);
}
detail::WaitAwaiter seconds(double duration) {
    return waitFor(Wait::Kind::GameSeconds, duration);
}
detail::WaitAwaiter realSeconds(double duration) {
    return waitFor(Wait::Kind::RealSeconds, duration);
}
detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return waitFor(Wait::Kind::Until, 0, std::move(condition));
}

World::World() : scenes_(*this) {
    previous_ = gCurrent;
    gCurrent = this;
}

// roots_ is read afresh on each pass, so a root created by an onDestroy is destroyed as well. This
// world stays current until the end, so those hooks can still reach it through current().
World::~World() {
    // Objects go first: their onDestroy may still talk to systems, the store or the resources.
    while (!roots_.empty()) destroyNow(*roots_.back());
    routines_.clear();
    gCurrent = previous_;
}

World& World::current() {
    assert(gCurrent && "no world is running");
    return *gCurrent;
}
bool World::hasCurrent() {
    return gCurrent != nullptr;
}

KeyValueStore& World::store() {
    assert(store_ && "the app installs a key-value store before the scenes run");
    return *store_;
}
// Takes ownership and destroys any earlier store, so references obtained from store() must not be
// kept across this call.
void World::setStore(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}
Resources& World::resources() {
    assert(resources_ && "the app installs a resource store before the scenes run");
    return *resources_;
}
void World::setResources(std::unique_ptr<Resources> resources) {
    resources_ = std::move(resources);
}

Camera* World::mainCamera() const {
    return mainCamera_;
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
    std::uint32_t index;
    // Reuses the most recently freed slot first. Its generation was already raised by destroyNow,
    // so the new id differs from the old one.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<GameObject>(*this, ObjectId{index, slot.generation}, std::move(name));
    GameObject& obj = *slot.object;
    ++liveObjects_;
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(&obj);
        // A child created under an inactive parent starts inactive, and its components wake once
        // objectActivated reaches it.
        obj.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&obj);
    }
    return obj;
}

// An id of slot 3, generation 1 stops resolving once that slot moves on to generation 2, so a
// stale id gives null instead of the slot's next object.
GameObject* World::get(ObjectId id) const {
    if (!id.valid() || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

GameObject* World::find(std::string_view name) const {
    // Pushed in reverse so the first root is popped first; children are pushed the same way. With
    // roots A (children B, C) and D, the visit order is A, B, C, D.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping the object skips its whole subtree, as its children are never pushed.
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        if (o->name_ == name) return o;
        stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
    }
    return nullptr;
}

void World::registerTemplate(std::string name, Template factory) {
    templates_[std::move(name)] = std::move(factory);
}

GameObject* World::instantiate(const std::string& name, GameObject* parent, std::optional<Vec3> position,
                               std::optional<Vec3> eulerAngles) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        log::error("no template named \"" + name + "\"");
        return nullptr;
    }
    // Opened before the factory runs and closed on return, so awake already sees the position and
    // rotation set below. Inside a scene build the hooks wait longer, for the outer scope.
    BuildScope scope(*this);
    GameObject& root = createObject(name, parent);
    it->second(root);
    if (position) root.setPosition(*position);
    if (eulerAngles) root.setEulerAngles(*eulerAngles);
    return &root;
}

World::BuildScope::~BuildScope() {
    // Nested scopes only count down. A template instantiated by a scene builder goes from depth 2
    // to 1 and leaves its components queued for the scene.
    if (--world_->buildDepth_ > 0) return;
    // Take the queue: an awake that instantiates opens and closes a scope of its own, which must wake
    // only its own components, not run onEnable of the one whose awake is still running.
    const std::vector<Component*> queue = std::exchange(world_->awakeQueue_, {});
    // State is checked at each turn because an earlier awake may have destroyed or switched off a
    // later component. One skipped for being inactive is woken by objectActivated later.
    for (Component* c : queue)
        if (!c->destroyed_ && c->object_->activeInHierarchy_ && !c->object_->destroyed_)
            world_->activateComponent(*c);
}

// ---------------------------------------------------------------- component life

void World::registerComponent(Component& component) {
    // The stored index lets tearDown clear the component's entry without a search.
    component.slot_ = components_.size();
    components_.push_back(&component);
}

void World::activateComponent(Component& c) {
    if (buildDepth_ > 0) {
        awakeQueue_.push_back(&c);
        return;
    }
    // Awake runs once, even for a disabled component. The flag is set first so that a hook leading
    // back here cannot run it twice.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Checked after awake, which may have disabled the component or its object. live_ pairs each
    // onEnable with one onDisable.
    if (c.enabled_ && !c.live_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
        c.live_ = true;
        c.onEnable();
    }
}

void World::deactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.onDisable();
}

void World::objectActivated(GameObject& o) {
    o.activeInHierarchy_ = true;
    // Indexed with the size read each time, because an awake may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) return;  // a hook switched it off again
        activateComponent(*o.components_[i]);
    }
    // A copy, since hooks may change the child list. A child switched off by itself stays off
    // along with its subtree.
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children)
        if (child->activeSelf_ && !child->activeInHierarchy_ && o.activeInHierarchy_) objectActivated(*child);
}

// Stops routines but leaves invokes alone, so a pending invoke still fires while its object is
// inactive.
void World::objectDeactivated(GameObject& o) {
    o.activeInHierarchy_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        deactivateComponent(c);
        stopRoutinesOf(c);
    }
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children)
        if (child->activeInHierarchy_) objectDeactivated(*child);
}

// The object stays in memory until flushDestroyed, but the flag already keeps it out of find,
// start, update and routine passes. Children are queued too; by their turn destroyNow on the
// parent has usually removed them, and their ids then resolve to null.
void World::markDestroyed(GameObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    destroyQueue_.push_back(o.id_);
    for (GameObject* child : o.children_) markDestroyed(*child);
}

// Children go before their parent's components, so a parent's onDestroy runs after those of its
// children.
void World::destroyNow(GameObject& o) {
    o.destroyed_ = true;
    const std::vector<GameObject*> children = o.children_;
    for (GameObject* child : children) destroyNow(*child);
    for (auto& owned : o.components_) tearDown(*owned);
    o.activeInHierarchy_ = false;
    o.detachFromParent();
    // Looked up only after the hooks ran, because one that creates an object may reallocate
    // slots_.
    Slot& slot = slots_[o.id_.index];
    ++slot.generation;
    // When the counter wraps past 4294967295 it continues at 1, so generation 0 is never issued.
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(o.id_.index);
    --liveObjects_;
    slot.object.reset();
}

void World::markDestroyed(Component& c) {
    componentDestroyQueue_.emplace_back(c.object_->id(), &c);
}

void World::tearDown(Component& c) {
    deactivateComponent(c);
    stopRoutinesOf(c);
    cancelInvoke(c, nullptr);
    // A component that never woke gets no onDestroy.
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.onDestroy();
    }
    c.destroyed_ = true;
    // Nulled rather than erased, so the indices used by the loops in step and by the other
    // components' slot_ stay valid.
    components_[c.slot_] = nullptr;
}

void World::removeComponent(GameObject& o, Component& c) {
    const auto held = [&] {
        return std::find_if(o.components_.begin(), o.components_.end(),
                            [&](const auto& owned) { return owned.get() == &c; });
    };
    // Nothing happens if the object no longer holds the component, as when it was queued twice.
    if (held() == o.components_.end()) return;
    tearDown(c);
    // Looked up again: its onDestroy may have added components to the object.
    o.components_.erase(held());
}

void World::flushDestroyed() {
    // Components first: one whose object goes too is removed with the object.
    for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
        // Copied out because hooks may append to the queue and move its storage. Whatever they
        // append is handled in this same flush.
        const auto [id, component] = componentDestroyQueue_[i];
        if (GameObject* o = get(id); o && !o->destroyed_) removeComponent(*o, *component);
    }
    componentDestroyQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = get(destroyQueue_[i])) destroyNow(*o);
    destroyQueue_.clear();

    // Compact the update list once a quarter of it is holes.
    const auto holes = static_cast<std::size_t>(std::count(components_.begin(), components_.end(), nullptr));
    // With 300 entries, 70 holes stay (280 is not above 300) while 80 are compacted (320 is). The
    // minimum of 65 holes keeps short lists from being rebuilt often.
    if (holes > 64 && holes * 4 > components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    }
}

void World::destroyAllExceptPersistent() {
    // A copy, because destroying a root changes roots_.
    const std::vector<GameObject*> roots = roots_;
    for (GameObject* root : roots)
        if (!root->persistent_) destroyNow(*root);
}

// ---------------------------------------------------------------- frame loop

void World::step(double realDeltaSeconds) {
    time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    time_.deltaTime = static_cast<float>(realDeltaSeconds * time_.timeScale);
    // Accumulated from the double argument, not from the float deltaTime, so float rounding does
    // not build up in the clock.
    time_.time += realDeltaSeconds * time_.timeScale;
    time_.realTime += realDeltaSeconds;
    // Raised before the routines run, which is what makes last frame's waits eligible.
    ++time_.frameCount;

    input_.sample();
    if (input_.screenResized())
        system<Notices>().publish(ScreenResized{input_.screenWidth(), input_.screenHeight()});
    scenes_.advance();

    // Fixed for both loops, so a component created by a start or update waits for the next frame.
    // Entries can turn null meanwhile but do not move, since compaction happens only in
    // flushDestroyed.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && c->isActiveAndEnabled() && !c->object_->destroyed_) {
            c->started_ = true;
            c->start();
        }
    }
    // A separate pass, so every start due this frame has run before the first update.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled() && !c->object_->destroyed_) c->update();
    }

    runRoutines(false);
    runInvokes();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->advance(*this);
    if (renderer_) renderer_->draw(*this);
    runRoutines(true);

    // Queued objects are removed before a scene is built, so the new scene does not find them
    // among the roots.
    flushDestroyed();
    scenes_.finishFrame();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.destroyed_ || owner.object_->destroyed_ || !owner.object_->activeInHierarchy_) {
        log::warn("routine not started: \"" + owner.object_->name_ + "\" is inactive");
        return {};
    }
    auto entry = std::make_unique<detail::RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->root = routine.release();
    entry->leaf = entry->root;
    entry->wait.frame = time_.frameCount;
    detail::RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    routineById_[e.id] = &e;
    ++owner.routines_;
    const RoutineHandle handle{e.id};
    // Runs the routine straight away up to its first wait. If it finishes there, the returned
    // handle already counts as not running.
    resume(e);
    return handle;
}

void World::finish(detail::RoutineEntry& e) {
    if (!e.root) return;
    e.dead = true;
    // Emptied before the frame is destroyed, so a destructor that leads back here returns at the
    // first check. The entry itself stays in routines_ until sweepRoutines.
    auto root = std::exchange(e.root, {});
    --e.owner->routines_;
    routineById_.erase(e.id);
    root.destroy();  // destroys any sub-routine frames it holds too
}

void World::resume(detail::RoutineEntry& e) {
    // Saved and restored because a running routine may start another, which nests a second resume
    // inside this one.
    World* prevWorld = tResumingWorld;
    detail::RoutineEntry* prev = tResuming;
    tResumingWorld = this;
    tResuming = &e;
    e.running = true;
    e.leaf.resume();
    e.running = false;
    tResuming = prev;
    tResumingWorld = prevWorld;

    if (e.root.done()) {
        // The error lives in the coroutine frame, so it is copied out before finish destroys that
        // frame, then thrown on to whoever resumed the routine.
        std::exception_ptr error = e.root.promise().error;
        finish(e);
        if (error) std::rethrow_exception(error);
    } else if (e.dead) {
        finish(e);  // stopped while it was running
    }
}

void World::stopRoutine(RoutineHandle handle) {
    auto it = routineById_.find(handle.id);
    if (it == routineById_.end()) return;
    detail::RoutineEntry& e = *it->second;
    e.dead = true;
    // A routine stopping itself runs on to its next wait; it already counts as stopped.
    routineById_.erase(it);
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // left for resume to finish.
    if (!e.running) finish(e);
}

void World::stopRoutinesOf(const Component& owner) {
    if (owner.routines_ == 0) return;
    // Collect first: destroying a routine's frame runs destructors that may start new routines.
    std::vector<std::uint64_t> ids;
    for (const auto& e : routines_)
        if (e->owner == &owner && !e->dead) ids.push_back(e->id);
    // An id that has ended in the meantime is no longer in the map, and stopRoutine ignores it.
    for (std::uint64_t id : ids) stopRoutine({id});
}

bool World::routineRunning(RoutineHandle handle) const {
    return routineById_.count(handle.id) != 0;
}

std::size_t World::routineCount() const {
    return routineById_.size();
}

bool World::waitOver(const Wait& w) const {
    if (time_.frameCount <= w.frame) return false;
    switch (w.kind) {
        case Wait::Kind::NextFrame:
            return true;
        // These waits are ended by the end-of-frame pass of runRoutines instead.
        case Wait::Kind::EndOfFrame:
            return false;
        case Wait::Kind::GameSeconds:
            return time_.time + kClockSlack >= w.until;
        case Wait::Kind::RealSeconds:
            return time_.realTime + kClockSlack >= w.until;
        case Wait::Kind::Until:
            // A missing condition counts as met. Otherwise it is called once per frame until it
            // returns true.
            return !w.condition || w.condition();
    }
    return false;
}

void World::runRoutines(bool endOfFrame) {
    // Routines started during the pass lie beyond this count; they have already run to their first
    // wait.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineEntry& e = *routines_[i];
        // dead must be tested first: an ended entry can outlive its owner until the sweep, and its
        // owner pointer must not be followed.
        if (e.dead || e.running || e.owner->object_->destroyed_) continue;
        // An end-of-frame wait begun earlier in this frame ends in this frame. One begun during
        // the end-of-frame pass ends in the next, as each entry is visited once.
        const bool due = endOfFrame
                             ? e.wait.kind == Wait::Kind::EndOfFrame && time_.frameCount >= e.wait.frame
                             : e.wait.kind != Wait::Kind::EndOfFrame && waitOver(e.wait);
        if (due) resume(e);
    }
    sweepRoutines();
}

void World::sweepRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const auto& e) { return e->dead && !e->running && !e->root; }),
                    routines_.end());
}

void World::invoke(Component& owner, std::string name, double delay, std::function<void()> operation) {
    // Due on the scaled clock. A delay of 0 set in an update runs later that frame; one set by a
    // running invoke waits for the next.
    invokes_.push_back({&owner, std::move(name), time_.time + delay, std::move(operation)});
}

// A null name cancels all of the owner's invokes. Entries are only disowned, so runInvokes can be
// cancelled into while it loops; it erases them at its end.
void World::cancelInvoke(const Component& owner, const std::string* name) {
    for (Invoke& inv : invokes_)
        if (inv.owner == &owner && (!name || inv.name == *name)) inv.owner = nullptr;
}

bool World::isInvoking(const Component& owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invoke& inv) { return inv.owner == &owner && inv.name == name; });
}

void World::runInvokes() {
    const std::size_t count = invokes_.size();
    // Due invokes run in the order they were added, not by due time.
    for (std::size_t i = 0; i < count; ++i) {
        if (!invokes_[i].owner || time_.time + kClockSlack < invokes_[i].due) continue;
        // Released before the call, so isInvoking is false inside the operation and a cancel there
        // does not affect the call under way.
        invokes_[i].owner = nullptr;
        auto operation = std::move(invokes_[i].operation);  // the vector may grow while it runs
        operation();
    }
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& inv) { return !inv.owner; }),
        invokes_.end());
}

}  // namespace dd
