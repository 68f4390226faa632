#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"
#include "platform/core/object_id.h"
#include "platform/tween/ease.h"

namespace dd {

class CanvasGroup;
class GameObject;
class Image;
class RawImage;
class SpriteRenderer;
class Text;
class World;

// Loop kinds by the numbers the scenes store.
enum class LoopType { none = 0, loop = 1, pingPong = 2 };
std::optional<LoopType> loopTypeFromStored(int stored);

// Timing and callbacks of one tween. Written with designated initializers, in this order:
//     tween::scale(panel, {1, 1, 1}, 0.5f, {.ease = EaseType::easeOutBack, .onComplete = done});
//
// Timeline: the delay passes once; then the tween starts (it reads its start value from the object
// at that moment and raises onStart), and runs for `duration`. With a loop kind it runs `loops`
// times (0 = forever): loop restarts from the start value, ping-pong alternates direction (so 2 runs
// are there and back). onComplete follows the last run; an endless loop never completes.
// A duration of zero or less completes in the frame it starts, at the end value of one run.
struct TweenOptions {
    float delay = 0;
    EaseType ease = EaseType::linear;
    LoopType loop = LoopType::none;
    int loops = 0;
    bool realTime = false;  // unscaled time: runs while the time scale is 0
    std::function<void()> onStart;
    // Every frame the tween runs, after the value was applied: the current value for value, fade and
    // fill tweens, the eased progress (0..1, may overshoot) for the others.
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
};

// Identifies a started tween; stays safe to use after it ended.
struct TweenHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

// Advances every tween of a world once per frame: world.system<TweenSystem>().
//
// A tween belongs to its target object. It ends silently (no callbacks) when the object is destroyed
// or becomes inactive, as routines do. A tween started from an update or a routine first runs in that
// frame's advance, with no time passed yet; one started from a tween callback joins at the next
// advance. Either way its clock starts when it was started. Several tweens of one property on one
// object all run; the one started last writes last.
class TweenSystem : public FrameSystem {
public:
    enum class Kind {
        move,           // world position
        moveLocal,      // local position
        scale,          // local scale
        rotate,         // world Euler angles, each axis the short way round
        rotateLocal,    // local Euler angles, as numbers (720 turns twice)
        fade,           // alpha of the object's sprite renderer, images, raw images, texts, canvas groups
        fill,           // fill amount of the object's image
        value,          // a float reported through onUpdate
        shakePosition,  // random offsets of the local position within +-amount, dying down
        shakeRotation,  // the same on the local Euler angles (degrees)
        shakeScale,     // the same on the local scale
        path,           // world position along a registered path
    };

    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // Starts a tween on `target`. `to` is the end value (x alone for fade and fill), the amount for
    // shakes; `from` is used by value tweens only. Returns an invalid handle for an unknown path.
    // A shake adds an offset and takes it back at the end. When something else sets the property
    // meanwhile, the shake swings around the new value and leaves that value in place.
    TweenHandle start(GameObject& target, Kind kind, Vec3 to, float duration, TweenOptions options,
                      float from = 0, const std::string& pathName = {});

    // Paths are lists of world points; a path tween starts on the first and passes through each
    // point in turn on a smooth curve (Catmull-Rom). Progress is shared out by the distance between
    // points, so a linear ease reaches each point at its share of the path's length.
    // Registering a name again replaces the path for tweens started later; an empty list is refused.
    void registerPath(const std::string& name, std::vector<Vec3> points);
    bool hasPath(const std::string& name) const { return paths_.count(name) != 0; }

    // Stopping raises no callbacks. With jumpToEnd the value is set to where the tween would end
    // (the end of the current run for an endless loop) and value tweens report it through onUpdate.
    // A stopped shake always takes its offset back.
    void stop(TweenHandle handle, bool jumpToEnd = false);
    void stopAll(const GameObject& target, bool jumpToEnd = false);
    bool running(TweenHandle handle) const;
    // Tweens on the object that have not ended, started ones and those still in their delay.
    int count(const GameObject& target) const;
    std::vector<TweenHandle> tweensOf(const GameObject& target) const;
    int activeCount() const;

    void advance(World& world) override;

private:
    struct Path {
        std::vector<Vec3> points;
        std::vector<float> distance;  // along the polyline up to each point
    };
    struct Tween {
        std::uint64_t id = 0;
        ObjectId target;
        Kind kind = Kind::value;
        TweenOptions options;
        float duration = 0;
        double startClock = 0;  // clock reading when started
        bool started = false;
        bool dead = false;
        Vec3 from, to;  // values of the property at the two ends (vectors or x alone)
        Vec3 base;      // a shake's value without its offset
        Vec3 written;   // what a shake last wrote, to tell whether someone else set the value
        bool wrote = false;
        std::shared_ptr<const Path> path;
        SpriteRenderer* sprite = nullptr;
        Image* image = nullptr;
        RawImage* rawImage = nullptr;
        Text* text = nullptr;
        CanvasGroup* group = nullptr;
    };

    double clock(const Tween& t) const;
    void begin(Tween& t, GameObject& obj);
    void apply(Tween& t, GameObject& obj, float eased);
    void finishEarly(Tween& t, bool jumpToEnd);
    void clearShake(Tween& t, GameObject& obj);
    static Vec3 shakenValue(const Tween& t, const GameObject& obj);
    static void setShakenValue(const Tween& t, GameObject& obj, Vec3 v);
    static Vec3 pointOnPath(const Path& path, float progress);
    // Run progress at `elapsed` seconds after the delay; sets `done` after the last run.
    float progressAt(const Tween& t, double elapsed, bool& done) const;
    float endProgress(const Tween& t, double elapsed) const;

    template <class F>
    void forEachLive(F&& f) const {
        for (const Tween& t : tweens_)
            if (!t.dead) f(t);
        for (const Tween& t : pending_)
            if (!t.dead) f(t);
    }

    World& world_;
    std::vector<Tween> tweens_;
    std::vector<Tween> pending_;  // started since the last advance
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::string, std::shared_ptr<const Path>> paths_;
};

// The friendly face: each starts one tween on `target` through its world's TweenSystem.
namespace tween {
TweenHandle move(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
TweenHandle moveLocal(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
TweenHandle scale(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
TweenHandle rotate(GameObject& target, Vec3 toEuler, float duration, TweenOptions options = {});
TweenHandle rotateLocal(GameObject& target, Vec3 toEuler, float duration, TweenOptions options = {});
TweenHandle fade(GameObject& target, float toAlpha, float duration, TweenOptions options = {});
TweenHandle fill(GameObject& target, float toAmount, float duration, TweenOptions options = {});
TweenHandle value(GameObject& target, float from, float to, float duration, TweenOptions options = {});
TweenHandle shakePosition(GameObject& target, Vec3 amount, float duration, TweenOptions options = {});
TweenHandle shakeRotation(GameObject& target, Vec3 amount, float duration, TweenOptions options = {});
TweenHandle shakeScale(GameObject& target, Vec3 amount, float duration, TweenOptions options = {});
TweenHandle movePath(GameObject& target, const std::string& path, float duration, TweenOptions options = {});

void stopAll(GameObject& target, bool jumpToEnd = false);
int count(const GameObject& target);
bool isTweening(const GameObject& target);
}  // namespace tween

}  // namespace dd
