/*
 * Writes shapes as SVG elements, appending text to the outline and fill strings of the current
 * layer. Coordinates stay in part units throughout; only svg() brings in pixels, through one
 * matrix around all the layers. The path helpers make the `d` text that path and stroke take, and
 * every fill colour passes through paint, so an unset one throws instead of reaching the SVG.
 */
#include "svg_part.h"

#include <cmath>
#include <cstdio>

namespace dd::chargen {

const Hex& paint(const Hex& colour) {
    if (colour.empty()) throw MissingColour();
    return colour;
}

// Fixed three decimals keep the text uniform. A tiny negative such as -0.0004 prints as "-0.000"
// and is changed to "0.000", so a zero is always written the same way.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    if (s == "-0.000") s = "0.000";
    return s;
}
static std::string pt(Vec2 p) {
    return num(p.x) + "," + num(p.y);
}
// Each helper ends in a space, so results can be joined with + into one path and path() can append
// its Z directly.
std::string M(Vec2 p) {
    return "M" + pt(p) + " ";
}
std::string L(Vec2 p) {
    return "L" + pt(p) + " ";
}
std::string C(Vec2 a, Vec2 b, Vec2 p) {
    return "C" + pt(a) + " " + pt(b) + " " + pt(p) + " ";
}
std::string Q(Vec2 a, Vec2 p) {
    return "Q" + pt(a) + " " + pt(p) + " ";
}

// Full opacity is the SVG default and adds nothing. 0.5 gives ` fill-opacity="0.500"`, with the
// leading space that parts it from the attribute before.
static std::string opacityAttr(const char* name, float opacity) {
    return opacity < 1 ? std::string(" ") + name + "=\"" + num(opacity) + "\"" : std::string();
}

SvgPart::SvgPart(const character_art::PartCanvas& canvas, float outline)
    : canvas_(canvas), outline_(outline) {
    // The first layer exists from the start, since current() takes the last element and needs one
    // to be there.
    layers_.emplace_back();
}

void SvgPart::layer() {
    layers_.emplace_back();
}

void SvgPart::capsule(Vec2 a, Vec2 b, float width, const Hex& fill, bool outlined) {
    const std::string ends = "x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) + "\" x2=\"" + num(b.x) + "\" y2=\"" +
                             num(b.y) + "\" stroke-linecap=\"round\"";
    if (outlined)
        current().outlines += "<line " + ends + " stroke=\"" + kOutline + "\" stroke-width=\"" +
                              num(width + 2 * outline_) + "\"/>\n";
    current().fills +=
        "<line " + ends + " stroke=\"" + paint(fill) + "\" stroke-width=\"" + num(width) + "\"/>\n";
}

// The outline is a full disc whose radius is larger by one outline width, not a ring. Opacity
// applies to the fill alone, so a translucent outlined circle lets the dark disc show through.
void SvgPart::circle(Vec2 c, float r, const Hex& fill, bool outlined, float opacity) {
    const std::string at = "cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\"";
    if (outlined)
        current().outlines +=
            "<circle " + at + " r=\"" + num(r + outline_) + "\" fill=\"" + kOutline + "\"/>\n";
    current().fills += "<circle " + at + " r=\"" + num(r) + "\" fill=\"" + paint(fill) + "\"" +
                       opacityAttr("fill-opacity", opacity) + "/>\n";
}

// The ellipse turns about its own centre, so `c` stays put. Because svg() flips y, positive
// degrees turn it counterclockwise in the picture.
void SvgPart::ellipse(Vec2 c, float rx, float ry, float degrees, const Hex& fill, bool outlined,
                      float opacity) {
    const std::string at = "cx=\"" + num(c.x) + "\" cy=\"" + num(c.y) + "\" transform=\"rotate(" +
                           num(degrees) + " " + num(c.x) + " " + num(c.y) + ")\"";
    if (outlined)
        current().outlines += "<ellipse " + at + " rx=\"" + num(rx + outline_) + "\" ry=\"" +
                              num(ry + outline_) + "\" fill=\"" + kOutline + "\"/>\n";
    current().fills += "<ellipse " + at + " rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\" fill=\"" +
                       paint(fill) + "\"" + opacityAttr("fill-opacity", opacity) + "/>\n";
}

// `d` must come without its closing Z, which is added here. The outline is the same shape filled
// dark with a stroke of twice the outline width: half of the stroke lies outside the shape, and
// the fill covers the inner half.
void SvgPart::path(const std::string& d, const Hex& fill, bool outlined, float opacity) {
    if (outlined)
        current().outlines += "<path d=\"" + d + "Z\" fill=\"" + kOutline + "\" stroke=\"" + kOutline +
                              "\" stroke-width=\"" + num(2 * outline_) + "\" stroke-linejoin=\"round\"/>\n";
    current().fills +=
        "<path d=\"" + d + "Z\" fill=\"" + paint(fill) + "\"" + opacityAttr("fill-opacity", opacity) + "/>\n";
}

void SvgPart::polygon(const std::vector<Vec2>& points, const Hex& fill, bool outlined) {
    std::string d;
    // The first point moves and the others draw lines; path() closes the last edge back to the
    // first point.
    for (std::size_t i = 0; i < points.size(); ++i) d += (i == 0 ? M(points[i]) : L(points[i]));
    path(d, fill, outlined);
}

// Unlike path(), this leaves `d` open and unfilled, so the outline is the same line drawn wider,
// and opacity goes to the stroke.
void SvgPart::stroke(const std::string& d, float width, const Hex& color, bool outlined, float opacity) {
    const std::string common =
        "<path d=\"" + d + "\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" ";
    if (outlined)
        current().outlines +=
            common + "stroke=\"" + kOutline + "\" stroke-width=\"" + num(width + 2 * outline_) + "\"/>\n";
    current().fills += common + "stroke=\"" + paint(color) + "\" stroke-width=\"" + num(width) + "\"" +
                       opacityAttr("stroke-opacity", opacity) + "/>\n";
}

std::string SvgPart::svg() const {
    const int w = canvas_.pixelWidth(), h = canvas_.pixelHeight();
    const float ppu = character_art::kPixelsPerUnit;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                      "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " +
                      std::to_string(h) + "\">\n";
    out += "<!-- Dot Duel outfit part \"" + std::string(canvas_.name) +
           "\", drawn by dotduel-chargen: edit the outfit table there and regenerate. Units inside the group "
           "are world units around the part's joint, y up. -->\n";
    // The matrix maps x to (x - left) * ppu and y to (top - y) * ppu, so the canvas corner (left,
    // top) becomes pixel (0, 0) and y points up. With 100 pixels a unit, left -0.5 and top 0.8,
    // the joint at the origin would land on pixel (50, 80).
    out += "<g transform=\"matrix(" + num(ppu) + " 0 0 " + num(-ppu) + " " + num(-canvas_.left * ppu) + " " +
           num(canvas_.top * ppu) + ")\">\n";
    // SVG paints in document order, so this order is what puts a layer's fills over its own
    // outlines and over every earlier layer.
    for (const Layer& l : layers_) out += l.outlines + l.fills;
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace dd::chargen
