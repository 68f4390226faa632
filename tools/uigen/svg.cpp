/*
 * Builds SVG markup as text. Drawing calls append elements to body_ in paint order, while gradient
 * calls append definitions to defs_ and return a Paint that refers to them by id; str() joins the
 * two into one document. Each shape method formats only its opening tag and geometry, and shape()
 * adds the style and closes the element. Ids restart at g1 in every Svg, so a gradient Paint
 * belongs only in the Svg that made it.
 */
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace uigen {

std::string Color::hex() const {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", r, g, b);
    return out;
}

Color Color::mix(Color other, double t) const {
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](std::uint8_t a, std::uint8_t b) {
        // The difference is taken as int, so it may be negative: 200 towards 100 at t = 0.25 gives
        // 175.
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    return {channel(r, other.r), channel(g, other.g), channel(b, other.b)};
}

double Color::luminance() const {
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

Paint solid(Color c) {
    return {c.hex()};
}

Style filled(Paint p, double opacity) {
    Style s;
    s.fill = std::move(p);
    // Goes to the whole element's opacity, not fillOpacity, which stays at 1.
    s.opacity = opacity;
    return s;
}
Style filled(Color c, double opacity) {
    return filled(solid(c), opacity);
}

// The fill keeps its default of "none", so only the outline is painted and whatever lies beneath
// shows through the middle.
Style stroked(Paint p, double width, double opacity, bool round) {
    Style s;
    s.stroke = std::move(p);
    s.strokeWidth = width;
    s.opacity = opacity;
    s.roundJoins = round;
    return s;
}
Style stroked(Color c, double width, double opacity, bool round) {
    return stroked(solid(c), width, opacity, round);
}

std::string num(double v) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f", v);
    std::string s = out;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as -0.00 and is stripped to -0 by now.
    if (s == "-0") s = "0";
    return s;
}

void PathData::add(char command, std::initializer_list<double> values) {
    if (!d_.empty()) d_ += ' ';
    d_ += command;
    bool first = true;
    for (double v : values) {
        if (!first) d_ += ' ';
        d_ += num(v);
        first = false;
    }
}

PathData& PathData::moveTo(double x, double y) {
    add('M', {x, y});
    return *this;
}
PathData& PathData::lineTo(double x, double y) {
    add('L', {x, y});
    return *this;
}
PathData& PathData::quadTo(double cx, double cy, double x, double y) {
    add('Q', {cx, cy, x, y});
    return *this;
}
PathData& PathData::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    add('C', {c1x, c1y, c2x, c2y, x, y});
    return *this;
}
PathData& PathData::arcTo(double r, bool large, bool sweep, double x, double y) {
    // Both radii are equal and the axis rotation is 0. The flags pass through num(), which prints
    // them as the bare 1 or 0 that arc syntax requires.
    add('A', {r, r, 0, large ? 1.0 : 0.0, sweep ? 1.0 : 0.0, x, y});
    return *this;
}
PathData& PathData::close() {
    if (!d_.empty()) d_ += ' ';
    d_ += 'Z';
    return *this;
}

// Drawn as two half turns, because an SVG arc whose end equals its start draws nothing. Both use
// the same sweep, so the second carries on round instead of retracing the first.
PathData& PathData::circle(double cx, double cy, double r) {
    moveTo(cx + r, cy);
    arcTo(r, true, true, cx - r, cy);
    arcTo(r, true, true, cx + r, cy);
    return close();
}

PathData& PathData::roundedRect(double x, double y, double w, double h, double r) {
    // Capped at half the shorter side so the straight edges never run backwards: a 100 x 40 box
    // asked for r = 64 gets 20, and its ends become half circles.
    r = std::min({r, w / 2, h / 2});
    moveTo(x + r, y);
    lineTo(x + w - r, y);
    arcTo(r, false, true, x + w, y + r);
    lineTo(x + w, y + h - r);
    arcTo(r, false, true, x + w - r, y + h);
    lineTo(x + r, y + h);
    arcTo(r, false, true, x, y + h - r);
    lineTo(x, y + r);
    arcTo(r, false, true, x + r, y);
    return close();
}

PathData& PathData::polygon(const std::vector<std::pair<double, double>>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            moveTo(points[i].first, points[i].second);
        else
            lineTo(points[i].first, points[i].second);
    }
    return close();
}

std::vector<std::pair<double, double>> starPoints(double cx, double cy, double outer, double inner,
                                                  int points, double turnDegrees) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half the tip spacing: five points give ten vertices 36
        // degrees apart. The -90 puts the first tip at the top because y grows downwards, which
        // also makes a positive turnDegrees clockwise.
        const double a = (turnDegrees - 90 + i * 180.0 / points) * kPi / 180;
        const double r = i % 2 == 0 ? outer : inner;
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return out;
}

