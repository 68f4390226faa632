#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_curve.h"

namespace dd {

enum class WrapMode {
    once,  // plays to the end and holds the last pose
    loop,  // starts over at the end
};

// A call the clip makes at a moment of its timeline, delivered to the animated object's listeners.
struct AnimationEvent {
    std::string functionName;
    float time = 0;  // seconds into the clip
    friend bool operator==(const AnimationEvent&, const AnimationEvent&) = default;
};

// A named animation: length, wrap mode, events and curves. Clips are shared by every animator whose
// controller holds them, so a change of the wrap mode holds for all of them; the rest is fixed.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, WrapMode wrapMode, std::vector<AnimationEvent> events = {},
                  std::vector<AnimationCurve> curves = {});

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }
    bool loops() const { return wrapMode_ == WrapMode::loop && length_ > 0; }
    // In authored order.
    const std::vector<AnimationEvent>& events() const { return events_; }
    const std::vector<AnimationCurve>& curves() const { return curves_; }

    // Time of the first event calling `functionName`; -1 when the clip has none.
    float eventTime(std::string_view functionName) const;

private:
    std::string name_;
    float length_;
    WrapMode wrapMode_;
    std::vector<AnimationEvent> events_;
    std::vector<AnimationCurve> curves_;
};

}  // namespace dd
