#include "presentation/func_fly.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace dd {

namespace {

constexpr float kPi = 3.1415927f;

// Signed angle in degrees from +x to `d`; 0 for a zero vector.
float signedAngleFromRight(Vec2 d) {
    const float length = d.length();
    if (length <= 0) return 0;
    const float angle = std::acos(std::clamp(d.x / length, -1.0f, 1.0f)) * kRadToDeg;
    return d.y < 0 ? -angle : angle;
}

}  // namespace

void FuncFly::Jump(GameObject* target, Vec3 destination, float maxOffset, float time, int type,
                   std::function<void()> e, float delayTime, bool isDontDestroy) {
    if (!target) {
        log::warn("FuncFly.Jump on \"" + gameObject().name() + "\" without a target; nothing moves");
        return;
    }
    if (activeJumpRoutine.valid()) {
        stopRoutine(activeJumpRoutine);
        activeJumpRoutine = {};
        JumpProgress = 0;
    }
    activeJumpRoutine = startRoutine(jumpRoutine(target->id(), destination, maxOffset, time, type,
                                                 std::move(e), delayTime, isDontDestroy));
}

Routine FuncFly::jumpRoutine(ObjectId target, Vec3 destination, float maxOffset, float time, int type,
                             std::function<void()> e, float delayTime, bool isDontDestroy) {
    co_await seconds(delayTime > 0 ? delayTime : 0);  // a NaN delay would never end

    // The target may be another object than ours and may vanish mid-flight; then the jump just ends.
    GameObject* obj = world().get(target);
    if (!obj) co_return;
    const Vec3 startPos = obj->position();

    if (time > 0) {
        for (;;) {
            float p = JumpProgress;
            if (p > 1) break;
            const float dt = world().time().deltaTime;
            // At time scale 0 nothing moves or turns until the game runs again.
            if (dt > 0) {
                p = p + dt * (1 + std::sqrt(std::max(p, 0.0f))) / time;
                JumpProgress = p;
                const float h = std::max(0.0f, std::sin(p * kPi) * maxOffset);
                const Vec2 prev = obj->position().xy();
                Vec3 next = Vec3::lerp(startPos, destination, std::clamp(p, 0.0f, 1.0f));
                if (type != 0)
                    next.x += startPos.x > destination.x ? h : -h;
                else
                    next.y += startPos.y > destination.y ? -h : h;
                obj->setPosition(next);
                const float angle = signedAngleFromRight(prev - next.xy());
                obj->setLocalEulerAngles({0, 0, angle + 90});
            }
            co_await nextFrame();
            obj = world().get(target);
            if (!obj) co_return;
        }
    } else {
        // No duration to divide by: land now, with the progress past the end as a finished jump has.
        JumpProgress = std::nextafter(1.0f, 2.0f);
    }

    obj->setPosition(destination);
    if (e) {
        try {
            e();
        } catch (const std::exception& ex) {
            log::warn(std::string("FuncFly: the landing event failed: ") + ex.what());
        } catch (...) {
            log::warn("FuncFly: the landing event failed");
        }
    }
    if (!isDontDestroy)
        if (GameObject* landed = world().get(target)) landed->destroy();
}

}  // namespace dd