Svg::Svg(int width, int height) : width_(width), height_(height) {}

namespace {
std::string stops(const std::vector<Stop>& list) {
    std::string out;
    for (const Stop& s : list) {
        out += "<stop offset=\"" + num(s.offset) + "\" stop-color=\"" + s.color.hex() + "\"";
        if (s.opacity < 1) out += " stop-opacity=\"" + num(s.opacity) + "\"";
        out += "/>";
    }
    return out;
}
}  // namespace

Paint Svg::linear(double x1, double y1, double x2, double y2, std::vector<Stop> list) {
    // Linear and radial gradients draw from the same counter, so an id is never repeated within a
    // document.
    const std::string id = "g" + std::to_string(nextId_++);
    defs_ += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(x1) +
             "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\">" + stops(list) +
             "</linearGradient>\n";
    return {"url(#" + id + ")"};
}

Paint Svg::radial(double cx, double cy, double r, std::vector<Stop> list) {
    const std::string id = "g" + std::to_string(nextId_++);
    defs_ += "<radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(cx) +
             "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\">" + stops(list) + "</radialGradient>\n";
    return {"url(#" + id + ")"};
}

// Takes a tag left open after its geometry. Opacities of 1 and unused stroke attributes are
// omitted, but fill is always written: SVG fills with black by default, so an outline-only shape
// needs its explicit "none".
void Svg::shape(const std::string& open, const Style& s, const std::string& extra) {
    std::string out = open;
    out += " fill=\"" + s.fill.value + "\"";
    if (s.fillOpacity < 1) out += " fill-opacity=\"" + num(s.fillOpacity) + "\"";
    if (s.evenOdd) out += " fill-rule=\"evenodd\"";
    if (s.stroke.value != "none" && s.strokeWidth > 0) {
        out += " stroke=\"" + s.stroke.value + "\" stroke-width=\"" + num(s.strokeWidth) + "\"";
        if (s.strokeOpacity < 1) out += " stroke-opacity=\"" + num(s.strokeOpacity) + "\"";
        if (s.roundJoins) out += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    if (s.opacity < 1) out += " opacity=\"" + num(s.opacity) + "\"";
    out += extra;
    out += "/>\n";
    body_ += out;
}

void Svg::rect(double x, double y, double w, double h, double r, const Style& s) {
    r = std::min({r, w / 2, h / 2});
    std::string open =
        "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
    if (r > 0) open += " rx=\"" + num(r) + "\" ry=\"" + num(r) + "\"";
    shape(open, s);
}

void Svg::circle(double cx, double cy, double r, const Style& s) {
    shape("<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"", s);
}

void Svg::ellipse(double cx, double cy, double rx, double ry, const Style& s, double rotateDegrees) {
    std::string extra;
    // Turns the ellipse about its own centre, so cx and cy still say where it sits; a negative
    // angle leans it anticlockwise on screen.
    if (rotateDegrees != 0)
        extra = " transform=\"rotate(" + num(rotateDegrees) + " " + num(cx) + " " + num(cy) + ")\"";
    shape("<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) +
              "\"",
          s, extra);
}

void Svg::path(const PathData& d, const Style& s) {
    shape("<path d=\"" + d.str() + "\"", s);
}

void Svg::polygon(const std::vector<std::pair<double, double>>& points, const Style& s) {
    std::string list;
    for (const auto& [x, y] : points) {
        if (!list.empty()) list += ' ';
        list += num(x) + "," + num(y);
    }
    shape("<polygon points=\"" + list + "\"", s);
}

// User-space gradients are resolved in the coordinates of the shape that uses them, so they follow
// the group's transform although their definitions sit outside it.
void Svg::beginGroup(const std::string& transform) {
    body_ += "<g transform=\"" + transform + "\">\n";
    ++openGroups_;
}

void Svg::endGroup() {
    // An unmatched call is ignored, since a stray closing tag would make the document malformed.
    if (openGroups_ == 0) return;
    body_ += "</g>\n";
    --openGroups_;
}

std::string Svg::str() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The viewBox matches the pixel size, so one drawing unit is one pixel at natural size.
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_) + "\" height=\"" +
           std::to_string(height_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " +
           std::to_string(height_) + "\">\n";
    // Gradients first: the loader resolves references as it reads.
    if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
    out += body_;
    // Closes groups still open in the returned text only. body_ and openGroups_ stay as they are,
    // so drawing can continue and str() can be called again.
    for (int i = 0; i < openGroups_; ++i) out += "</g>\n";
    out += "</svg>\n";
    return out;
}

}  // namespace uigen
