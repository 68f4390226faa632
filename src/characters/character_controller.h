#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/static_var.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"
#include "platform/core/routine.h"

namespace dd {

class AnimationClip;
class Animator;
class ObjectPhysic;
class SpriteRenderer;

// An animation event of a catalogued clip.
struct AnimationClipEvent {
    std::string functionName;
    float time = 0;  // seconds into the clip
};

// One clip of the figure's animator, as the shot timing reads it.
struct AnimationClipDuration {
    std::string name;
    float length = -1;  // seconds; -1 for "no such clip"
    std::vector<AnimationClipEvent> events;
    std::shared_ptr<AnimationClip> clip;
};

// One duellist: a jointed archer driven by its animator while alive and by physics once it falls.
// It holds the strength (HP) and the outfit, catalogues the animator's clips so the duel can time
// the arrow's release, plays animations with an optional follow-up and turns into a ragdoll on die.
//
// Layout (the figure template): child 0 of this object is the figure, mirrored for a character right
// of the origin; its child 0 is the animated root with the Animator and ScriptEvent; the body parts
// (ObjectPhysic) hang below it.
class CharacterController : public Component {
public:
    // Fallen parts move to this collision layer; it does not collide with itself, so a ragdoll's
    // overlapping limbs do not push each other apart.
    static constexpr int kFallenLayer = 14;
    static constexpr float kFallenGravityScale = 0.5f;
    static constexpr float kFollowUpSlack = 0.04f;  // seconds after a clip's end before its follow-up
    static constexpr Vec2 kDeveloperDieForce{-1200, 1200};

    bool isEnemy = false;
    // Every body part under the root, inactive ones included, in hierarchy order.
    std::vector<ObjectPhysic*> listObjectPhysic;
    // Every active sprite renderer under the root, in hierarchy order; the outfit dresses these.
    std::vector<SpriteRenderer*> listSpriteRenderer;
    GameObject* parentRigidbody2D = nullptr;  // the animated root; found on first use when unset
    Animator* anim = nullptr;                 // its animator; found on first use when unset
    bool isDie = false;
    std::vector<AnimationClipDuration> animationClipDurationList;
    std::string animCurrentStatus;
    int HP = 0;
    RoutineHandle delaySetAnimRoutine;
    std::string skinId;

    // Called by the board builder right after creating the character.
    void initStart();
    // Lists the parts and sprite renderers and catalogues the animator's clips.
    void loadListObjectPhysic();

    // Cancels the pending animation request and starts a new one: after the end of this frame and
    // `delay` seconds, plays `nameAnimation` from its start (its clip switched to loop or once by
    // `loop`), then, when `isNextAnim`, `nextAnimation` once the first clip's length has passed.
    void setAnim(Animator* animator, std::string nameAnimation, bool loop, float delay = 0,
                 bool isNextAnim = false, std::string nextAnimation = {}, bool loopNextAnimation = false);
    Routine delaySetAnim(Animator* animator, std::string nameAnimation, bool loop, float delay,
                         bool isNextAnim, std::string nextAnimation, bool loopNextAnimation);

    // First catalogue entry so named; ("", -1, no events, no clip) when there is none.
    AnimationClipDuration getClipByName(std::string_view animationKey) const;
    // Seconds; -1 when there is no such clip.
    float getDurationClipByName(std::string_view animationKey) const;
    // Time of the first event so named in the entries named `animationKey`, in order; -1 when none.
    float getDurationEventClipByName(std::string_view animationKey, std::string_view eventAnimationKey) const;
    float getDurationEventClipByName(StaticVar::animationKey animationKey,
                                     StaticVar::eventAnimationKey eventAnimationKey) const {
        return getDurationEventClipByName(StaticVar::name(animationKey), StaticVar::name(eventAnimationKey));
    }
    // The first body part so named; nullptr when there is none.
    GameObject* getBoneByName(std::string_view nameBone);

    // Faces a figure: child 0 of `t` looks right (+x) left of the origin and is mirrored from x = 0 on
    // (a half turn about y), so the character on the right looks left.
    static void loadLocalScale(GameObject* t);

    // Dresses the figure in the outfit `skinId` (enemy folders when isEnemy); a sprite the outfit
    // lacks keeps the one the renderer has.
    void setCharacterSkin();

    // The fall, once: the "Die" request, the animator off, every part on the fallen layer with
    // gravity and its hinge, then `force` on the first part named `nameBone`.
    void die(Vec2 force, std::string_view nameBone);

    // A body part destroyed on its own (fallen into the kill zone) leaves the lists.
    void forgetPart(ObjectPhysic& part);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void findRoot();
    static void adjustWrapMode(const AnimationClipDuration& entry, bool loop);
    void playState(Animator* animator, const std::string& name);
    // Drops list entries whose objects are gone: parts fall into the kill zone and are destroyed.
    void dropGone();
    void releaseParts();

    // The objects of listObjectPhysic and listSpriteRenderer, entry by entry, to notice destroyed ones
    // without touching freed components.
    std::vector<ObjectId> partObjects_;
    std::vector<ObjectId> rendererObjects_;
};

}  // namespace dd
