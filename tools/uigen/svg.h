#pragma once

// A small SVG writer limited to what the game's SVG loader rasterises: paths, rects, circles,
// ellipses, polygons, linear and radial gradients and strokes. No filters, clips or text. Gradients
// are always in user space so a recipe's numbers mean pixels; numbers print with two decimals at
// most, so the same recipe gives the same bytes on every machine.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace uigen {

constexpr double kPi = 3.14159265358979323846;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;

    constexpr Color() = default;
    // Implicit so the palette reads as plain 0xRRGGBB literals.
    constexpr Color(std::uint32_t rgb)
        : r(static_cast<std::uint8_t>(rgb >> 16)),
          g(static_cast<std::uint8_t>(rgb >> 8)),
          b(static_cast<std::uint8_t>(rgb)) {}
    constexpr Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}

    std::string hex() const;
    // Linear mix towards `other` by t (0..1), per channel in sRGB; enough for shading art.
    Color mix(Color other, double t) const;
    Color lighter(double t) const { return mix(0xFFFFFF, t); }
    Color darker(double t) const { return mix(0x000000, t); }
    double luminance() const;  // Rec. 709 weights, 0..255
};

struct Stop {
    double offset;
    Color color;
    double opacity = 1;
};

// A fill or stroke: none, a flat colour, or a gradient reference made by Svg.
struct Paint {
    std::string value = "none";
    static Paint none() { return {}; }
};
Paint solid(Color c);

struct Style {
    Paint fill;
    double fillOpacity = 1;
    Paint stroke;
    double strokeWidth = 0;
    double strokeOpacity = 1;
    double opacity = 1;
    bool roundJoins = false;  // round caps and joins
    bool evenOdd = false;
};

Style filled(Paint p, double opacity = 1);
Style filled(Color c, double opacity = 1);
Style stroked(Paint p, double width, double opacity = 1, bool round = true);
Style stroked(Color c, double width, double opacity = 1, bool round = true);

std::string num(double v);

// Path data built in absolute commands.
class PathData {
public:
    PathData& moveTo(double x, double y);
    PathData& lineTo(double x, double y);
    PathData& quadTo(double cx, double cy, double x, double y);
    PathData& cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    PathData& arcTo(double r, bool large, bool sweep, double x, double y);
    PathData& close();
    // Closed sub-paths, usable as holes with an even-odd fill.
    PathData& circle(double cx, double cy, double r);
    PathData& roundedRect(double x, double y, double w, double h, double r);
    PathData& polygon(const std::vector<std::pair<double, double>>& points);
    const std::string& str() const { return d_; }
    bool empty() const { return d_.empty(); }

private:
    void add(char command, std::initializer_list<double> values);
    std::string d_;
};

// Points of a star with `points` tips around (cx, cy), first tip straight up.
std::vector<std::pair<double, double>> starPoints(double cx, double cy, double outer, double inner,
                                                  int points, double turnDegrees = 0);

class Svg {
public:
    Svg(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Paint linear(double x1, double y1, double x2, double y2, std::vector<Stop> stops);
    Paint radial(double cx, double cy, double r, std::vector<Stop> stops);

    void rect(double x, double y, double w, double h, double r, const Style& s);
    void circle(double cx, double cy, double r, const Style& s);
    void ellipse(double cx, double cy, double rx, double ry, const Style& s, double rotateDegrees = 0);
    void path(const PathData& d, const Style& s);
    void polygon(const std::vector<std::pair<double, double>>& points, const Style& s);

    // Shapes drawn between these are moved/turned/scaled together.
    void beginGroup(const std::string& transform);
    void endGroup();

    std::string str() const;

private:
    void shape(const std::string& open, const Style& s, const std::string& extra = "");

    int width_, height_;
    int nextId_ = 1;
    int openGroups_ = 0;
    std::string defs_;
    std::string body_;
};

}  // namespace uigen
