#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "characters/character_art.h"
#include "platform/core/math.h"

namespace dd::chargen {

// "#rrggbb".
using Hex = std::string;

// Thrown when a shape gets no colour: the outfit leaves unset a colour its drawing needs.
struct MissingColour : std::runtime_error {
    MissingColour() : std::runtime_error("needs a colour the outfit leaves unset") {}
};

// `colour`, which must be set; throws MissingColour when it is "".
const Hex& paint(const Hex& colour);

// One part's drawing on its canvas, in the part's own units (the joint at the origin, y up). Shapes
// are grouped in layers: within a layer every outlined shape first gets its dark outline, then the
// fills go on top, so touching shapes of one layer read as one silhouette and a later layer is drawn
// over it with an outline of its own.
class SvgPart {
public:
    static constexpr const char* kOutline = "#2b2340";

    SvgPart(const character_art::PartCanvas& canvas, float outline = 0.02f);

    // Starts the next layer.
    void layer();

    // A thick line with round ends.
    void capsule(Vec2 a, Vec2 b, float width, const Hex& fill, bool outlined = true);
    void circle(Vec2 c, float r, const Hex& fill, bool outlined = true, float opacity = 1);
    void ellipse(Vec2 c, float rx, float ry, float degrees, const Hex& fill, bool outlined = true,
                 float opacity = 1);
    // A filled path; `d` uses absolute commands in part units.
    void path(const std::string& d, const Hex& fill, bool outlined = true, float opacity = 1);
    void polygon(const std::vector<Vec2>& points, const Hex& fill, bool outlined = true);
    // A stroked path with round ends and joins.
    void stroke(const std::string& d, float width, const Hex& color, bool outlined = true, float opacity = 1);

    std::string svg() const;

private:
    struct Layer {
        std::string outlines;
        std::string fills;
    };
    Layer& current() { return layers_.back(); }

    character_art::PartCanvas canvas_;
    float outline_;
    std::vector<Layer> layers_;
};

// Path helpers: "M x,y", "L x,y", "C x1,y1 x2,y2 x,y", "Q x1,y1 x,y" with three decimals.
std::string M(Vec2 p);
std::string L(Vec2 p);
std::string C(Vec2 a, Vec2 b, Vec2 p);
std::string Q(Vec2 a, Vec2 p);
std::string num(float v);

}  // namespace dd::chargen
