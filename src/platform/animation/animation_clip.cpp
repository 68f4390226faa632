/*
 * Stores a clip's data and finds an event's time by its function name; the constructor turns a
 * negative or NaN length into 0, so length() is zero or more.
 */
#include "platform/animation/animation_clip.h"

#include <utility>

namespace dd {

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode,
                             std::vector<AnimationEvent> events, std::vector<AnimationCurve> curves)
    : name_(std::move(name)),
      length_(length > 0 ? length : 0),
      wrapMode_(wrapMode),
      events_(std::move(events)),
      curves_(std::move(curves)) {}

float AnimationClip::eventTime(std::string_view functionName) const {
    for (const AnimationEvent& e : events_)
        if (e.functionName == functionName) return e.time;
    return -1;
}

}  // namespace dd
