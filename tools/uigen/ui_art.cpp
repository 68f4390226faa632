// Screen art: backdrop, panels, buttons, icons, bars, shop and calendar cells, effects.

#include <cmath>
#include <functional>
#include <string>

#include "art.h"
#include "style.h"

namespace uigen {
namespace {

using namespace style;
using Points = std::vector<std::pair<double, double>>;

// The size becomes part of the asset name, so sized("Panel", 900, 1100) gives Panel_900x1100 and
// several sizes of one design keep distinct paths.
std::string sized(const std::string& name, int w, int h) {
    return name + "_" + std::to_string(w) + "x" + std::to_string(h);
}

// Stacked, growing translucent cards fake a blurred shadow without filters.
void softShadow(Svg& s, double x, double y, double w, double h, double r, double drop, double spread,
                int layers, double opacity) {
    // The cards overlap in the middle, so opacity builds up inwards. With 6 layers at 0.05, as the
    // notice uses, the core reaches 1 - 0.95^6, about 0.27, while the outermost rim stays at 0.05.
    for (int i = layers; i >= 1; --i) {
        // Spread is a double, so this isn't integer division: spread 12 over 6 layers grows by 12,
        // 10, 8, 6, 4 and 2. The corner radius grows by the same amount, which keeps the layers'
        // outlines parallel.
        const double grow = spread * i / layers;
        s.rect(x - grow, y - grow + drop, w + 2 * grow, h + 2 * grow, r + grow, filled(kInk, opacity));
    }
}

// Top and bottom are y values on the canvas, not fractions of the shape. Callers pass the painted
// shape's own edges when the first and last stops should land exactly on them.
Paint vertical(Svg& s, double top, double bottom, std::vector<Stop> stops) {
    return s.linear(0, top, 0, bottom, std::move(stops));
}

// A rectangle whose top corners alone are rounded: header bands of cards.
PathData topRounded(double x, double y, double w, double h, double r) {
    // The outline starts at the bottom left and runs clockwise, and the bottom corners stay square
    // so the band can meet a card body flush. It expects h to be at least r, or the first upright
    // would run downwards.
    PathData d;
    d.moveTo(x, y + h).lineTo(x, y + r).arcTo(r, false, true, x + r, y).lineTo(x + w - r, y);
    d.arcTo(r, false, true, x + w, y + r).lineTo(x + w, y + h).close();
    return d;
}

// ---- backdrop ----

void cloud(Svg& s, double cx, double cy, double scale) {
    // Offsets and radius are in unscaled units around the cloud's centre; the scale is applied
    // when drawing.
    struct Puff {
        double dx, dy, r;
    };
    // The puffs reach from -70 - 38 = -108 to 105 + 30 = 135. The flat base bar in the lambda
    // spans -110 to 135, so it closes the gaps under them; moving an outer puff means resizing
    // that bar.
    constexpr Puff kPuffs[] = {{-70, 10, 38}, {-30, -18, 52}, {25, -30, 60}, {75, -4, 44}, {105, 16, 30}};
    // The shift is scaled along with everything else, so a cloud at scale 0.5 shows 5 pixels of
    // shade where a full-size one shows 10.
    const auto draw = [&](double shift, Color c, double opacity) {
        s.rect(cx - 110 * scale, cy + (shift - 6) * scale, 245 * scale, 52 * scale, 26 * scale,
               filled(c, opacity));
        for (const Puff& p : kPuffs)
            s.circle(cx + p.dx * scale, cy + (p.dy + shift) * scale, p.r * scale, filled(c, opacity));
    };
    draw(10, kCloudShade, 0.9);  // the shaded underside peeks out below
    draw(0, kCloud, 0.95);
}

// Layers are painted back to front: sky, sun, clouds, hills, ground, rim light, tufts. The order
// matters because the ground hides the lower edges of the sky gradient and of the hills.
Svg background() {
    const int w = kScreenWidth, h = kScreenHeight;
    Svg s(w, h);
    s.rect(0, 0, w, h, 0,
           filled(vertical(s, 0, kGroundTop + 40, {{0, kSkyTop}, {0.55, kSkyMiddle}, {1, kSkyHorizon}})));
    // A soft sun glow warms the upper right.
    s.circle(860, 250, 300,
             filled(s.radial(860, 250, 300, {{0, kWhite, 0.55}, {0.35, kWhite, 0.2}, {1, kWhite, 0}})));
    // Size, position and height vary together here; clouds are drawn before the hills, so a cloud
    // moved low enough would go behind them.
    cloud(s, 230, 230, 1.0);
    cloud(s, 840, 430, 0.75);
    cloud(s, 590, 110, 0.55);
    cloud(s, 90, 500, 0.5);

    // Far hills: two soft humps behind the ground line.
    PathData far;
    // The hills close 10 below kGroundTop, while the ground's edge dips at most 6 below it. That
    // overlap keeps a strip of sky from showing between the two.
    far.moveTo(0, kGroundTop + 10).lineTo(0, kFarHillTop + 40);
    far.cubicTo(120, kFarHillTop - 10, 260, kFarHillTop - 20, 400, kFarHillTop + 30);
    far.cubicTo(520, kFarHillTop + 70, 620, kFarHillTop + 20, 760, kFarHillTop);
    far.cubicTo(900, kFarHillTop - 20, 1000, kFarHillTop + 20, w, kFarHillTop + 30);
    far.lineTo(w, kGroundTop + 10).close();
    s.path(far,
           filled(vertical(s, kFarHillTop - 20, kGroundTop, {{0, kHillFar.lighter(0.15)}, {1, kHillFar}})));

    // The ground the duellists stand on, with a gentle rolling top edge.
    PathData ground;
    // The two curves meet at x 560 with nearly equal slopes, 22 down over 180 coming in and 20
    // down over 160 going out, so the join shows no kink. Move the neighbouring control points
    // together.
    ground.moveTo(0, kGroundTop + 6);
    ground.cubicTo(200, kGroundTop - 26, 380, kGroundTop - 22, 560, kGroundTop);
    ground.cubicTo(720, kGroundTop + 20, 900, kGroundTop - 24, w, kGroundTop - 6);
    ground.lineTo(w, h).lineTo(0, h).close();
    s.path(ground,
           filled(vertical(
               s, kGroundTop - 30, h,
               {{0, kHillNear}, {0.08, kGrassTop}, {0.6, kGrassBottom}, {1, kGrassBottom.lighter(0.2)}})));
    // Sunlit hill line along the top of the grass.
    PathData rim;
    // This is the ground's top edge moved down by 4, point for point. Half of the 7 wide stroke is
    // 3.5, so the light stays on the grass instead of spilling onto the hills. A change to the
    // ground curve has to be repeated here.
    rim.moveTo(0, kGroundTop + 10);
    rim.cubicTo(200, kGroundTop - 22, 380, kGroundTop - 18, 560, kGroundTop + 4);
    rim.cubicTo(720, kGroundTop + 24, 900, kGroundTop - 20, w, kGroundTop - 2);
    s.path(rim, stroked(kWhite, 7, 0.35));

    // Grass tufts scattered just below the line.
    // Kept to the strip above the board, which would show them through its glass as clutter.
    constexpr std::pair<double, double> kTufts[] = {{60, 44},  {170, 62}, {300, 30}, {420, 58}, {520, 40},
                                                    {650, 60}, {760, 34}, {880, 56}, {990, 40}};
    // Each pair is the tuft's centre x and its foot's depth below kGroundTop. Blades rise at most
    // 20 above the foot, so even the shallowest tuft, at 30, keeps its tips 10 below kGroundTop
    // and on the grass.
    for (const auto& [x, dy] : kTufts) {
        const double y = kGroundTop + dy;
        PathData t;
        t.moveTo(x - 12, y).lineTo(x - 6, y - 16).lineTo(x - 2, y - 4).lineTo(x + 3, y - 20);
        t.lineTo(x + 6, y - 4).lineTo(x + 12, y - 14).lineTo(x + 14, y).close();
        s.path(t, filled(kGrassTuft, 0.55));
    }
    return s;
}

// ---- panels ----

Svg panel(int w, int h) {
    // The given size includes the shadow margins, so the visible card is smaller than the numbers
    // in the asset's name: kShadowSide less on each side, kShadowTop and kShadowBottom less above
    // and below.
    Svg s(w, h);
    const double x = kShadowSide, y = kShadowTop;
    const double cw = w - 2 * kShadowSide, ch = h - kShadowTop - kShadowBottom;
    // A spread of kShadowSide - 2 leaves the widest layer 2 pixels inside the left and right
    // canvas edges, so the shadow isn't cut off there.
    softShadow(s, x, y, cw, ch, kPanelRadius, kShadowDrop, kShadowSide - 2, kShadowLayers, kShadowOpacity);
    s.rect(x, y, cw, ch, kPanelRadius, filled(kCreamEdge));  // the rim shows as a lip at the bottom
    // The face is inset by 4 at the top and sides but by 10 at the bottom, since 4 + (ch - 14) =
    // ch - 10. That difference is what makes the lip.
    s.rect(x + 4, y + 4, cw - 8, ch - 14, kPanelRadius - 4,
           filled(vertical(s, y, y + ch, {{0, kCream}, {1, kCreamDeep}})));
    // The highlight runs 8 inside the face all round, and its radius shrinks by the same 8 so the
    // corners stay concentric.
    s.rect(x + 12, y + 12, cw - 24, ch - 30, kPanelRadius - 12, stroked(kWhite, 3, 0.75));
    return s;
}

// The body is a pill, its radius being half its height: at h 160 it is 130 tall with radius 65.
// The 30 left over holds the shadow, whose lowest layer ends at 8 + 8 + 130 + 12 = 158, just
// inside the canvas.
Svg notice(int w, int h) {
    Svg s(w, h);
    const double r = (h - 30) / 2.0;
    softShadow(s, 14, 8, w - 28, h - 30, r, 8, 12, 6, 0.05);
    s.rect(14, 8, w - 28, h - 30, r, filled(kInk, 0.9));
    s.rect(22, 14, w - 44, (h - 30) * 0.45, r - 8,
           filled(vertical(s, 14, 14 + (h - 30) * 0.45, {{0, kWhite, 0.22}, {1, kWhite, 0}})));
    s.rect(14, 8, w - 28, h - 30, r, stroked(kWhite, 3, 0.3));
    return s;
}

// ---- buttons ----

Svg button(int w, int h, const Tone& t) {
    Svg s(w, h);
    // The lip scales with the button: kButtonDepth applies at height 150, and a 120 tall button
    // gets four fifths of it. Rounding keeps the lip a whole number of pixels.
    const double depth = std::round(kButtonDepth * h / 150.0);
    // The 2 is a one pixel margin above and below, so the edge slab, which sits lower by depth,
    // ends at h - 1.
    const double bodyH = h - depth - 2;
    const double r = bodyH * kButtonRadiusShare;
    // The slab must come before the face: the same shape moved down by depth, it stays visible
    // only as the lip underneath.
    s.rect(1, 1 + depth, w - 2, bodyH, r, filled(t.edge));
    s.rect(1, 1, w - 2, bodyH, r,
           filled(vertical(s, 1, 1 + bodyH, {{0, t.light}, {0.45, t.base}, {1, t.deep}})));
    const double inset = bodyH * 0.09;
    // The shine is inset more at the sides, 1.6 times, than at the top, and the width gives up
    // twice that, 3.2, to keep it centred.
    s.rect(1 + inset * 1.6, 1 + inset, w - 2 - inset * 3.2, bodyH * kButtonShine, r - inset,
           filled(vertical(s, 1 + inset, 1 + inset + bodyH * kButtonShine,
                           {{0, kWhite, 0.5}, {1, kWhite, 0.04}})));
    s.rect(2, 2, w - 4, bodyH - 2, r - 1, stroked(t.edge, 2.5, 0.55));
    return s;
}

Svg roundButton(int size, const Tone& t) {
    Svg s(size, size);
    const double depth = std::round(kButtonDepth * size / 150.0);
    const double r = (size - depth - 2) / 2.0;
    // The face's centre is depth / 2 above the middle of the canvas, because the lip takes up the
    // bottom. A glyph centred on the canvas would therefore look slightly low on the face.
    const double cx = size / 2.0, cy = 1 + r;
    s.circle(cx, cy + depth, r, filled(t.edge));
    s.circle(cx, cy, r, filled(vertical(s, cy - r, cy + r, {{0, t.light}, {0.45, t.base}, {1, t.deep}})));
    // The gradient covers exactly the ellipse's own height: 0.45 r plus or minus 0.4 r gives 0.85
    // r to 0.05 r above the centre.
    s.ellipse(cx, cy - r * 0.45, r * 0.72, r * 0.4,
              filled(vertical(s, cy - r * 0.85, cy - r * 0.05, {{0, kWhite, 0.55}, {1, kWhite, 0.05}})));
    s.circle(cx, cy, r - 1.5, stroked(t.edge, 2.5, 0.55));
    return s;
}

// A settings switch: track and knob, the knob on the right when on.
Svg toggle(bool on) {
    // Both states use the same canvas and track, so swapping one picture for the other moves the
    // knob and changes the tone without shifting the control.
    const int w = 170, h = 90;
    Svg s(w, h);
    const Tone& t = on ? kGreen : kGrey;
    const double r = (h - 8) / 2.0;
    s.rect(2, 6, w - 4, h - 8, r, filled(t.edge));
    // The stops run from deep to base, darker at the top, the reverse of a button face, which
    // makes the track look hollow.
    s.rect(2, 2, w - 4, h - 8, r, filled(vertical(s, 2, h - 6, {{0, t.deep}, {1, t.base}})));
    s.rect(2, 2, w - 4, h - 8, r, stroked(t.edge, 2.5, 0.6));
    // The radius is 41, so the knob's centre is at x 127 when on and 43 when off. Its own radius
    // is 7 smaller, leaving an even gap to the track's rim at its end.
    const double kx = on ? w - 2 - r : 2 + r, ky = 2 + r;
    s.circle(kx, ky + 3, r - 7, filled(kInk, 0.18));
    s.circle(kx, ky, r - 7, filled(vertical(s, ky - r, ky + r, {{0, kWhite}, {1, 0xE6EBF2}})));
    s.circle(kx, ky, r - 7, stroked(t.edge, 2, 0.5));
    return s;
}

// ---- icons ----

// White glyphs with a soft navy shadow: they sit on buttons, and a tint turns them navy on cream.
using GlyphDraw = std::function<void(Svg&, Color, double)>;

// The same drawing function runs twice, first as the shadow and then in white on top, which is why
// it takes colour and opacity as arguments. The group has to be closed before the second call, or
// the white copy would be shifted as well.
Svg glyph(const GlyphDraw& draw) {
    Svg s(kIconSize, kIconSize);
    s.beginGroup("translate(0 " + num(kGlyphShadowDrop) + ")");
    draw(s, kInk, kGlyphShadowOpacity);
    s.endGroup();
    draw(s, kWhite, 1);
    return s;
}

// A positive softEdge strokes the shape in its own colour with round joins, which rounds the
// corners but also grows the shape by half that width. An edge of 12 adds 6 on every side, so
// leave room for it. At 0 the corners stay sharp.
Style solidGlyph(Color c, double opacity, double softEdge = 0) {
    Style st = filled(c, opacity);
    if (softEdge > 0) {
        st.stroke = solid(c);
        st.strokeWidth = softEdge;
        st.roundJoins = true;
    }
    return st;
}

void drawGear(Svg& s, Color c, double opacity) {
    const double cx = 64, cy = 64, outer = 54, root = 41;
    Points pts;
    constexpr int kTeeth = 8;
    // Each tooth adds five points, giving 40 in all. The valley at +22.5 degrees is left out
    // because it is the next tooth's -22.5 point.
    for (int i = 0; i < kTeeth; ++i) {
        const double a = i * 360.0 / kTeeth;
        for (const auto& [da, r] :
             {std::pair{-22.5, root}, {-13.0, root}, {-8.5, outer}, {8.5, outer}, {13.0, root}}) {
            // Subtracting 90 degrees turns angle 0 to point up, since y grows downwards; the first
            // tooth is therefore centred at the top.
            const double rad = (a + da - 90) * kPi / 180;
            pts.emplace_back(cx + r * std::cos(rad), cy + r * std::sin(rad));
        }
    }
    PathData d;
    // The circle lies inside the polygon, and the even-odd rule set below turns it into the axle
    // hole. The 5 wide soft edge is drawn around the hole too, narrowing its radius from 17 to
    // about 14.5.
    d.polygon(pts).circle(cx, cy, 17);
    Style st = solidGlyph(c, opacity, 5);
    st.evenOdd = true;
    s.path(d, st);
}

void drawPause(Svg& s, Color c, double opacity) {
    s.rect(34, 26, 22, 76, 8, filled(c, opacity));
    s.rect(72, 26, 22, 76, 8, filled(c, opacity));
}

void drawPlay(Svg& s, Color c, double opacity) {
    // The triangle is placed by its centroid rather than its box: (42 + 42 + 104) / 3 is about 63,
    // close to the icon's centre at 64, whereas the box's middle is at 73.
    s.polygon({{42, 26}, {42, 102}, {104, 64}}, solidGlyph(c, opacity, 12));
}

void drawClose(Svg& s, Color c, double opacity) {
    PathData d;
    // Both strokes belong to one path, so the crossing is painted once. As two paths, the
    // translucent shadow would be darker where they overlap.
    d.moveTo(36, 36).lineTo(92, 92).moveTo(92, 36).lineTo(36, 92);
    s.path(d, stroked(c, 22, opacity));
}

void drawVideo(Svg& s, Color c, double opacity) {
    PathData d;
    // The triangle is cut out of the screen by the even-odd rule, so whatever lies behind the icon
    // shows through it.
    d.roundedRect(14, 28, 100, 72, 16).polygon({{54, 46}, {54, 82}, {84, 64}});
    Style st = filled(c, opacity);
    st.evenOdd = true;
    s.path(d, st);
    s.rect(50, 104, 28, 8, 4, filled(c, opacity));
}

void drawBack(Svg& s, Color c, double opacity) {
    PathData d;
    // The shaft stops at x 32, just short of the head's corner at 30, so its end is buried in the
    // head. One path for both keeps the overlap from darkening in the shadow.
    d.moveTo(102, 64).lineTo(32, 64).moveTo(62, 32).lineTo(30, 64).lineTo(62, 96);
    s.path(d, stroked(c, 18, opacity));
}

void drawCheck(Svg& s, Color c, double opacity) {
    PathData d;
    d.moveTo(28, 66).lineTo(54, 92).lineTo(102, 38);
    s.path(d, stroked(c, 22, opacity));
}

void drawSound(Svg& s, Color c, double opacity) {
    s.polygon({{18, 50}, {40, 50}, {66, 26}, {66, 102}, {40, 78}, {18, 78}}, solidGlyph(c, opacity, 8));
    // The waves are quarter arcs around (72, 64), from 45 degrees above to 45 below. For r 18 the
    // arc runs from about (84.7, 51.3) to (84.7, 76.7), bulging to the right.
    for (const double r : {18.0, 34.0}) {
        const double a = 45 * kPi / 180;
        PathData w;
        w.moveTo(72 + r * std::cos(-a), 64 + r * std::sin(-a))
            .arcTo(r, false, true, 72 + r * std::cos(a), 64 + r * std::sin(a));
        s.path(w, stroked(c, 9, opacity));
    }
}

void drawMusic(Svg& s, Color c, double opacity) {
    s.ellipse(38, 94, 17, 13, filled(c, opacity), -20);
    s.ellipse(90, 84, 17, 13, filled(c, opacity), -20);
    // Each stem's right edge is its note head's centre plus the head's radius of 17: 38 + 17 = 55
    // and 90 + 17 = 107. The beam, drawn last, covers the tops of both stems.
    s.rect(45, 34, 10, 62, 3, filled(c, opacity));
    s.rect(97, 24, 10, 62, 3, filled(c, opacity));
    s.polygon({{45, 30}, {107, 18}, {107, 38}, {45, 50}}, solidGlyph(c, opacity, 4));
}

void drawVibrate(Svg& s, Color c, double opacity) {
    PathData phone;
    phone.roundedRect(40, 16, 48, 96, 12).roundedRect(48, 28, 32, 66, 4);
    Style st = filled(c, opacity);
    st.evenOdd = true;
    s.path(phone, st);
    // Side mirrors the zigzag about x 64: the lines start at 26 and 102 and their outer points
    // reach 16 and 112.
    for (const double side : {-1.0, 1.0}) {
        const double x = 64 + side * 38;
        PathData z;
        z.moveTo(x, 34)
            .lineTo(x + side * 10, 46)
            .lineTo(x, 58)
            .lineTo(x + side * 10, 70)
            .lineTo(x, 82)
            .lineTo(x + side * 10, 94);
        s.path(z, stroked(c, 7, opacity));
    }
}

void drawShirt(Svg& s, Color c, double opacity) {
    s.polygon({{44, 22},
               {64, 32},
               {84, 22},
               {114, 40},
               {102, 62},
               {90, 56},
               {90, 106},
               {38, 106},
               {38, 56},
               {26, 62},
               {14, 40}},
              solidGlyph(c, opacity, 8));
}

void drawHome(Svg& s, Color c, double opacity) {
    PathData d;
    // The door added next ends at y 108, level with the foot of the walls, and even-odd filling
    // makes it an opening.
    d.polygon({{64, 18}, {114, 62}, {100, 62}, {100, 108}, {28, 108}, {28, 62}, {14, 62}});
    d.roundedRect(54, 74, 20, 34, 4);
    Style st = solidGlyph(c, opacity, 6);
    st.evenOdd = true;
    s.path(d, st);
}

// Object icons: coloured, navy-outlined things that stand on their own.

Svg coin() {
    Svg s(kIconSize, kIconSize);
    s.circle(64, 66, 52, filled(kGold.edge));
    s.circle(64, 66, 52, stroked(kInk, kIconOutline));
    // The face is centred 6 higher than the rim and is 8 smaller in radius. Before the outline is
    // added, that leaves 2 of rim at the top and 14 at the bottom, which gives the coin its
    // thickness.
    s.circle(64, 60, 44,
             filled(vertical(s, 16, 104, {{0, kGold.light}, {0.5, kGold.base}, {1, kGold.deep}})));
    s.circle(64, 60, 35, stroked(kGold.edge, 3, 0.55));
    // The darker star lies 2 lower than the light one drawn over it, so the star looks raised.
    s.polygon(starPoints(64, 62, 21, 9, 5), solidGlyph(kGold.edge, 0.75, 3));
    s.polygon(starPoints(64, 60, 21, 9, 5), solidGlyph(kGold.light, 1, 3));
    s.ellipse(42, 38, 13, 7, filled(kWhite, 0.75), -38);
    return s;
}

Svg gift() {
    Svg s(kIconSize, kIconSize);
    const Style outline = stroked(kInk, kIconOutline);
    // The loops come first so that the lid and the knot cover their inner ends. After them the lid
    // overlaps the box by 8, and the ribbon crosses both.
    for (const double side : {-1.0, 1.0}) {
        s.ellipse(64 + side * 17, 32, 19, 12, filled(kGold.base), side * 28);
        s.ellipse(64 + side * 17, 32, 19, 12, outline, side * 28);
    }
    s.rect(24, 60, 80, 52, 8, filled(vertical(s, 60, 112, {{0, kRed.base}, {1, kRed.deep}})));
    s.rect(24, 60, 80, 52, 8, outline);
    s.rect(16, 42, 96, 26, 8, filled(vertical(s, 42, 68, {{0, kRed.light}, {1, kRed.base}})));
    s.rect(16, 42, 96, 26, 8, outline);
    s.rect(55, 42, 18, 70, 2, filled(vertical(s, 42, 112, {{0, kGold.light}, {1, kGold.deep}})));
    s.rect(55, 42, 18, 70, 2, stroked(kInk, 4));
    s.circle(64, 38, 10, filled(kGold.light));
    s.circle(64, 38, 10, stroked(kInk, 5));
    s.rect(22, 46, 26, 6, 3, filled(kWhite, 0.5));
    return s;
}

Svg star(bool lit) {
    Svg s(kIconSize, kIconSize);
    // Both states share these points, so a lit star laid over an unlit one matches its outline.
    // The centre is at 70 because a five-pointed star reaches 58 up but only 58 * cos 36, about
    // 47, down; this puts its middle close to 64.
    const auto pts = starPoints(64, 70, 58, 26, 5);
    if (lit) {
        s.polygon(pts, filled(vertical(s, 12, 118, {{0, kGold.light}, {0.5, kGold.base}, {1, kGold.deep}})));
        s.polygon(pts, stroked(kInk, kIconOutline));
        s.polygon(starPoints(64, 70, 34, 15, 5), solidGlyph(kGold.light, 0.55, 4));
        s.ellipse(50, 46, 10, 6, filled(kWhite, 0.85), -35);
    } else {
        // Unlit: a hollow socket rather than a dimmer star, so it reads without colour too.
        s.polygon(pts, filled(kStone.base));
        s.polygon(pts, stroked(kInkSoft, kIconOutline, 0.75));
        s.polygon(starPoints(64, 72, 34, 15, 5), solidGlyph(kStone.edge, 0.55, 4));
    }
    return s;
}

// Draws into an existing canvas so that the plain icon and the shop's lock cover can share it.
void drawLock(Svg& s) {
    PathData shackle;
    // The ends are 48 apart, twice the radius, so the arc is a half circle whose top is at 44 - 24
    // = 20, where the shackle's gradient starts. The legs run down to 62, and the body, starting
    // at 56, hides their ends.
    shackle.moveTo(40, 62).lineTo(40, 44).arcTo(24, false, true, 88, 44).lineTo(88, 62);
    s.path(shackle, stroked(kInk, 22));
    // Stroking the same path again at 10 over 22 leaves an ink outline 6 wide on both sides of the
    // metal.
    s.path(shackle, stroked(vertical(s, 20, 62, {{0, kStone.light}, {1, kStone.deep}}), 10));
    s.rect(22, 56, 84, 60, 14,
           filled(vertical(s, 56, 116, {{0, kGold.light}, {0.5, kGold.base}, {1, kGold.deep}})));
    s.rect(22, 56, 84, 60, 14, stroked(kInk, kIconOutline));
    s.circle(64, 80, 9, filled(kInk));
    s.rect(59, 82, 10, 20, 4, filled(kInk));
    s.rect(32, 63, 30, 7, 3.5, filled(kWhite, 0.55));
}

Svg lock() {
    Svg s(kIconSize, kIconSize);
    drawLock(s);
    return s;
}

Svg tick(int size) {
    Svg s(size, size);
    // The 6 taken off the radius makes room for half of the white ring, 3, and for the shadow,
    // which is 3 lower.
    const double c = size / 2.0, r = size / 2.0 - 6;
    s.circle(c, c + 3, r, filled(kInk, 0.25));
    s.circle(c, c, r,
             filled(vertical(s, c - r, c + r, {{0, kGreen.light}, {0.5, kGreen.base}, {1, kGreen.deep}})));
    s.circle(c, c, r, stroked(kWhite, 6));
    // The check mark is laid out on a 128 grid and scaled to the requested size; the ring's width
    // and the shadow's offset don't scale.
    const double k = size / 128.0;
    PathData d;
    d.moveTo(36 * k, 66 * k).lineTo(56 * k, 86 * k).lineTo(94 * k, 44 * k);
    s.path(d, stroked(kWhite, 14 * k));
    return s;
}

// ---- bars and badges ----

Svg barFrame(int w, int h) {
    Svg s(w, h);
    const double r = h / 2.0 - 1;
    s.rect(1, 1, w - 2, h - 2, r, filled(kInk));
    // The track's inset: 5 for height 44 and 7 for height 60. barFill and meterFill repeat this
    // formula, and all three must change together or the fill no longer fits the track. The
    // track's radius, r - in + 1, equals the fill's h / 2 - in.
    const double in = std::round(h * 0.12);
    s.rect(in, in, w - 2 * in, h - 2 * in, r - in + 1,
           filled(vertical(s, in, h - in, {{0, kInk.darker(0.45)}, {1, kInk.darker(0.2)}})));
    s.rect(1.5, 1.5, w - 3, h - 3, r - 0.5, stroked(kWhite, 2, 0.25));
    return s;
}

// The fill sits exactly inside the frame's track when both share one rectangle.
Svg barFill(int w, int h, Color light, Color base, Color deep) {
    Svg s(w, h);
    const double in = std::round(h * 0.12);
    const double r = h / 2.0 - in;
    s.rect(in, in, w - 2 * in, h - 2 * in, r,
           filled(vertical(s, in, h - in, {{0, light}, {0.5, base}, {1, deep}})));
    // The shine's radius is half its height, 0.16 against 0.32, so it has round ends, and it
    // starts 0.6 r in to stay clear of the fill's curved end.
    s.rect(in + r * 0.6, in + 2, w - 2 * in - r * 1.2, (h - 2 * in) * 0.32, (h - 2 * in) * 0.16,
           filled(kWhite, 0.4));
    return s;
}

Svg meterFill(int w, int h) {
    Svg s = barFill(w, h, kGold.light, kOrange.base, kOrange.deep);
    const double in = std::round(h * 0.12);
    const double r = h / 2.0 - in;
    // Candy stripes only over the straight part, so none pokes past the rounded ends.
    const double slant = h - 2 * in;
    // The slant equals the track's height, so the stripes lean at 45 degrees. At 700 by 60, in is
    // 7, r 23 and slant 46: x starts at 30 and may go up to 602, giving 12 stripes, the last at
    // 558. A bar too short for one stripe gets none.
    for (double x = in + r; x + 22 + slant <= w - in - r; x += 48)
        s.polygon({{x + slant, in}, {x + slant + 22, in}, {x + 22, h - in}, {x, h - in}},
                  filled(kWhite, 0.16));
    return s;
}

Svg levelBadge(int w, int h) {
    Svg s(w, h);
    const double r = h / 2.0 - 2;
    s.rect(2, 4, w - 4, h - 6, r, filled(kInk, 0.35));
    s.rect(2, 2, w - 4, h - 6, r, filled(kInk));
    // The orange runs from 6 to h - 8 and the ink from 2 to h - 4, an even border of 4.
    s.rect(6, 6, w - 12, h - 14, r - 4,
           filled(vertical(s, 6, h - 8, {{0, kOrange.light}, {0.5, kOrange.base}, {1, kOrange.deep}})));
    s.rect(14, 9, w - 28, (h - 14) * 0.36, (h - 14) * 0.18, filled(kWhite, 0.4));
    return s;
}

Svg badgeDot(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    s.circle(c, c, c - 1, filled(kWhite));
    // This leaves a white rim 4 wide. The rim and the highlight use fixed offsets, so they suit
    // small dots and don't scale with the size.
    s.circle(c, c, c - 5,
             filled(vertical(s, 5, size - 5, {{0, kRed.light}, {0.45, kRed.base}, {1, kRed.deep}})));
    s.ellipse(c - 5, c - 8, 7, 4, filled(kWhite, 0.6), -30);
    return s;
}

// The tutorial's pointer: a chunky arrow pointing down at what to press, white-rimmed to read on
// any panel or on the board.
Svg hintArrow() {
    Svg s(128, 160);
    // The rim's width of 14 adds 7 on each side, so the tip at 146 reaches 153, and the shadow, 6
    // lower, reaches 159 on a canvas of 160. A longer arrow needs a taller canvas.
    const Points arrow{{42, 10}, {86, 10}, {86, 76}, {116, 76}, {64, 146}, {12, 76}, {42, 76}};
    Style shadow = solidGlyph(kInk, 0.3, 14);
    s.beginGroup("translate(0 6)");
    s.polygon(arrow, shadow);
    s.endGroup();
    s.polygon(arrow, solidGlyph(kWhite, 1, 14));
    // Without a stroke of its own, the coloured arrow leaves the outer 7 of the white one showing
    // as a rim.
    s.polygon(arrow,
              filled(vertical(s, 10, 146, {{0, kOrange.light}, {0.45, kOrange.base}, {1, kOrange.deep}})));
    s.rect(50, 18, 12, 52, 6, filled(kWhite, 0.45));
    return s;
}

// ---- shop cells ----

constexpr int kShopCell = 240;
// The overlays below take their radius from this one and use the same canvas as the cell, so they
// line up when stacked on it.
constexpr double kShopRadius = 32;

Svg shopCell() {
    Svg s(kShopCell, kShopCell);
    // The blue slab is the face moved down by 6 and forms the lip. The face itself spans 4 to 230
    // vertically, the bounds the overlays follow.
    s.rect(4, 10, kShopCell - 8, kShopCell - 14, kShopRadius, filled(0xB4D5F0));
    s.rect(4, 4, kShopCell - 8, kShopCell - 14, kShopRadius,
           filled(vertical(s, 4, kShopCell - 10, {{0, kWhite}, {1, 0xE4F2FF}})));
    s.rect(4, 4, kShopCell - 8, kShopCell - 14, kShopRadius, stroked(0x9CC8EE, 3));
    s.rect(12, 12, kShopCell - 24, kShopCell - 30, kShopRadius - 8, stroked(kWhite, 3, 0.9));
    return s;
}

Svg wornMark() {
    Svg s(kShopCell, kShopCell);
    // The border is centred 2 inside the face on all sides, with its radius smaller by 2 to match.
    // The badge comes afterwards so that it covers the border in the corner.
    s.rect(6, 6, kShopCell - 12, kShopCell - 18, kShopRadius - 2, stroked(kGreen.base, 8));
    const double cx = kShopCell - 42, cy = 42, r = 28;
    s.circle(cx, cy + 3, r, filled(kInk, 0.25));
    s.circle(cx, cy, r, filled(vertical(s, cy - r, cy + r, {{0, kGreen.light}, {1, kGreen.deep}})));
    s.circle(cx, cy, r, stroked(kWhite, 5));
    PathData d;
    d.moveTo(cx - 13, cy + 1).lineTo(cx - 4, cy + 10).lineTo(cx + 13, cy - 9);
    s.path(d, stroked(kWhite, 8));
    return s;
}

Svg lockCover() {
    Svg s(kShopCell, kShopCell);
    // This is exactly the face's rectangle, so the lip below it isn't dimmed.
    s.rect(4, 4, kShopCell - 8, kShopCell - 14, kShopRadius, filled(kInk, 0.55));
    // The scale applies before the shift, so 66 and 58 are in cell units. The lock's middle lands
    // at 66 + 64 * 0.85 = 120.4, about half the cell's width.
    s.beginGroup("translate(66 58) scale(0.85)");
    drawLock(s);
    s.endGroup();
    return s;
}

Svg rollHighlight() {
    Svg s(kShopCell, kShopCell);
    // The extra 6 off the height allows for the lip: at inset 8 the ring is 4 inside the face on
    // all four sides, and its radius of 28 is likewise 4 less than the face's.
    const auto ring = [&](double inset, Color c, double width, double opacity) {
        s.rect(inset, inset, kShopCell - 2 * inset, kShopCell - 6 - 2 * inset, kShopRadius - inset + 4,
               stroked(c, width, opacity));
    };
    // The wide, faint ring goes first so that it shows as a glow around the solid one. Its outer
    // edge, 8 - 16 / 2 = 0, just touches the canvas, so it has no room to widen.
    ring(8, kOrange.light, 16, 0.45);
    ring(8, kOrange.base, 8, 1);
    ring(14, kWhite, 3, 0.85);
    return s;
}

// ---- daily calendar ----

constexpr int kDayW = 230, kDayH = 260;
constexpr double kDayRadius = 28;
constexpr double kDayHeader = 58;  // room for the "Day N" caption

// The state picks the tone, the body colour and the extras in dayCell; the order of the values
// isn't relied on there.
enum class Day { Claimable, Claimed, Locked };

Svg dayCell(Day look) {
    Svg s(kDayW, kDayH);
    // The margins hold the lip and the glow. The card ends at y 250, the lip at 256 and the outer
    // glow at 259, one pixel inside the canvas.
    const double x = 8, y = 8, w = kDayW - 16, h = kDayH - 18;
    // Locked is the fallback in both this choice and the body's, so a new state would come out
    // grey until it gets its own branch.
    const Tone& tone = look == Day::Claimable ? kOrange : look == Day::Claimed ? kGreen : kGrey;
    const Color body = look == Day::Claimable ? kCream
                       : look == Day::Claimed ? Color(0xE8F6E3)
                                              : Color(0xE3E7ED);
    if (look == Day::Claimable) {
        // An outer glow invites the press.
        s.rect(x - 7, y - 7, w + 14, h + 16, kDayRadius + 7, filled(kOrange.light, 0.35));
        // The second glow lies over the first, so the halo gets stronger towards the card. Both
        // are drawn before the card, which covers their middles.
        s.rect(x - 4, y - 4, w + 8, h + 10, kDayRadius + 4, filled(kOrange.base, 0.35));
    }
    s.rect(x, y + 6, w, h, kDayRadius, filled(tone.edge));
    s.rect(x, y, w, h, kDayRadius, filled(vertical(s, y, y + h, {{0, body.lighter(0.4)}, {1, body}})));
    s.path(topRounded(x, y, w, kDayHeader, kDayRadius),
           filled(vertical(s, y, y + kDayHeader, {{0, tone.light}, {0.6, tone.base}, {1, tone.deep}})));
    s.rect(x + 14, y + 5, w - 28, kDayHeader * 0.3, kDayHeader * 0.15, filled(kWhite, 0.35));
    // The outline follows the header so that it runs unbroken over the band's edges.
    s.rect(x, y, w, h, kDayRadius, stroked(tone.edge, look == Day::Claimable ? 5 : 3.5));
    // The veil must stay last: it dims the header, its shine and the body together.
    if (look == Day::Locked) s.rect(x, y, w, h, kDayRadius, filled(kInk, 0.12));
    return s;
}

// ---- effects ----

Svg burst(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    // One paint serves all twelve rays: it is centred on the canvas, so each ray fades by its
    // distance from the middle, and the short ones end while still partly visible.
    const Paint rays = s.radial(c, c, c, {{0, kWhite, 1}, {0.4, kGold.light, 0.85}, {1, kGold.base, 0}});
    for (int i = 0; i < 12; ++i) {
        const double len = i % 2 == 0 ? c - 2 : c * 0.68;
        const double half = i % 2 == 0 ? 11 : 8;
        const double a = i * 30 * kPi / 180;
        // Sine and negated cosine make angle 0 point up and turn clockwise. The ray's base lies
        // across this direction through the centre: for the first ray at size 256 it runs from
        // (139, 128) to (117, 128), with the tip at (128, 2).
        const double ux = std::sin(a), uy = -std::cos(a);
        s.polygon(
            {{c - uy * half, c + ux * half}, {c + ux * len, c + uy * len}, {c + uy * half, c - ux * half}},
            filled(rays));
    }
    // The bright core hides the place where the ray bases cross.
    s.circle(c, c, c * 0.45, filled(s.radial(c, c, c * 0.45, {{0, kWhite, 0.95}, {1, kWhite, 0}})));
    s.polygon(starPoints(c, c, c * 0.42, c * 0.08, 4), filled(kWhite));
    return s;
}

Svg ringFlash(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    // A single disc makes the ring through its stops: clear out to 0.6 of the radius, brightest at
    // 0.8, about 102 of 127 at size 256, and fading to nothing on both sides, which a stroked
    // circle wouldn't do.
    s.circle(c, c, c - 1,
             filled(s.radial(c, c, c - 1,
                             {{0, kWhite, 0},
                              {0.6, kWhite, 0},
                              {0.8, kWhite, 0.95},
                              {0.88, kGold.light, 0.6},
                              {1, kWhite, 0}})));
    return s;
}

Svg spark(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    s.circle(
        c, c, c - 1,
        filled(s.radial(c, c, c - 1, {{0, kGold.light, 0.85}, {0.5, kGold.base, 0.3}, {1, kGold.base, 0}})));
    s.polygon(starPoints(c, c, c - 2, c * 0.14, 4), filled(kWhite));
    // Half the length and turned by 45 degrees, this star fills the gaps between the main one's
    // points.
    s.polygon(starPoints(c, c, c * 0.5, c * 0.1, 4, 45), filled(kWhite, 0.8));
    return s;
}

// White so a tint gives it any colour.
Svg glow(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    // The last stop is fully transparent at c - 1, so no rim or square canvas edge shows when it
    // is enlarged.
    s.circle(c, c, c - 1,
             filled(s.radial(c, c, c - 1, {{0, kWhite, 0.85}, {0.45, kWhite, 0.35}, {1, kWhite, 0}})));
    return s;
}

// The glow behind a reward: soft wedges around a bright core, turned slowly by the scenes. Even
// spacing keeps the spin smooth; the wedges fade out so no hard edge shows at any angle.
Svg rays(int size) {
    Svg s(size, size);
    const double c = size / 2.0;
    const double r = c - 1;
    const Paint wedge = s.radial(c, c, r, {{0, kWhite, 0.9}, {0.35, kGold.light, 0.7}, {1, kGold.base, 0}});
    constexpr int kRays = 16;
    for (int i = 0; i < kRays; ++i) {
        // Each wedge fills 0.44 of its 22.5 degree slot, about 9.9 degrees, leaving wider gaps
        // than rays. The fraction makes the sum a double before the division by kRays.
        const double a0 = (i - 0.22) * 2 * kPi / kRays, a1 = (i + 0.22) * 2 * kPi / kRays;
        s.polygon({{c, c},
                   {c + std::sin(a0) * r, c - std::cos(a0) * r},
                   {c + std::sin(a1) * r, c - std::cos(a1) * r}},
                  filled(wedge));
    }
    // The core covers the crowded tips where the sixteen wedges meet.
    s.circle(
        c, c, r * 0.55,
        filled(s.radial(c, c, r * 0.55, {{0, kWhite, 0.85}, {0.5, kGold.light, 0.45}, {1, kGold.light, 0}})));
    return s;
}

// The pieces below use fixed coordinates around (20, 20), so changing this size alone would push
// them off centre.
constexpr int kConfetti = 40;

Svg confettiRect() {
    Svg s(kConfetti, kConfetti);
    // The tilt is part of the picture and turns about the canvas's middle. The lighter left half
    // is inside the group so that it tilts too.
    s.beginGroup("rotate(20 20 20)");
    s.rect(13, 5, 14, 30, 2, filled(kOrange.base));
    s.rect(13, 5, 7, 30, 2, filled(kOrange.light, 0.8));
    s.endGroup();
    return s;
}

Svg confettiDot() {
    Svg s(kConfetti, kConfetti);
    s.circle(20, 20, 12, filled(kGreen.base));
    s.ellipse(16, 16, 5, 3, filled(kWhite, 0.6), -35);
    return s;
}

Svg confettiTriangle() {
    Svg s(kConfetti, kConfetti);
    s.polygon({{20, 5}, {35, 33}, {5, 33}}, solidGlyph(kBlue.base, 1, 3));
    return s;
}

Svg confettiStrip() {
    Svg s(kConfetti, kConfetti);
    PathData d;
    // Control points on either side of (24, 16) lie nearly in line, so the wave passes through it
    // without a visible corner.
    d.moveTo(6, 30).cubicTo(12, 10, 18, 34, 24, 16).cubicTo(28, 6, 32, 14, 34, 8);
    s.path(d, stroked(kGold.base, 6));
    return s;
}

}  // namespace

// Appends the whole set to out and leaves earlier entries alone. The names given here become the
// asset paths, so renaming or resizing an entry also changes where it is found.
void addUiArt(std::vector<Art>& out) {
    const auto add = [&](std::string path, Svg svg) {
        out.push_back({"UI/" + path + ".svg", std::move(svg)});
    };

    add("Background", background());

    // The first pair is spelled out because the braced ones after it give the compiler no type to
    // deduce for the list. The same holds for Family below.
    for (const auto& [w, h] : {std::pair{900, 1100}, {900, 700}, {820, 900}, {600, 400}})
        add("Panels/" + sized("Panel", w, h), panel(w, h));
    add("Panels/" + sized("Notice", 900, 160), notice(900, 160));

    struct Family {
        const char* name;
        const Tone* tone;
    };
    for (const Family& f :
         {Family{"Orange", &kOrange}, {"Green", &kGreen}, {"Blue", &kBlue}, {"Grey", &kGrey}}) {
        add("Buttons/" + sized(f.name, 420, 150), button(420, 150, *f.tone));
        add("Buttons/" + sized(f.name, 300, 120), button(300, 120, *f.tone));
        // Round buttons come in one size, so their names carry no size suffix.
        add("Buttons/" + std::string(f.name) + "_Round", roundButton(140, *f.tone));
    }
    add("Buttons/ToggleOn", toggle(true));
    add("Buttons/ToggleOff", toggle(false));

    add("Icons/Coin", coin());
    add("Icons/Gift", gift());
    add("Icons/StarLit", star(true));
    add("Icons/StarUnlit", star(false));
    add("Icons/Lock", lock());
    // From here on, most icons go through glyph, which adds the shadow; the coloured ones above
    // draw themselves.
    add("Icons/Settings", glyph(drawGear));
    add("Icons/Pause", glyph(drawPause));
    add("Icons/Play", glyph(drawPlay));
    add("Icons/Close", glyph(drawClose));
    add("Icons/Video", glyph(drawVideo));
    add("Icons/Back", glyph(drawBack));
    add("Icons/Check", glyph(drawCheck));
    add("Icons/Sound", glyph(drawSound));
    add("Icons/Music", glyph(drawMusic));
    add("Icons/Vibrate", glyph(drawVibrate));
    add("Icons/Shirt", glyph(drawShirt));
    add("Icons/Home", glyph(drawHome));

    // A frame and its fills must be made at the same size, here 300 by 44 and below 700 by 60,
    // because the fill's inset is worked out from the height alone.
    add("Hud/HpBarFrame", barFrame(300, 44));
    add("Hud/HpBarFillGreen", barFill(300, 44, kGreen.light, kGreen.base, kGreen.deep));
    add("Hud/HpBarFillRed", barFill(300, 44, kRed.light, kRed.base, kRed.deep));
    add("Hud/LevelBadge", levelBadge(160, 70));
    add("Hud/GiftMeterFrame", barFrame(700, 60));
    add("Hud/GiftMeterFill", meterFill(700, 60));
    add("Hud/BadgeDot", badgeDot(48));
    add("Hud/HintArrow", hintArrow());

    add("Shop/CellFrame", shopCell());
    add("Shop/WornMark", wornMark());
    add("Shop/LockCover", lockCover());
    add("Shop/RollHighlight", rollHighlight());

    add("Daily/DayClaimable", dayCell(Day::Claimable));
    add("Daily/DayClaimed", dayCell(Day::Claimed));
    add("Daily/DayLocked", dayCell(Day::Locked));
    add("Daily/Tick", tick(128));

    add("Effects/Burst", burst(256));
    add("Effects/RingFlash", ringFlash(256));
    add("Effects/Spark", spark(64));
    add("Effects/Glow", glow(512));
    add("Effects/Rays", rays(512));
    add("Effects/ConfettiRect", confettiRect());
    add("Effects/ConfettiDot", confettiDot());
    add("Effects/ConfettiTriangle", confettiTriangle());
    add("Effects/ConfettiStrip", confettiStrip());
}

}  // namespace uigen
