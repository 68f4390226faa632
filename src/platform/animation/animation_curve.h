#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

// The transform values a clip can drive on a part.
enum class AnimatedProperty {
    rotationZ,  // local rotation about z, degrees
    positionX,  // local position x, world units
    positionY,  // local position y, world units
};
// Names as the animation files write them: "rotation", "position.x", "position.y".
std::optional<AnimatedProperty> animatedPropertyFromName(std::string_view name);
std::string_view animatedPropertyName(AnimatedProperty property);

enum class Interpolation {
    linear,  // straight lines between keys
    smooth,  // cubic Hermite with Catmull-Rom tangents, flat at the first and last key
};

struct Keyframe {
    float time = 0;  // seconds into the clip
    float value = 0;
    friend bool operator==(Keyframe, Keyframe) = default;
};

// One animated value of one part. The part is addressed by its path of names below the animated
// object ("Body/ArmFront"; empty for the animated object itself). Values are absolute, not offsets
// from the rest pose; before the first key and after the last the curve holds the nearest key.
class AnimationCurve {
public:
    // Keys are kept in time order (a stable sort, so equal times keep their order: a step).
    AnimationCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                   Interpolation interpolation = Interpolation::smooth);

    const std::string& path() const { return path_; }
    AnimatedProperty property() const { return property_; }
    Interpolation interpolation() const { return interpolation_; }
    const std::vector<Keyframe>& keys() const { return keys_; }

    // The value at `time` seconds; 0 for a curve without keys.
    float evaluate(float time) const;

private:
    float tangent(std::size_t index) const;

    std::string path_;
    AnimatedProperty property_;
    std::vector<Keyframe> keys_;
    Interpolation interpolation_;
};

}  // namespace dd
