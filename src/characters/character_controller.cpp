/*
 * Runs a jointed figure through two phases: while alive its parts follow the animator, and after
 * die they are physics bodies. initStart gathers parts, renderers and clips into lists that the
 * later calls read, so it has to come before animations are timed, outfits changed or the figure
 * dropped. Parts can be destroyed one at a time, so each list of raw pointers has a parallel list
 * of object ids, and dropGone compares the two before the pointers are used. Animation requests
 * run as one routine at a time, each new one replacing the last.
 */
#include "characters/character_controller.h"

#include <algorithm>

#include "characters/object_physic.h"
#include "config/developer_options.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_hinge_joint.h"
#include "platform/ui/ui.h"

namespace dd {

void CharacterController::awake() {
    // Before the parts' colliders take their shapes, which bake the mirroring in.
    loadLocalScale(&gameObject());
    // The rule belongs to the physics world, not to this figure; each figure sets it again with
    // the same result.
    world().system<PhysicsWorld>().setLayerCollision(kFallenLayer, kFallenLayer, false);
}

void CharacterController::update() {
    // Developer shortcut, like the match's others only with --dev: drop every figure.
    if (world().system<DeveloperOptions>().enabled && world().input().keyReleased(Key::D))
        die(kDeveloperDieForce, "Body");
}

void CharacterController::onDestroy() {
    releaseParts();
}

// Clears the back pointers so that a part outliving this controller, or dropped from its list,
// does not keep a dangling one. Destroyed parts are removed first because their memory must not be
// read, and a part that now names another controller is left alone.
void CharacterController::releaseParts() {
    dropGone();
    for (ObjectPhysic* part : listObjectPhysic)
        if (part && part->characterController == this) part->characterController = nullptr;
}

void CharacterController::initStart() {
    isDie = false;
    loadListObjectPhysic();
}

// Fills in only what is unset, so a root or animator assigned beforehand wins. If the expected
// children are missing both stay null, and the lists come out empty.
void CharacterController::findRoot() {
    GameObject* root = gameObject().child(0) ? gameObject().child(0)->child(0) : nullptr;
    if (!anim && root) anim = root->getComponent<Animator>();
    if (!parentRigidbody2D) parentRigidbody2D = root;
}

void CharacterController::loadListObjectPhysic() {
    findRoot();

    // Has to run before the clear: the old list is the only record of which parts point back here.
    releaseParts();
    listObjectPhysic.clear();
    listSpriteRenderer.clear();
    partObjects_.clear();
    rendererObjects_.clear();
    if (parentRigidbody2D) {
        parentRigidbody2D->getComponentsInChildren(listObjectPhysic, true);
        for (ObjectPhysic* part : listObjectPhysic) {
            part->characterController = this;
            // Entry i here must stay the object of entry i in listObjectPhysic; keepLiving depends
            // on that pairing, as it does for the renderers below.
            partObjects_.push_back(part->gameObject().id());
        }
        parentRigidbody2D->getComponentsInChildren(listSpriteRenderer, false);
        for (SpriteRenderer* renderer : listSpriteRenderer)
            rendererObjects_.push_back(renderer->gameObject().id());
    }

    animationClipDurationList.clear();
    // With no animator the catalogue stays empty and the duration lookups answer -1.
    if (!anim) return;
    for (const std::shared_ptr<AnimationClip>& clip : anim->clips()) {
        AnimationClipDuration entry{clip->name(), clip->length(), {}, clip};
        for (const AnimationEvent& e : clip->events()) entry.events.push_back({e.functionName, e.time});
        animationClipDurationList.push_back(std::move(entry));
    }
}

AnimationClipDuration CharacterController::getClipByName(std::string_view animationKey) const {
    for (const AnimationClipDuration& entry : animationClipDurationList)
        if (entry.name == animationKey) return entry;
    return {};
}

float CharacterController::getDurationClipByName(std::string_view animationKey) const {
    return getClipByName(animationKey).length;
}

float CharacterController::getDurationEventClipByName(std::string_view animationKey,
                                                      std::string_view eventAnimationKey) const {
    for (const AnimationClipDuration& entry : animationClipDurationList) {
        // A clip that lacks the event does not end the search, so a later entry of the same name
        // can still supply it. An event at the very start gives 0, so only a negative result means
        // none was found.
        if (entry.name != animationKey) continue;
        for (const AnimationClipEvent& e : entry.events)
            if (e.functionName == eventAnimationKey) return e.time;
    }
    return -1;
}

GameObject* CharacterController::getBoneByName(std::string_view nameBone) {
    // Needed before the names are read, since a part may have been destroyed since the last call;
    // this is why the lookup is not const.
    dropGone();
    for (ObjectPhysic* part : listObjectPhysic)
        if (part && part->gameObject().name() == nameBone) return &part->gameObject();
    return nullptr;
}

void CharacterController::setAnim(Animator* animator, std::string nameAnimation, bool loop, float delay,
                                  bool isNextAnim, std::string nextAnimation, bool loopNextAnimation) {
    // Stopping the old routine also cancels its follow-up, which would otherwise cut into the new
    // animation.
    if (delaySetAnimRoutine.valid()) stopRoutine(delaySetAnimRoutine);
    delaySetAnimRoutine = {};
    delaySetAnimRoutine = startRoutine(delaySetAnim(animator, std::move(nameAnimation), loop, delay,
                                                    isNextAnim, std::move(nextAnimation), loopNextAnimation));
}

Routine CharacterController::delaySetAnim(Animator* animator, std::string nameAnimation, bool loop,
                                          float delay, bool isNextAnim, std::string nextAnimation,
                                          bool loopNextAnimation) {
    co_await endOfFrame();
    co_await seconds(delay);
    // Looked up after the wait, so a catalogue rebuilt in the meantime is the one used. The copy
    // shares ownership of the clip across the next wait.
    const AnimationClipDuration first = getClipByName(nameAnimation);
    adjustWrapMode(first, loop);
    playState(animator, nameAnimation);
    if (!isNextAnim) co_return;

    // A missing clip has length -1: the follow-up then starts on the next frame.
    co_await seconds(first.length + kFollowUpSlack);
    adjustWrapMode(getClipByName(nextAnimation), loopNextAnimation);
    playState(animator, nextAnimation);
}

// The clip is shared by every figure of the controller, so the change holds for all of them.
void CharacterController::adjustWrapMode(const AnimationClipDuration& entry, bool loop) {
    // Only once and loop are exchanged; a clip in another wrap mode keeps it.
    if (!entry.clip) return;
    if (entry.clip->wrapMode() == WrapMode::once && loop)
        entry.clip->setWrapMode(WrapMode::loop);
    else if (entry.clip->wrapMode() == WrapMode::loop && !loop)
        entry.clip->setWrapMode(WrapMode::once);
}

void CharacterController::playState(Animator* animator, const std::string& name) {
    if (animator) animator->play(name);
    // Recorded even when there is no animator to play it.
    animCurrentStatus = name;
}

// Mirrored by a half turn about y rather than by a negative x scale: world rotations then stay exact
// for every part below, so the parts draw at their true angles and an arrow made a child of the head
// keeps its look.
void CharacterController::loadLocalScale(GameObject* t) {
    if (!t) return;
    GameObject* figure = t->child(0);
    if (!figure) return;
    // Resetting the scale keeps an earlier negative x from combining with the half turn and
    // mirroring the figure twice.
    figure->setLocalScale({1, 1, 1});
    figure->setLocalEulerAngles(t->position().x < 0 ? Vec3{0, 0, 0} : Vec3{0, 180, 0});
}

void CharacterController::setCharacterSkin() {
    dropGone();
    StaticVar::changeSkin(listSpriteRenderer, skinId, isEnemy);
}

void CharacterController::die(Vec2 force, std::string_view nameBone) {
    if (isDie) return;
    // Set before anything else, so a second hit neither restarts the fall nor adds another force
    // until initStart clears it.
    isDie = true;
    dropGone();

    if (anim) {
        setAnim(anim, std::string(StaticVar::name(StaticVar::animationKey::Die)), false);
        // From here on the bodies carry the pose.
        anim->setEnabled(false);
    }

    PhysicsWorld& physics = world().system<PhysicsWorld>();
    // A separate pass, so that every part is on the fallen layer before the first body turns
    // dynamic and no loose limb meets one still on its old layer.
    for (ObjectPhysic* part : listObjectPhysic)
        if (part) physics.setLayer(part->gameObject(), kFallenLayer);
    for (ObjectPhysic* part : listObjectPhysic) {
        if (!part) continue;
        if (part->body) {
            // Alive, a part is kinematic and follows the animator; falling, physics moves it.
            part->body->setBodyType(BodyType::dynamic);
            part->body->setGravityScale(kFallenGravityScale);
        }
        if (part->hingeJoint2d) part->hingeJoint2d->setEnabled(true);
    }

    // The push comes last because a kinematic body does not respond to forces. If no part has this
    // name, the figure still falls, just without a push.
    GameObject* bone = getBoneByName(nameBone);
    ObjectPhysic* part = bone ? bone->getComponent<ObjectPhysic>() : nullptr;
    if (part && part->body) part->body->addForce(force);
}

void CharacterController::forgetPart(ObjectPhysic& part) {
    // The part's object may still be found at this point, so its id is blanked to make dropGone
    // discard the entry.
    for (std::size_t i = 0; i < listObjectPhysic.size() && i < partObjects_.size(); ++i)
        if (listObjectPhysic[i] == &part) partObjects_[i] = {};
    dropGone();
}

namespace {
// Keeps the entries whose objects still live; a list edited from outside (its size no longer that
// of its objects) is left as it is.
template <class T>
void keepLiving(const World& world, std::vector<T*>& list, std::vector<ObjectId>& objects) {
    if (objects.size() != list.size()) return;
    // Compacts both lists in place and keeps their order: for A, gone, C the third entry moves to
    // index 1 and both lists shrink to 2. Since kept never passes i, no entry is overwritten
    // before it is read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const GameObject* o = world.get(objects[i]);
        // An object marked as destroyed can still be found by its id, so the mark is checked as
        // well.
        if (!o || o->destroyed()) continue;
        list[kept] = list[i];
        objects[kept] = objects[i];
        ++kept;
    }
    list.resize(kept);
    objects.resize(kept);
}
}  // namespace

void CharacterController::dropGone() {
    keepLiving(world(), listObjectPhysic, partObjects_);
    keepLiving(world(), listSpriteRenderer, rendererObjects_);
}

}  // namespace dd
