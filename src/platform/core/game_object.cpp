/*
 * Implements a scene node's active state, tree links, transform and component attachment. Only
 * local position, Euler angles and scale are stored; world values are computed on demand by
 * recursing through the parents, so moving a parent needs no update of its children. The hierarchy
 * methods work on the parent's child list or, without a parent, on the world's root list. Changes
 * of effective activity are handed to the world.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace dd {

GameObject::GameObject(World& world, ObjectId id, std::string name)
    : world_(world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent, setActive(true) records only the object's own flag:
    // activeInHierarchy_ stays false and the world is not told.
    const bool inHierarchy = active && (!parent_ || parent_->activeInHierarchy_);
    if (inHierarchy == activeInHierarchy_) return;
    if (inHierarchy)
        world_.objectActivated(*this);
    else
        world_.objectDeactivated(*this);
}

void GameObject::destroy() {
    world_.markDestroyed(*this);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The object is already out of the list here, so size() is the last valid slot: among three
    // siblings, index 5 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Goes down one level per name, so "a/b" picks child a, then its child b. Each level takes the
// first match not marked destroyed and does not back up to try a same-named sibling. An empty path
// yields nullptr, as the walk never leaves this object.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (!c->destroyed_ && c->name_ == name) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void GameObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    // Refuses the object itself or one of its descendants as parent, since that would close a loop
    // the recursive transform methods could never leave.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    // World values depend on the parent chain, so they must be read before the links change.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    detachFromParent();
    parent_ = parent;
    (parent ? parent->children_ : world_.roots_).push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent scale of 4 gives local 0.5; a zero parent scale has no
        // inverse, so 0 is stored.
        const auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    const bool inHierarchy = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (inHierarchy != activeInHierarchy_) {
        if (inHierarchy)
            world_.objectActivated(*this);
        else
            world_.objectDeactivated(*this);
    }
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void GameObject::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat GameObject::rotation() const {
    const Quat local = Quat::fromEuler(localEuler_);
    return parent_ ? parent_->rotation() * local : local;
}

void GameObject::setRotation(Quat world) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localEuler_ = (parent_ ? parent_->rotation().inverse() * world : world).toEuler();
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Level by level, scale then rotation then position: an ancestor's non-uniform scale stretches along
// its own axes, which one combined rotation and scale cannot express.
Vec3 GameObject::transformPoint(Vec3 local) const {
    const Vec3 inParent =
        localPosition_ + Quat::fromEuler(localEuler_).rotate(Vec3::scale(localScale_, local));
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint() in reverse: ancestors first, then this object's position, rotation
    // and scale.
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 rel = Quat::fromEuler(localEuler_).inverse().rotate(inParent - localPosition_);
    const auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(rel.x, localScale_.x), div(rel.y, localScale_.y), div(rel.z, localScale_.z)};
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    world_.registerComponent(c);
    // On an inactive or destroyed object the component is only registered, not activated.
    if (activeInHierarchy_ && !destroyed_) world_.activateComponent(c);
}

}  // namespace dd
