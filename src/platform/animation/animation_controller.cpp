/*
 * Turns a parsed JSON document into a controller with clips, a skeleton and a default state, and
 * answers lookups by name. fromJson drives the readers: readClip calls readCurve for its curves,
 * readSkeleton builds the part paths, and they fetch members through small helpers that give an
 * empty result for missing or mistyped ones. A bad element is logged and dropped while its
 * siblings stay. The load fails when the document is not an object or no clip is left. Lookups are
 * linear scans in which the first match wins.
 */
#include "platform/animation/animation_controller.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/core/log.h"

namespace dd {

AnimatorController::AnimatorController(std::string name, std::vector<std::shared_ptr<AnimationClip>> clips,
                                       std::string defaultState, std::vector<SkeletonPart> skeleton)
    : name_(std::move(name)), clips_(std::move(clips)), skeleton_(std::move(skeleton)) {
    // Nulls must go before the indexOf call below, which dereferences the entries it scans.
    std::erase(clips_, nullptr);
    // After this the default state names a clip that is held, or is empty when there are no clips
    // at all.
    if (indexOf(defaultState) >= 0)
        defaultState_ = std::move(defaultState);
    else if (!clips_.empty())
        defaultState_ = clips_.front()->name();
}

std::shared_ptr<AnimationClip> AnimatorController::clip(std::string_view name) const {
    const int i = indexOf(name);
    return i >= 0 ? clips_[static_cast<std::size_t>(i)] : nullptr;
}

int AnimatorController::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i]->name() == name) return static_cast<int>(i);
    return -1;
}

// The pointer refers into skeleton_, so it must not outlive the controller.
const SkeletonPart* AnimatorController::part(std::string_view name) const {
    for (const SkeletonPart& p : skeleton_)
        if (p.name == name) return &p;
    return nullptr;
}

// ---------------------------------------------------------------- file format
//
// {
//   "defaultState": "Idle",                      optional; the first clip otherwise
//   "skeleton": [                                optional; parents before children
//     {"name": "Body", "parent": "", "position": [0, 1], "rotation": 0, "tip": [0, 0.8], "width": 0.12}
//   ],
//   "clips": [
//     {"name": "Shoot", "length": 0.9, "wrap": "once" | "loop",
//      "events": [{"function": "eventCall", "time": 0.55}],
//      "curves": [
//        {"path": "Body/ArmFront", "property": "rotation" | "position.x" | "position.y",
//         "interpolation": "smooth" | "linear",   optional; smooth by default
//         "keys": [[0, 80], [0.3, 90]]}            [time in seconds, value]
//      ]}
//   ]
// }
//
// Rotations are degrees, positions world units, both local to the part's parent and absolute. A
// missing length is the last key's or event's time. Other members (comments) are ignored.

