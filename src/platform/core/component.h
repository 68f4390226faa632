#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace dd {

class World;

// Base of every scene component. The world drives the life cycle through non-virtual entry points and
// calls the protected hooks below; a subclass never has to call its base.
//
// Order: awake (once, when the object is first active), onEnable (every time it becomes enabled and
// active), start (once, before its first update), update (every frame while enabled and active),
// onDisable, onDestroy (once, at the end of the frame the object was destroyed in).
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    World& world() const { return object_->world(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && awoken_ && object_->activeInHierarchy(); }

    // Removes this component from its object at the end of the frame, the object staying. It is
    // disabled at once and cannot be enabled again; its onDestroy runs when it goes.
    void destroy();

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Starts a routine and runs it at once up to its first wait. The routine stops when its object is
    // destroyed or made inactive; disabling only the component does not stop it.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool routineRunning(RoutineHandle handle) const;

    // Calls `operation` after `delay` seconds of game time, under a name that cancelInvoke and
    // isInvoking refer to. Runs even while the object is inactive; ends with the object.
    void invoke(std::string name, double delay, std::function<void()> operation);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Notices;
    friend class World;
    GameObject* object_ = nullptr;
    // Expires with the component, so what it subscribed to never calls a removed one.
    std::shared_ptr<const bool> lifeline_ = std::make_shared<const bool>(true);
    bool enabled_ = true;
    bool removing_ = false;  // destroy() was called
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool live_ = false;     // enabled hooks have run (onEnable without a matching onDisable yet)
    int routines_ = 0;      // live routines this component owns
    std::size_t slot_ = 0;  // index in the world's update list
};

// Holds a service's static `instance`. A second live service is refused; the caller then follows its
// own rule (usually destroying its object).
template <class T>
bool claimInstance(T*& slot, T* self) {
    if (slot && slot != self) return false;
    slot = self;
    return true;
}
template <class T>
void releaseInstance(T*& slot, T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace dd
