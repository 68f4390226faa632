// Board art: the panel, cell backgrounds, dots at rest and lit, the stroke and guide lines.
// Told apart without colour too: blue dots are twice the black dots' size, a lit dot gains a ring
// and a white core, and the stroke is three times as thick as a guide line.

#include <cmath>
#include <string>

#include "art.h"
#include "style.h"

namespace uigen {
namespace {

using namespace style;

Paint vertical(Svg& s, double top, double bottom, std::vector<Stop> stops) {
    return s.linear(0, top, 0, bottom, std::move(stops));
}

Svg boardPanel(int size) {
    Svg s(size, size);
    s.rect(6, 6, size - 12, size - 12, kBoardRadius, filled(kBoardPanel, kBoardPanelOpacity));
    s.rect(6, 6, size - 12, size - 12, kBoardRadius, stroked(kWhite, 6, 0.85));
    s.rect(16, 16, size - 32, size - 32, kBoardRadius - 10, stroked(kCreamEdge, 2.5, 0.55));
    return s;
}

// A shallow socket under a dot, so the grid shows where dots sit before they are lit.
Svg cellWithDot() {
    Svg s(kCellSize, kCellSize);
    const double c = kCellSize / 2.0;
    s.circle(c, c, kDotLargeRadius + 7, filled(kInk, 0.07));
    s.circle(c, c + 1.5, kDotLargeRadius + 7, stroked(kWhite, 2.5, 0.6));
    return s;
}

// Empty cells show only a faint pin, a hint of the grid.
Svg cellEmpty() {
    Svg s(kCellSize, kCellSize);
    const double c = kCellSize / 2.0;
    s.circle(c, c, 5, filled(kInk, 0.14));
    return s;
}

Svg dotLargeRest(const DotFamily& f) {
    Svg s(kDotLargeCanvas, kDotLargeCanvas);
    const double c = kDotLargeCanvas / 2.0, r = kDotLargeRadius;
    s.circle(c, c + 2.5, r, filled(kInk, 0.18));
    s.circle(c, c, r, filled(vertical(s, c - r, c + r, {{0, f.light}, {0.45, f.base}, {1, f.deep}})));
    s.circle(c, c, r - 1.25, stroked(f.deep, 2.5, 0.8));
    s.ellipse(c - r * 0.33, c - r * 0.4, r * 0.36, r * 0.22, filled(kWhite, 0.55), -30);
    return s;
}

// Lit: a halo and a ring around the disc, and a white core in it.
Svg dotLargeLit(const DotFamily& f) {
    Svg s(kDotLargeCanvas, kDotLargeCanvas);
    const double c = kDotLargeCanvas / 2.0, r = kDotLargeRadius;
    s.circle(c, c, c - 0.5,
             filled(s.radial(c, c, c - 0.5, {{0, f.base, 0.6}, {0.62, f.base, 0.45}, {1, f.base, 0}})));
    s.circle(c, c, r + 10, stroked(kWhite, 5));
    s.circle(c, c, r + 10, stroked(f.base, 2, 0.7));
    s.circle(c, c, r, filled(vertical(s, c - r, c + r, {{0, f.light}, {0.55, f.base}, {1, f.deep}})));
    const double core = r * kLitCoreShare;
    s.circle(c, c, core + 4, filled(kWhite, 0.55));
    s.circle(c, c, core, filled(kWhite));
    return s;
}

Svg dotSmallRest() {
    Svg s(kDotSmallCanvas, kDotSmallCanvas);
    const double c = kDotSmallCanvas / 2.0, r = kDotSmallRadius;
    s.circle(c, c, r,
             filled(vertical(s, c - r, c + r,
                             {{0, kBlackDot.lighter(0.22)}, {0.5, kBlackDot}, {1, kBlackDotRim}})));
    s.circle(c, c, r - 0.75, stroked(kBlackDotRim, 1.5));
    s.ellipse(c - r * 0.3, c - r * 0.42, r * 0.34, r * 0.2, filled(kWhite, 0.35), -30);
    return s;
}

// The black dot stays dark when lit; the family colour shows in its halo and ring.
Svg dotSmallLit(const DotFamily& f) {
    Svg s(kDotSmallCanvas, kDotSmallCanvas);
    const double c = kDotSmallCanvas / 2.0, r = kDotSmallRadius;
    s.circle(c, c, c - 0.5,
             filled(s.radial(c, c, c - 0.5, {{0, f.base, 0.7}, {0.62, f.base, 0.55}, {1, f.base, 0}})));
    s.circle(c, c, r + 5, stroked(kWhite, 3));
    s.circle(c, c, r, filled(kBlackDot));
    s.circle(c, c, r - 0.75, stroked(f.light, 1.5, 0.9));
    const double core = r * kLitCoreShare;
    s.circle(c, c, core + 2, filled(kWhite, 0.5));
    s.circle(c, c, core, filled(kWhite));
    return s;
}

// Lines are stretched along their length, so they have no end caps: the dots cover the joins.
// The stroke fills its rectangle's height: a dark edge, the family colour and a white shine along
// its upper half.
Svg strokeLine(const DotFamily& f) {
    Svg s(kLineCanvasWidth, kLineCanvasHeight);
    const double w = kLineCanvasWidth, h = kLineCanvasHeight;
    s.rect(0, 0, w, h, 0, filled(f.deep));
    s.rect(0, 2, w, h - 4, 0, filled(vertical(s, 2, h - 2, {{0, f.light}, {0.35, f.base}, {1, f.deep}})));
    s.rect(0, h * kStrokeShineTop, w, h * kStrokeShineShare, 0, filled(kWhite, 0.85));
    return s;
}

// The guide is a thin bar in the middle third of the same rectangle.
Svg guideLine() {
    Svg s(kLineCanvasWidth, kLineCanvasHeight);
    const double h = kLineCanvasHeight * kGuideShare;
    s.rect(0, (kLineCanvasHeight - h) / 2, kLineCanvasWidth, h, 0, filled(kGuideLine, 0.95));
    return s;
}

// Marks where a stroke starts: the warm accent, so it reads on every dot family.
Svg startMarker(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    s.circle(c, c, c - 8, stroked(kOrange.base, 7));
    s.circle(c, c, c - 3, stroked(kWhite, 3, 0.9));
    s.circle(c, c, c - 13, stroked(kWhite, 2, 0.8));
    return s;
}

}  // namespace

void addBoardArt(std::vector<Art>& out) {
    const auto add = [&](std::string path, Svg svg) {
        out.push_back({"Board/" + path + ".svg", std::move(svg)});
    };
    add("BoardPanel", boardPanel(1100));
    add("CircleImage", cellWithDot());
    add("CircleImageNoColor", cellEmpty());
    add("LineDotUnactive", guideLine());
    add("StartMarker", startMarker(140));
    for (const DotFamily& f : kDotFamilies) {
        const std::string dir = std::string(f.name) + "/";
        add(dir + "DotLargeUnactive", dotLargeRest(f));
        add(dir + "DotLargeActive", dotLargeLit(f));
        add(dir + "DotSmallUnactive", dotSmallRest());
        add(dir + "DotSmallActive", dotSmallLit(f));
        add(dir + "LineDotActive", strokeLine(f));
    }
}

}  // namespace uigen
