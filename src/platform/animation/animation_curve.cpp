#include "platform/animation/animation_curve.h"

#include <algorithm>
#include <utility>

namespace dd {

std::optional<AnimatedProperty> animatedPropertyFromName(std::string_view name) {
    if (name == "rotation") return AnimatedProperty::rotationZ;
    if (name == "position.x") return AnimatedProperty::positionX;
    if (name == "position.y") return AnimatedProperty::positionY;
    return std::nullopt;
}

std::string_view animatedPropertyName(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::rotationZ:
            return "rotation";
        case AnimatedProperty::positionX:
            return "position.x";
        case AnimatedProperty::positionY:
            return "position.y";
    }
    return "";
}

AnimationCurve::AnimationCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                               Interpolation interpolation)
    : path_(std::move(path)), property_(property), keys_(std::move(keys)), interpolation_(interpolation) {
    std::stable_sort(keys_.begin(), keys_.end(), [](Keyframe a, Keyframe b) { return a.time < b.time; });
}

// Slope at a key from its neighbours; the ends are flat so a pose eases in and out of its first and
// last key, and a loop whose ends match joins without a kink.
float AnimationCurve::tangent(std::size_t i) const {
    if (i == 0 || i + 1 >= keys_.size()) return 0;
    const float span = keys_[i + 1].time - keys_[i - 1].time;
    return span > 0 ? (keys_[i + 1].value - keys_[i - 1].value) / span : 0;
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key later than `time`; it has a predecessor because time > front.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const std::size_t i1 = static_cast<std::size_t>(next - keys_.begin());
    const std::size_t i0 = i1 - 1;
    const Keyframe a = keys_[i0], b = keys_[i1];
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    const float s = (time - a.time) / span;
    if (interpolation_ == Interpolation::linear) return a.value + (b.value - a.value) * s;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * tangent(i0) + h01 * b.value + h11 * span * tangent(i1);
}

}  // namespace dd