namespace {

// Integers count as numbers too, so 1 and 1.0 read the same.
std::optional<float> number(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}

// Empty both for an absent member and for one that is not a number, so a caller's value_or covers
// both cases.
std::optional<float> member(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? std::nullopt : number(*it);
}

// An absent member, a non-string and "" all come back empty, so callers take an empty string as
// "not given".
std::string text(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// All or nothing: [1, "a"] or an array of three gives no value rather than a half-filled vector.
std::optional<Vec2> pair(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array() || it->size() != 2) return std::nullopt;
    auto x = number((*it)[0]), y = number((*it)[1]);
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

std::optional<AnimationCurve> readCurve(const Json& j, const std::string& where) {
    if (!j.is_object()) {
        log::warn(where + ": a curve is not an object; left out");
        return std::nullopt;
    }
    const std::string path = text(j, "path");
    const std::string propertyName = text(j, "property");
    const auto property = animatedPropertyFromName(propertyName);
    if (!property) {
        log::warn(where + ": curve \"" + path + "\" has unknown property \"" + propertyName + "\"; left out");
        return std::nullopt;
    }
    Interpolation interpolation = Interpolation::smooth;
    const std::string interp = text(j, "interpolation");
    // An omitted interpolation arrives here as an empty string and stays smooth without a warning;
    // an unknown word is also smooth but logged.
    if (interp == "linear")
        interpolation = Interpolation::linear;
    else if (!interp.empty() && interp != "smooth")
        log::warn(where + ": curve \"" + path + "\" has unknown interpolation \"" + interp +
                  "\"; smooth used");
    std::vector<Keyframe> keys;
    auto it = j.find("keys");
    if (it != j.end() && it->is_array()) {
        for (const Json& k : *it) {
            std::optional<float> t, v;
            if (k.is_array() && k.size() == 2) t = number(k[0]), v = number(k[1]);
            // t and v stay empty unless the key is an array of two, so this one test catches a
            // wrong shape, a non-number and a negative time. Of [0, 80], [-1, 5], [0.3, 90] the
            // middle key is dropped and the curve keeps the other two.
            if (!t || !v || *t < 0) {
                log::warn(where + ": curve \"" + path + "\" has a bad key " + jsonLine(k) + "; skipped");
                continue;
            }
            keys.push_back({*t, *v});
        }
    }
    // Also reached when "keys" is absent or not an array. Returning nothing here guarantees that
    // the curves readClip collects have at least one key, which its keys().back() needs.
    if (keys.empty()) {
        log::warn(where + ": curve \"" + path + "\" " + propertyName + " has no keys; left out");
        return std::nullopt;
    }
    // The keys may be in any order in the file, since the curve's constructor sorts them by time.
    return AnimationCurve(path, *property, std::move(keys), interpolation);
}

std::shared_ptr<AnimationClip> readClip(const Json& j, const std::string& controller) {
    if (!j.is_object()) {
        log::warn(controller + ": a clip is not an object; left out");
        return nullptr;
    }
    const std::string name = text(j, "name");
    if (name.empty()) {
        log::warn(controller + ": a clip has no name; left out");
        return nullptr;
    }
    const std::string where = controller + " clip \"" + name + "\"";
    const std::string wrapName = text(j, "wrap");
    // A missing "wrap" reads as an empty string, so it is warned about like an unknown word and
    // plays once.
    WrapMode wrap = WrapMode::once;
    if (wrapName == "loop")
        wrap = WrapMode::loop;
    else if (wrapName != "once")
        log::warn(where + ": unknown wrap \"" + wrapName + "\"; plays once");

    std::vector<AnimationEvent> events;
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (const Json& e : *it) {
            // The object test guards both reads; an entry of another type leaves the time and the
            // name empty and is rejected with the other bad events.
            const auto t = e.is_object() ? member(e, "time") : std::nullopt;
            const std::string fn = e.is_object() ? text(e, "function") : std::string();
            if (!t || *t < 0 || fn.empty()) {
                log::warn(where + ": bad event " + jsonLine(e) + "; left out");
                continue;
            }
            events.push_back({fn, *t});
        }
    }
    std::vector<AnimationCurve> curves;
    if (auto it = j.find("curves"); it != j.end() && it->is_array())
        for (const Json& c : *it)
            if (auto curve = readCurve(c, where)) curves.push_back(std::move(*curve));

    // A positive authored length wins. Otherwise the latest time found is used, where back() is a
    // curve's latest key because keys are sorted: curves ending at 0.3 and 0.9 with an event at
    // 0.55 give 0.9. With neither curves nor events the length stays 0, and loops() is then false
    // even for a loop clip.
    float length = 0;
    if (auto l = member(j, "length"); l && *l > 0) {
        length = *l;
    } else {
        for (const AnimationCurve& c : curves) length = std::max(length, c.keys().back().time);
        for (const AnimationEvent& e : events) length = std::max(length, e.time);
        log::warn(where + ": no usable length; " + std::to_string(length) + " s taken from its keys");
    }
    for (const AnimationEvent& e : events)
        if (e.time > length)
            log::warn(where + ": event \"" + e.functionName + "\" lies after the clip's end and never fires");
    return std::make_shared<AnimationClip>(name, length, wrap, std::move(events), std::move(curves));
}

std::vector<SkeletonPart> readSkeleton(const Json& doc, const std::string& controller) {
    std::vector<SkeletonPart> parts;
    auto it = doc.find("skeleton");
    if (it == doc.end() || !it->is_array()) return parts;
    // Full path of each accepted part by its name. A child's path extends its parent's entry, so a
    // dropped parent takes its descendants with it. Body, ArmFront under Body and Bow under
    // ArmFront give "Body/ArmFront/Bow" for the last; with Bow listed first, Bow is left out.
    std::unordered_map<std::string, std::string> pathOf;
    for (const Json& j : *it) {
        SkeletonPart p;
        if (j.is_object()) p.name = text(j, "name");
        // Names must be unique in the whole skeleton, not just among siblings, because parents are
        // looked up by bare name. A slash is refused because it separates the names in a path.
        if (p.name.empty() || p.name.find('/') != std::string::npos || pathOf.count(p.name)) {
            log::warn(controller + ": skeleton part " + jsonLine(j) +
                      " has no name or a repeated one; left out");
            continue;
        }
        p.parent = text(j, "parent");
        if (p.parent.empty()) {
            p.path = p.name;
        } else if (auto parent = pathOf.find(p.parent); parent != pathOf.end()) {
            p.path = parent->second + "/" + p.name;
        } else {
            log::warn(controller + ": skeleton part \"" + p.name + "\" names parent \"" + p.parent +
                      "\" that is not listed before it; left out");
            continue;
        }
        // From here on a missing or malformed value falls back to zero without a log line.
        p.position = pair(j, "position").value_or(Vec2{});
        p.rotation = member(j, "rotation").value_or(0);
        p.tip = pair(j, "tip").value_or(Vec2{});
        p.width = member(j, "width").value_or(0);
        // Must come before the move below, which may leave p's strings empty.
        pathOf.emplace(p.name, p.path);
        parts.push_back(std::move(p));
    }
    return parts;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& doc, std::string name) {
    if (!doc.is_object()) {
        log::error("animator controller " + name + " is not a JSON object");
        return nullptr;
    }
    std::vector<std::shared_ptr<AnimationClip>> clips;
    if (auto it = doc.find("clips"); it != doc.end() && it->is_array())
        for (const Json& c : *it)
            if (auto clip = readClip(c, name)) clips.push_back(std::move(clip));
    // Stricter than the constructor, which accepts an empty clip list.
    if (clips.empty()) {
        log::error("animator controller " + name + " has no usable clip");
        return nullptr;
    }
    std::string defaultState = text(doc, "defaultState");
    // defaultState is passed as a copy because the check below still needs it. The constructor
    // falls back silently, so a differing name is the sign that it did: "Run" with clips Idle and
    // Shoot yields "Idle" and the warning.
    auto controller =
        std::make_shared<AnimatorController>(name, std::move(clips), defaultState, readSkeleton(doc, name));
    if (!defaultState.empty() && controller->defaultState() != defaultState)
        log::warn(name + ": default state \"" + defaultState + "\" names no clip; \"" +
                  controller->defaultState() + "\" used");
    return controller;
}

}  // namespace dd
