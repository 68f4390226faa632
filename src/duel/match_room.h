#pragma once

#include <utility>
#include <vector>

#include "duel/effect_pools.h"
#include "duel/match_views.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace dd {

// What the match controller's collaborators share: the component their timed routines run on (each
// collaborator is a member of that component, so a routine never outlives the object it runs in),
// the screens the scene filled and the effect pools, whose objects the scene sets after creation.
class MatchRoom {
public:
    MatchRoom(Component& owner, MatchViews& views, GameObject* const& textEffectPool,
              GameObject* const& effectPool)
        : owner_(owner), views_(views), textEffectPool_(textEffectPool), effectPool_(effectPool) {}

    World& world() const { return owner_.world(); }
    MatchViews& views() const { return views_; }
    RoutineHandle start(Routine routine) const { return owner_.startRoutine(std::move(routine)); }
    void stop(RoutineHandle handle) const { owner_.stopRoutine(handle); }
    bool running(RoutineHandle handle) const { return owner_.routineRunning(handle); }
    // The scene object behind an id, unless it was destroyed meanwhile.
    GameObject* live(ObjectId id) const {
        GameObject* o = world().get(id);
        return o && !o->destroyed() ? o : nullptr;
    }
    static ObjectId idOf(const GameObject* o) { return o ? o->id() : ObjectId{}; }
    // Children collected first: destroying while walking the live list would skip some.
    static void destroyChildren(GameObject* parent) {
        if (!parent) return;
        std::vector<GameObject*> doomed(parent->children().begin(), parent->children().end());
        for (GameObject* child : doomed) child->destroy();
    }
    EffectPools effects() const { return {textEffectPool_, effectPool_}; }
    GameObject* textEffectPool() const { return textEffectPool_; }

private:
    Component& owner_;
    MatchViews& views_;
    GameObject* const& textEffectPool_;
    GameObject* const& effectPool_;
};

}  // namespace dd
