#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace dd {
class GameObject;
}

// How the outfit drawings sit on the archer's skeleton. Every outfit draws a part on the same canvas
// around the part's joint, so any outfit's sprite lands on the figure the same way and a sprite keeps
// the default centre pivot. The art generator draws on these canvases; the figure template places
// each part's art object at its canvas centre.
namespace dd::character_art {

inline constexpr float kPixelsPerUnit = 100;
// The resource folder of the outfit every new figure starts in ("Normal").
inline constexpr int kDefaultFolder = 1;
inline constexpr std::string_view kController = "Animations/Archer";

// A part's canvas in the part's own space (world units, the joint at the origin, y up) and its draw
// order on the figure: back limbs behind the body, the bow hand in front.
struct PartCanvas {
    std::string_view name;
    float left, bottom, right, top;
    int sortingOrder;

    constexpr Vec2 center() const { return {(left + right) / 2, (bottom + top) / 2}; }
    constexpr int pixelWidth() const { return static_cast<int>((right - left) * kPixelsPerUnit + 0.5f); }
    constexpr int pixelHeight() const { return static_cast<int>((top - bottom) * kPixelsPerUnit + 0.5f); }
};

// Characters draw on sorting layer 0 from this order up; effects meant to show over them go higher.
inline constexpr int kSortingOrderBase = 10;

inline constexpr std::array<PartCanvas, 8> kParts{{
    {"ArmBack", -0.18f, -0.80f, 0.18f, 0.14f, kSortingOrderBase + 0},
    {"LegBack", -0.16f, -1.12f, 0.26f, 0.10f, kSortingOrderBase + 1},
    {"LegFront", -0.16f, -1.12f, 0.26f, 0.10f, kSortingOrderBase + 2},
    {"Body", -0.54f, -0.60f, 0.36f, 0.96f, kSortingOrderBase + 3},
    {"Head", -0.46f, -0.16f, 0.46f, 0.86f, kSortingOrderBase + 4},
    {"Bow", -0.22f, -0.74f, 0.22f, 0.74f, kSortingOrderBase + 5},
    {"Arrow", -0.06f, -0.10f, 0.98f, 0.10f, kSortingOrderBase + 6},
    {"ArmFront", -0.18f, -0.80f, 0.18f, 0.14f, kSortingOrderBase + 7},
}};

// The canvas of a part by name; nullptr for a name the figure does not have.
constexpr const PartCanvas* part(std::string_view name) {
    for (const PartCanvas& p : kParts)
        if (p.name == name) return &p;
    return nullptr;
}

// Where a figure is drawn: the world corners of each shown part's canvas (any outfit draws inside
// it), for whatever must keep clear of the figure.
std::vector<std::array<Vec3, 4>> drawnParts(const GameObject& figure);

}  // namespace dd::character_art
