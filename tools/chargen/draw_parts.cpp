/*
 * Draws one named part of a character (head, body, arm, leg, bow or arrow) as SVG text, with
 * colours and styles taken from an Outfit. drawPart finds the part's canvas, hands an SvgPart to
 * the matching draw function and returns its text. Each draw function adds shapes from back to
 * front, with layer() calls between groups, so the order of calls decides what covers what.
 * Coordinates have y pointing up and the character facing +x; arms and legs hang down from a joint
 * at (0, 0).
 */
#include "draw_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dd::chargen {

namespace {

// Fixed colours shared by the parts. kWhite and kInk also go through mix(), so they have to stay
// in the "#rrggbb" form.
constexpr const char* kWhite = "#ffffff";
constexpr const char* kInk = "#2b2340";
constexpr const char* kBone = "#efe6cf";
constexpr const char* kBlush = "#ff7f8a";
constexpr const char* kErmine = "#fbfaf4";

// Blends two "#rrggbb" colours; t = 0 gives a.
Hex mix(const Hex& a, const Hex& b, float t) {
    // Channel i starts at character 1 + 2 * i, so red is at 1, green at 3 and blue at 5.
    // std::substr throws when the start lies past the end and std::stoi throws when it finds no
    // digits, so paint() has to yield a full "#rrggbb" here.
    const auto channel = [](const Hex& h, int i) { return std::stoi(h.substr(1 + 2 * i, 2), nullptr, 16); };
    char out[8];
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = static_cast<int>(std::lround(channel(paint(a), i) * (1 - t) + channel(paint(b), i) * t));
    // The buffer holds exactly '#', six digits and the terminator. That fits while t stays within
    // 0 to 1, which keeps each channel within 0 to 255. Black mixed with white at 0.35 gives 89.25
    // per channel, rounded to 89, so "#595959".
    std::snprintf(out, sizeof out, "#%02x%02x%02x", c[0], c[1], c[2]);
    return out;
}
Hex lighter(const Hex& h, float t = 0.35f) {
    return mix(h, kWhite, t);
}
// Moves towards the ink colour, not towards black, so shadows get a violet tint: white at the
// default 0.3 becomes "#bfbdc6". A colour already darker than the ink gets lighter instead; black
// becomes "#0d0b13".
Hex darker(const Hex& h, float t = 0.3f) {
    return mix(h, kInk, t);
}
// An empty colour means "not set". The result is a reference, and a literal fallback is a
// temporary that ends with the full expression, so use the result at once or copy it, as the horn
// colours below do.
const Hex& orElse(const Hex& h, const Hex& fallback) {
    return h.empty() ? fallback : h;
}

// A four-pointed glint.
void glint(SvgPart& s, Vec2 c, float r) {
    // The outline alternates between tips at distance r on the axes and notches at k on both
    // coordinates. A smaller factor makes the star thinner; r = 0.04 puts the notches at 0.0112.
    const float k = r * 0.28f;
    s.polygon({{c.x, c.y + r},
               {c.x + k, c.y + k},
               {c.x + r, c.y},
               {c.x + k, c.y - k},
               {c.x, c.y - r},
               {c.x - k, c.y - k},
               {c.x - r, c.y},
               {c.x - k, c.y + k}},
              kWhite, false);
}

// White fur with black tails along a line from a to b.
void ermineBand(SvgPart& s, Vec2 a, Vec2 b, float width) {
    s.capsule(a, b, width, kErmine);
    // One tail per 0.09 of length, rounded down, but at least two. The cape's hem is 0.32 long,
    // which gives 3.55 and so 3 tails; the 0.06 cuff of a puffed sleeve gives 0 and is raised to
    // 2.
    const int tails = std::max(2, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 0.09f));
    for (int i = 0; i < tails; ++i) {
        // The half step centres each tail in its share of the band, so none sits on an end: three
        // tails land at 1/6, 1/2 and 5/6. They stay upright however the band slopes.
        const float t = (i + 0.5f) / tails;
        const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        s.ellipse(p, 0.008f, 0.018f, 0, kInk, false);
    }
}

// Headgear under which no hair is drawn. With the other kinds the hair is painted first and the
// hat goes over it.
bool coversHair(Headgear g) {
    return g == Headgear::knightHelm || g == Headgear::hornHelm || g == Headgear::hood ||
           g == Headgear::crestHelm;
}
// A subset of coversHair: the two helms that closedHelm() draws. The crest helm and the hood hide
// the hair but leave the face open, so they must not be listed here.
bool coversFace(Headgear g) {
    return g == Headgear::knightHelm || g == Headgear::hornHelm;
}

// ------------------------------------------------------------------------------------------ head

constexpr Vec2 kHeadCenter{0.01f, 0.25f};
// closedHelm() uses the same centre with radius 0.225, which leaves a rim of 0.025 around the
// skin. A larger head needs a larger helm.
constexpr float kHeadRadius = 0.2f;

// Long hair is drawn in two halves: this length falls behind the neck and head, and hairTop() adds
// the same cap that short hair uses.
void hairBack(SvgPart& s, const Outfit& o) {
    if (o.hairStyle == Hair::long_ && !coversHair(o.headgear))
        s.path(M({-0.04f, 0.44f}) + C({-0.26f, 0.44f}, {-0.31f, 0.2f}, {-0.27f, -0.04f}) +
                   C({-0.2f, -0.08f}, {-0.12f, -0.06f}, {-0.06f, -0.02f}) + L({-0.02f, 0.2f}),
               o.hair);
}

// Runs after the skull circle so the hair lies on it. The switch has no default, so a new style
// draws nothing until it gets a case here.
void hairTop(SvgPart& s, const Outfit& o) {
    if (coversHair(o.headgear)) return;
    switch (o.hairStyle) {
        case Hair::none:
            return;
        case Hair::short_:
        case Hair::long_:
            s.path(M({0.19f, 0.36f}) + C({0.16f, 0.5f}, {-0.12f, 0.54f}, {-0.2f, 0.39f}) +
                       C({-0.24f, 0.31f}, {-0.22f, 0.19f}, {-0.16f, 0.1f}) + L({-0.1f, 0.22f}) +
                       C({-0.06f, 0.3f}, {0.05f, 0.34f}, {0.19f, 0.36f}),
                   o.hair);
            s.stroke(M({0.1f, 0.44f}) + Q({-0.04f, 0.48f}, {-0.14f, 0.42f}), 0.018f, lighter(o.hair, 0.3f),
                     false, 0.8f);
            return;
        case Hair::spiky:
            s.polygon({{0.19f, 0.35f},
                       {0.24f, 0.46f},
                       {0.13f, 0.45f},
                       {0.11f, 0.57f},
                       {0.01f, 0.49f},
                       {-0.08f, 0.58f},
                       {-0.12f, 0.47f},
                       {-0.25f, 0.5f},
                       {-0.21f, 0.38f},
                       {-0.29f, 0.31f},
                       {-0.2f, 0.25f},
                       {-0.21f, 0.13f},
                       {-0.1f, 0.22f},
                       {0.0f, 0.31f},
                       {0.1f, 0.34f}},
                      o.hair);
            return;
        case Hair::topknot:
            s.path(M({0.16f, 0.39f}) + C({0.1f, 0.48f}, {-0.12f, 0.5f}, {-0.19f, 0.36f}) +
                       C({-0.2f, 0.3f}, {-0.19f, 0.26f}, {-0.17f, 0.22f}) +
                       C({-0.06f, 0.34f}, {0.06f, 0.38f}, {0.16f, 0.39f}),
                   o.hair);
            s.circle({-0.07f, 0.52f}, 0.065f, o.hair);
            // The tie goes on last to cover the seam between the bun, whose lower edge is at 0.52
            // - 0.065 = 0.455, and the hair below it.
            s.capsule({-0.12f, 0.465f}, {-0.02f, 0.465f}, 0.03f, orElse(o.trim, "#c9b27a"));
            return;
    }
}

void eye(SvgPart& s, Vec2 at, float ry) {
    s.ellipse(at, 0.03f, ry, 0, kInk, false);
    // The highlight rises with the eye's height: ry = 0.042 puts it about 0.017 above the centre,
    // so it keeps its place in narrower eyes.
    s.circle({at.x + 0.01f, at.y + ry * 0.4f}, 0.011f, kWhite, false);
}

void face(SvgPart& s, const Outfit& o) {
    if (coversFace(o.headgear)) return;
    // drawHead() later lays a cloth over a goblin's lower face, so its mouth is left out below. A
    // beard suppresses the angry mouth in the same way.
    const bool masked = o.face == Face::goblin;
    switch (o.face) {
        case Face::friendly:
            eye(s, {0.105f, 0.27f}, 0.042f);
            s.stroke(M({0.07f, 0.345f}) + Q({0.11f, 0.365f}, {0.15f, 0.345f}), 0.016f, darker(o.hair, 0.2f),
                     false);
            s.stroke(M({0.1f, 0.175f}) + Q({0.14f, 0.14f}, {0.18f, 0.185f}), 0.016f, kInk, false);
            s.circle({0.06f, 0.2f}, 0.032f, kBlush, false, 0.45f);
            return;
        case Face::determined:
            eye(s, {0.105f, 0.27f}, 0.04f);
            s.capsule({0.065f, 0.34f}, {0.155f, 0.335f}, 0.02f, darker(o.hair, 0.2f), false);
            s.stroke(M({0.11f, 0.17f}) + Q({0.145f, 0.155f}, {0.18f, 0.175f}), 0.016f, kInk, false);
            s.circle({0.06f, 0.2f}, 0.03f, kBlush, false, 0.35f);
            return;
        case Face::angry:
        case Face::orc:
        case Face::goblin:
            eye(s, {0.105f, 0.265f}, 0.034f);
            s.capsule({0.045f, 0.35f}, {0.16f, 0.31f}, 0.028f, kInk, false);
            if (!masked && !o.beard)
                s.stroke(M({0.1f, 0.15f}) + Q({0.14f, 0.185f}, {0.18f, 0.155f}), 0.018f, kInk, false);
            if (o.face == Face::orc) {
                // The tusk follows the mouth line so that it covers part of it; the broad nose is
                // tinted from the skin to stand out against it.
                s.polygon({{0.125f, 0.14f}, {0.145f, 0.215f}, {0.165f, 0.145f}}, kWhite);
                s.ellipse({0.19f, 0.235f}, 0.035f, 0.03f, 0, darker(o.skin, 0.15f), false);
            }
            return;
        case Face::skull:
            s.circle({0.095f, 0.275f}, 0.058f, kInk, false);
            // The glow is two accent circles over the dark socket, a wide one at 0.45 and a small
            // one at full strength on the same centre. Both must follow the socket or it would
            // cover them.
            if (o.glowEyes) {
                s.circle({0.1f, 0.275f}, 0.032f, o.accent, false, 0.45f);
                s.circle({0.1f, 0.275f}, 0.016f, o.accent, false);
            }
            s.polygon({{0.175f, 0.215f}, {0.195f, 0.175f}, {0.155f, 0.18f}}, kInk, false);
            s.path(M({0.07f, 0.14f}) + L({0.2f, 0.14f}) + L({0.2f, 0.08f}) + L({0.07f, 0.08f}), kWhite);
            // Three dark lines split the jaw, which runs from x = 0.07 to 0.2, into four teeth
            // roughly 0.033 wide.
            for (float x : {0.102f, 0.135f, 0.168f}) s.capsule({x, 0.085f}, {x, 0.135f}, 0.006f, kInk, false);
            s.stroke(M({-0.12f, 0.3f}) + Q({-0.05f, 0.38f}, {0.0f, 0.42f}), 0.014f, darker(o.skin, 0.15f),
                     false);
            return;
    }
}

// Parts of the headgear that sit behind the head: plume, crest, helm horns and crown lining. They
// are drawn before the skull, so the head and the front piece hide their inner ends. Kinds that
// fall to the default are drawn wholly by headgearFront().
void headgearBehind(SvgPart& s, const Outfit& o) {
    switch (o.headgear) {
        case Headgear::knightHelm:
            s.ellipse({-0.12f, 0.5f}, 0.16f, 0.06f, 24, o.accent);
            break;
        case Headgear::crestHelm:
            s.path(M({0.12f, 0.44f}) + C({0.1f, 0.68f}, {-0.24f, 0.74f}, {-0.38f, 0.36f}) +
                       C({-0.31f, 0.37f}, {-0.27f, 0.39f}, {-0.22f, 0.42f}) +
                       C({-0.12f, 0.5f}, {0.02f, 0.5f}, {0.12f, 0.44f}),
                   o.accent);
            s.stroke(M({0.05f, 0.55f}) + C({-0.05f, 0.62f}, {-0.2f, 0.6f}, {-0.3f, 0.42f}), 0.014f,
                     darker(o.accent, 0.25f), false);
            break;
        case Headgear::hornHelm: {
            // These horns take the hat trim because closedHelm() uses the accent for glowing eyes.
            // The viking helm does the reverse: its trim colours the brim, so its horns take the
            // accent. Both fall back to bone.
            const Hex horn = orElse(o.hatTrim, kBone);
            s.path(M({0.1f, 0.36f}) + C({0.24f, 0.42f}, {0.32f, 0.56f}, {0.27f, 0.74f}) +
                       C({0.22f, 0.58f}, {0.14f, 0.5f}, {0.04f, 0.46f}),
                   horn);
            s.path(M({-0.1f, 0.38f}) + C({-0.24f, 0.46f}, {-0.32f, 0.6f}, {-0.27f, 0.78f}) +
                       C({-0.2f, 0.6f}, {-0.12f, 0.52f}, {-0.02f, 0.46f}),
                   horn);
            break;
        }
        case Headgear::vikingHelm: {
            const Hex horn = orElse(o.accent, kBone);
            s.path(M({0.1f, 0.42f}) + C({0.28f, 0.42f}, {0.38f, 0.54f}, {0.37f, 0.72f}) +
                       C({0.31f, 0.6f}, {0.22f, 0.53f}, {0.1f, 0.51f}),
                   horn);
            // An exact mirror of the horn above with x negated, so a change to one has to be made
            // to the other.
            s.path(M({-0.1f, 0.42f}) + C({-0.28f, 0.42f}, {-0.38f, 0.54f}, {-0.37f, 0.72f}) +
                       C({-0.31f, 0.6f}, {-0.22f, 0.53f}, {-0.1f, 0.51f}),
                   horn);
            break;
        }
        case Headgear::grandCrown:
            // The lining reaches from y = 0.39 to 0.65 and shows above the crown's notches, which
            // lie at 0.53 to 0.55. It matches the cape, or is red when there is none.
            s.ellipse({0.0f, 0.52f}, 0.17f, 0.13f, 0, o.cape.empty() ? "#c0283a" : o.cape);
            break;
        default:
            break;
    }
}

// Shared by the knight and horned helms, which differ by what headgearBehind() has drawn. The neck
// guard comes first so that the round shell covers its upper edge. The metal here is the hat
// colour, not `metal`.
void closedHelm(SvgPart& s, const Outfit& o) {
    const Hex& metal = o.hat;
    s.path(M({-0.2f, 0.17f}) + L({-0.17f, -0.02f}) + L({0.15f, 0.0f}) + L({0.21f, 0.14f}), metal);
    s.circle(kHeadCenter, 0.225f, metal);
    // With glowing eyes the slit itself takes the accent, and a wider, fainter ellipse over it
    // spreads the light onto the helm.
    const Hex slit = o.glowEyes ? o.accent : Hex(kInk);
    s.polygon({{0.03f, 0.245f}, {0.235f, 0.255f}, {0.23f, 0.3f}, {0.03f, 0.295f}}, slit, false);
    if (o.glowEyes) s.ellipse({0.15f, 0.272f}, 0.11f, 0.05f, 0, o.accent, false, 0.3f);
    // Breathing holes step back and down from the front: (0.17, 0.17), (0.135, 0.15), (0.1, 0.13).
    for (int i = 0; i < 3; ++i) s.circle({0.17f - 0.035f * i, 0.17f - 0.02f * i}, 0.011f, kInk, false);
    s.stroke(M({-0.14f, 0.36f}) + C({-0.08f, 0.43f}, {0.02f, 0.45f}, {0.09f, 0.43f}), 0.03f, kWhite, false,
             0.45f);
    s.stroke(M({0.0f, 0.475f}) + C({0.12f, 0.45f}, {0.2f, 0.38f}, {0.23f, 0.3f}), 0.02f, darker(metal, 0.25f),
             false);
}

void hunterCap(SvgPart& s, const Outfit& o) {
    s.path(M({0.25f, 0.35f}) + C({0.23f, 0.5f}, {0.0f, 0.59f}, {-0.36f, 0.55f}) +
               C({-0.25f, 0.45f}, {-0.23f, 0.36f}, {-0.22f, 0.29f}) +
               C({-0.06f, 0.36f}, {0.1f, 0.37f}, {0.25f, 0.35f}),
           o.hat);
    s.stroke(M({-0.21f, 0.31f}) + C({-0.05f, 0.375f}, {0.1f, 0.385f}, {0.245f, 0.365f}), 0.03f, o.hatTrim,
             false);
    s.layer();
    // The feather and its quill belong together: the quill's midpoint is the ellipse's centre
    // (-0.12, 0.56), and its slope of 0.16 over 0.3 is about 28 degrees, the ellipse's angle. Move
    // or tilt them as a pair.
    s.ellipse({-0.12f, 0.56f}, 0.17f, 0.036f, 28, o.accent);
    s.stroke(M({-0.27f, 0.48f}) + L({0.03f, 0.64f}), 0.01f, darker(o.accent, 0.35f), false);
}

void rangerHat(SvgPart& s, const Outfit& o) {
    // The brim goes down first, in its own layer, so that the crown's open lower edge at about y =
    // 0.42 stands on it.
    s.ellipse({0.01f, 0.41f}, 0.34f, 0.05f, -3, o.hat);
    s.layer();
    s.path(M({-0.16f, 0.42f}) + C({-0.17f, 0.63f}, {0.16f, 0.65f}, {0.155f, 0.43f}), o.hat);
    s.polygon({{-0.162f, 0.43f}, {0.157f, 0.44f}, {0.158f, 0.49f}, {-0.165f, 0.48f}}, o.hatTrim, false);
    s.stroke(M({-0.08f, 0.58f}) + Q({0.0f, 0.61f}, {0.07f, 0.59f}), 0.018f, kWhite, false, 0.35f);
}

void tricorn(SvgPart& s, const Outfit& o) {
    s.path(M({-0.35f, 0.4f}) + Q({-0.18f, 0.33f}, {0.0f, 0.37f}) + Q({0.18f, 0.33f}, {0.35f, 0.41f}) +
               Q({0.22f, 0.48f}, {0.16f, 0.64f}) + Q({0.0f, 0.56f}, {-0.17f, 0.64f}) +
               Q({-0.23f, 0.49f}, {-0.35f, 0.4f}),
           o.hat);
    // Follows the brim's lower edge 0.015 higher with the ends drawn in by 0.02, so reshaping the
    // brim means moving these points too.
    s.stroke(M({-0.33f, 0.405f}) + Q({-0.18f, 0.345f}, {0.0f, 0.385f}) + Q({0.18f, 0.345f}, {0.33f, 0.415f}),
             0.026f, o.hatTrim, false);
    s.circle({0.0f, 0.475f}, 0.038f, kWhite, false);
    s.circle({-0.012f, 0.48f}, 0.009f, kInk, false);
    s.circle({0.012f, 0.48f}, 0.009f, kInk, false);
}

// The front edge runs from the cheek at (-0.02, 0.2) up to the brow at (0.225, 0.33), which leaves
// the eye near (0.105, 0.27) in view. The plume comes from headgearBehind().
void crestHelm(SvgPart& s, const Outfit& o) {
    s.path(M({0.225f, 0.33f}) + C({0.22f, 0.53f}, {-0.24f, 0.57f}, {-0.235f, 0.26f}) +
               C({-0.235f, 0.14f}, {-0.2f, 0.06f}, {-0.14f, 0.02f}) + L({-0.03f, 0.04f}) + L({-0.02f, 0.2f}) +
               C({0.04f, 0.27f}, {0.12f, 0.31f}, {0.225f, 0.33f}),
           o.hat);
    s.stroke(M({-0.15f, 0.36f}) + C({-0.08f, 0.45f}, {0.02f, 0.47f}, {0.09f, 0.45f}), 0.028f, kWhite, false,
             0.45f);
    s.stroke(M({-0.2f, 0.3f}) + C({-0.1f, 0.31f}, {0.1f, 0.33f}, {0.22f, 0.34f}), 0.02f, darker(o.hat, 0.25f),
             false);
}

void hood(SvgPart& s, const Outfit& o) {
    s.path(M({0.21f, 0.4f}) + C({0.15f, 0.57f}, {-0.13f, 0.61f}, {-0.25f, 0.51f}) + L({-0.37f, 0.47f}) +
               C({-0.32f, 0.32f}, {-0.31f, 0.13f}, {-0.24f, 0.02f}) +
               C({-0.18f, -0.06f}, {-0.02f, -0.1f}, {0.13f, -0.07f}) + L({0.08f, 0.02f}) +
               C({0.0f, 0.08f}, {-0.05f, 0.18f}, {-0.04f, 0.28f}) +
               C({-0.03f, 0.36f}, {0.08f, 0.4f}, {0.21f, 0.4f}),
           o.hat);
    // Repeats the last two curves of the hood's outline, the edge of the face opening, point for
    // point. Change both or the trim leaves the edge.
    s.stroke(M({0.08f, 0.02f}) + C({0.0f, 0.08f}, {-0.05f, 0.18f}, {-0.04f, 0.28f}) +
                 C({-0.03f, 0.36f}, {0.08f, 0.4f}, {0.21f, 0.4f}),
             0.026f, o.hatTrim, false);
    s.stroke(M({-0.12f, 0.5f}) + C({-0.2f, 0.44f}, {-0.26f, 0.3f}, {-0.24f, 0.12f}), 0.016f,
             darker(o.hat, 0.2f), false);
}

void crown(SvgPart& s, const Outfit& o) {
    s.polygon({{-0.17f, 0.39f},
               {0.17f, 0.41f},
               {0.2f, 0.6f},
               {0.11f, 0.5f},
               {0.05f, 0.64f},
               {-0.02f, 0.5f},
               {-0.1f, 0.62f},
               {-0.13f, 0.49f},
               {-0.21f, 0.58f}},
              o.hat);
    s.polygon({{-0.17f, 0.39f}, {0.17f, 0.41f}, {0.175f, 0.46f}, {-0.175f, 0.44f}}, o.hatTrim, false);
    s.circle({-0.075f, 0.425f}, 0.024f, o.accent, false);
    s.circle({0.065f, 0.432f}, 0.024f, "#3bb0ff", false);
    // These are the four peaks of the outline above, repeated so that a ball sits on each; a moved
    // peak needs its ball moved as well.
    for (Vec2 tip : {Vec2{0.2f, 0.6f}, Vec2{0.05f, 0.64f}, Vec2{-0.1f, 0.62f}, Vec2{-0.21f, 0.58f}})
        s.circle(tip, 0.022f, o.hat);
    glint(s, {0.12f, 0.53f}, 0.035f);
}

void grandCrown(SvgPart& s, const Outfit& o) {
    s.polygon({{-0.19f, 0.38f},
               {0.19f, 0.4f},
               {0.23f, 0.64f},
               {0.13f, 0.53f},
               {0.07f, 0.7f},
               {0.0f, 0.55f},
               {-0.07f, 0.7f},
               {-0.13f, 0.53f},
               {-0.23f, 0.63f}},
              o.hat);
    s.polygon({{-0.19f, 0.38f}, {0.19f, 0.4f}, {0.195f, 0.46f}, {-0.195f, 0.44f}}, o.hatTrim, false);
    s.circle({-0.1f, 0.418f}, 0.024f, "#ff3b5c", false);
    s.circle({0.0f, 0.423f}, 0.03f, o.accent, false);
    s.circle({0.1f, 0.428f}, 0.024f, "#3bb0ff", false);
    // As on the plain crown, the balls repeat the outline's peaks, but here they take the accent
    // colour.
    for (Vec2 tip : {Vec2{0.23f, 0.64f}, Vec2{0.07f, 0.7f}, Vec2{-0.07f, 0.7f}, Vec2{-0.23f, 0.63f}})
        s.circle(tip, 0.024f, o.accent);
    s.layer();
    // The cross reaches y = 0.8, the highest coordinate among the headgear, so the head's canvas
    // needs room above that.
    s.capsule({0.0f, 0.7f}, {0.0f, 0.8f}, 0.03f, o.hat);
    s.capsule({-0.04f, 0.765f}, {0.04f, 0.765f}, 0.03f, o.hat);
    glint(s, {0.15f, 0.56f}, 0.04f);
    glint(s, {-0.16f, 0.5f}, 0.028f);
}

// Horns on a bare head, coloured by the hat. Unlike helm horns they are drawn in front, so their
// bases lie over the hair.
void horns(SvgPart& s, const Outfit& o) {
    const Hex& horn = o.hat;
    s.path(M({0.15f, 0.37f}) + C({0.27f, 0.42f}, {0.31f, 0.52f}, {0.29f, 0.67f}) +
               C({0.24f, 0.56f}, {0.16f, 0.5f}, {0.05f, 0.45f}),
           horn);
    s.path(M({-0.15f, 0.38f}) + C({-0.27f, 0.43f}, {-0.32f, 0.54f}, {-0.3f, 0.69f}) +
               C({-0.25f, 0.58f}, {-0.17f, 0.52f}, {-0.06f, 0.46f}),
           horn);
    s.stroke(M({0.2f, 0.47f}) + L({0.15f, 0.5f}), 0.012f, darker(horn, 0.3f), false);
    s.stroke(M({-0.21f, 0.48f}) + L({-0.15f, 0.51f}), 0.012f, darker(horn, 0.3f), false);
}

void vikingHelm(SvgPart& s, const Outfit& o) {
    s.path(M({-0.205f, 0.36f}) + C({-0.215f, 0.6f}, {0.215f, 0.6f}, {0.205f, 0.37f}), o.hat);
    s.polygon({{-0.025f, 0.37f}, {0.025f, 0.37f}, {0.02f, 0.535f}, {-0.02f, 0.535f}}, o.metalShade, false);
    s.stroke(M({-0.13f, 0.45f}) + Q({-0.08f, 0.52f}, {0.0f, 0.54f}), 0.02f, kWhite, false, 0.4f);
    s.layer();
    // The brim sits in a later layer to hide the dome's lower edge, which ends at the same height;
    // the rivets then follow its middle line at y = 0.37.
    s.capsule({-0.21f, 0.365f}, {0.21f, 0.375f}, 0.065f, o.hatTrim);
    for (float x : {-0.14f, -0.05f, 0.05f, 0.14f}) s.circle({x, 0.37f}, 0.012f, o.metal, false);
}

// What of the headgear shows in front of the head.
void headgearFront(SvgPart& s, const Outfit& o) {
    // Each kind has its own case and there is no default. A new kind needs a case here, and also
    // one in headgearBehind() or an entry in coversHair() and coversFace() if it has a rear piece
    // or hides hair or face.
    switch (o.headgear) {
        case Headgear::none:
            return;
        case Headgear::hunterCap:
            return hunterCap(s, o);
        case Headgear::rangerHat:
            return rangerHat(s, o);
        case Headgear::tricorn:
            return tricorn(s, o);
        case Headgear::knightHelm:
        case Headgear::hornHelm:
            return closedHelm(s, o);
        case Headgear::crestHelm:
            return crestHelm(s, o);
        case Headgear::hood:
            return hood(s, o);
        case Headgear::crown:
            return crown(s, o);
        case Headgear::grandCrown:
            return grandCrown(s, o);
        case Headgear::horns:
            return horns(s, o);
        case Headgear::vikingHelm:
            return vikingHelm(s, o);
    }
}

void beard(SvgPart& s, const Outfit& o) {
    // Takes the hair colour. It is drawn after the face so that it covers the mouth area, and
    // before headgearFront() so that a closed helm covers it in turn.
    if (!o.beard) return;
    s.path(M({0.21f, 0.22f}) + C({0.23f, 0.04f}, {0.12f, -0.06f}, {0.0f, -0.06f}) +
               C({-0.09f, -0.05f}, {-0.14f, 0.05f}, {-0.14f, 0.16f}) + L({-0.07f, 0.2f}) +
               C({0.0f, 0.14f}, {0.1f, 0.14f}, {0.21f, 0.22f}),
           o.hair);
    s.capsule({0.08f, 0.175f}, {0.2f, 0.165f}, 0.036f, darker(o.hair, 0.15f), false);
    s.stroke(M({0.06f, 0.06f}) + Q({0.04f, 0.0f}, {0.0f, -0.03f}), 0.014f, darker(o.hair, 0.25f), false);
}

// Sets the stacking of the whole head: back hair, rear headgear, neck and skull, hair, ear and
// face, beard, front headgear. Each helper relies on this order for what it hides or leaves to be
// hidden.
void drawHead(SvgPart& s, const Outfit& o) {
    hairBack(s, o);
    if (o.headgear == Headgear::hood) s.capsule({0.0f, -0.03f}, {0.0f, 0.08f}, 0.1f, o.skin);
    s.layer();
    headgearBehind(s, o);
    s.layer();
    // The neck is slightly darker than the face so that the head stands out from it; a skull keeps
    // one bone colour throughout.
    s.capsule({0.0f, -0.03f}, {0.0f, 0.08f}, 0.1f, o.face == Face::skull ? o.skin : darker(o.skin, 0.08f));
    s.circle(kHeadCenter, kHeadRadius, o.skin);
    if (o.face == Face::goblin) s.ellipse({0.2f, 0.235f}, 0.05f, 0.035f, -10, o.skin);
    hairTop(s, o);
    // The ear comes after the hair so that it stays visible. Closed helms and skulls have none; a
    // hood or crest helm gets one, and its own shape is drawn later.
    if (!coversFace(o.headgear) && o.face != Face::skull)
        s.ellipse({-0.045f, 0.235f}, 0.028f, 0.04f, 0, darker(o.skin, 0.12f), false);
    face(s, o);
    s.layer();
    beard(s, o);
    headgearFront(s, o);
    // The goblin's long ear and face cloth come after the headgear so that a hood or hat cannot
    // hide them. The cloth starts just under the nose and lies where face() left out the mouth.
    if (o.face == Face::goblin) {
        s.layer();
        s.path(M({-0.06f, 0.31f}) + L({-0.42f, 0.43f}) + L({-0.09f, 0.2f}), o.skin);
        s.stroke(M({-0.1f, 0.28f}) + L({-0.32f, 0.39f}), 0.014f, darker(o.skin, 0.2f), false);
        s.path(M({0.24f, 0.2f}) + C({0.12f, 0.18f}, {0.02f, 0.18f}, {-0.04f, 0.19f}) + L({-0.02f, 0.07f}) +
                   C({0.07f, 0.03f}, {0.17f, 0.05f}, {0.23f, 0.1f}),
               o.accent);
    }
}

// ------------------------------------------------------------------------------------------ body

void cape(SvgPart& s, const Outfit& o) {
    // An empty cape colour means the outfit has no cape; capeInner and the hem's ermine are then
    // ignored too.
    if (o.cape.empty()) return;
    s.path(M({0.06f, 0.78f}) + C({-0.12f, 0.85f}, {-0.23f, 0.77f}, {-0.25f, 0.64f}) +
               C({-0.35f, 0.3f}, {-0.43f, -0.1f}, {-0.47f, -0.53f}) + Q({-0.29f, -0.45f}, {-0.12f, -0.52f}) +
               C({-0.1f, -0.1f}, {-0.04f, 0.3f}, {0.06f, 0.78f}),
           o.cape);
    // The lining's first curve is the cape's front edge, the same points in the same direction.
    // Both must change together or a gap opens between them.
    s.path(M({-0.12f, -0.52f}) + C({-0.1f, -0.1f}, {-0.04f, 0.3f}, {0.06f, 0.78f}) + L({0.0f, 0.75f}) +
               C({-0.09f, 0.3f}, {-0.15f, -0.1f}, {-0.18f, -0.5f}),
           orElse(o.capeInner, darker(o.cape)), false);
    s.stroke(M({-0.22f, 0.6f}) + C({-0.3f, 0.3f}, {-0.36f, 0.0f}, {-0.38f, -0.4f}), 0.016f,
             darker(o.cape, 0.2f), false);
    if (o.ermine) ermineBand(s, {-0.46f, -0.5f}, {-0.14f, -0.5f}, 0.05f);
}

// The tunic's outline from the shoulders down to a hem at `hemY`, `hemHalf` wide.
std::string tunicShape(float hemY, float hemHalf) {
    // Starts at the rear shoulder, passes over the neck, narrows to 0.12 at the waist (y = 0.12)
    // and widens again to the hem. The belt drawn at the end of torso() is slightly wider than
    // this waist and hides the bend.
    return M({-0.13f, 0.7f}) + C({-0.14f, 0.84f}, {0.14f, 0.84f}, {0.13f, 0.7f}) + L({0.12f, 0.12f}) +
           L({hemHalf, hemY}) + L({-hemHalf, hemY}) + L({-0.12f, 0.12f});
}

void torso(SvgPart& s, const Outfit& o) {
    // A skeleton has no clothes to layer, so this branch draws spine, pelvis, ribs and a ragged
    // cloth, then returns before the hem, belt and buckle.
    if (o.torso == Torso::ribs) {
        s.capsule({-0.02f, 0.04f}, {-0.02f, 0.8f}, 0.05f, o.shirt);
        s.ellipse({0.0f, 0.02f}, 0.12f, 0.06f, 0, o.shirt);
        for (float y : {0.68f, 0.58f, 0.48f, 0.38f})
            s.stroke(M({-0.03f, y}) + Q({0.1f, y + 0.03f}, {0.115f, y - 0.05f}), 0.034f, o.shirt);
        s.layer();
        s.path(M({-0.15f, 0.06f}) + L({0.15f, 0.06f}) + L({0.13f, -0.16f}) + L({0.06f, -0.08f}) +
                   L({0.0f, -0.18f}) + L({-0.06f, -0.09f}) + L({-0.14f, -0.17f}),
               o.trim);
        return;
    }
    // The lower the hem, the wider it is: robe -0.48 and 0.23, coat -0.32 and 0.19, the rest -0.17
    // and 0.165. The shading and trims below are placed from these two values, so they follow a
    // changed length.
    const float hemY = o.torso == Torso::robe ? -0.48f : o.torso == Torso::coat ? -0.32f : -0.17f;
    const float hemHalf = o.torso == Torso::robe ? 0.23f : o.torso == Torso::coat ? 0.19f : 0.165f;
    s.path(tunicShape(hemY, hemHalf), o.shirt);
    // Shades the rear side. Its outer edge reuses the waist and hem points of tunicShape(), so the
    // two shapes have to agree.
    s.path(M({-0.13f, 0.7f}) + C({-0.135f, 0.78f}, {-0.09f, 0.81f}, {-0.05f, 0.815f}) + L({-0.06f, 0.12f}) +
               L({-hemHalf * 0.55f, hemY}) + L({-hemHalf, hemY}) + L({-0.12f, 0.12f}),
           o.shirtShade, false);
    if (o.ermine) {
        // Ermine replaces the plain hem strip and adds a second band down the front edge. The ends
        // are pulled in so the fur stays within the cloth.
        ermineBand(s, {-hemHalf + 0.02f, hemY + 0.02f}, {hemHalf - 0.02f, hemY + 0.02f}, 0.05f);
        ermineBand(s, {0.11f, 0.74f}, {hemHalf - 0.03f, hemY + 0.04f}, 0.045f);
    } else {
        // The strip is 0.05 high and 0.007 narrower on each side at its top, close to the skirt's
        // own taper, so it does not stick out past the cloth.
        s.polygon({{-hemHalf, hemY},
                   {hemHalf, hemY},
                   {hemHalf - 0.007f, hemY + 0.05f},
                   {-hemHalf + 0.007f, hemY + 0.05f}},
                  o.trim, false);
    }
    if (o.torso == Torso::coat) {
        s.stroke(M({0.125f, 0.72f}) + L({0.12f, 0.12f}) + L({hemHalf - 0.01f, hemY + 0.02f}), 0.024f, o.trim,
                 false);
        for (float y : {0.58f, 0.45f, 0.32f}) s.circle({0.085f, y}, 0.018f, o.trim, false);
    }
    if (o.torso == Torso::vest) {
        s.layer();
        // The vest ends at y = 0.13, just above the belt's top edge at 0.12, and leaves the shirt
        // showing in front.
        s.polygon({{-0.132f, 0.71f}, {-0.02f, 0.8f}, {0.05f, 0.6f}, {0.075f, 0.13f}, {-0.122f, 0.13f}},
                  o.vest);
        s.stroke(M({0.03f, 0.62f}) + L({0.05f, 0.16f}), 0.01f, lighter(o.vest, 0.3f), false);
    }
    if (o.torso == Torso::armour) {
        s.layer();
        // The breastplate goes over the shirt, with shade and shine on top of it. The separate
        // plate further down, from y = 0.24 to 0.02, guards the hips, and the belt is later drawn
        // across it.
        s.path(M({-0.142f, 0.69f}) + C({-0.145f, 0.85f}, {0.15f, 0.85f}, {0.146f, 0.69f}) +
                   L({0.136f, 0.3f}) + C({0.05f, 0.24f}, {-0.05f, 0.24f}, {-0.132f, 0.3f}),
               o.metal);
        s.path(M({-0.142f, 0.69f}) + C({-0.142f, 0.77f}, {-0.1f, 0.81f}, {-0.06f, 0.82f}) +
                   L({-0.07f, 0.26f}) + C({-0.1f, 0.27f}, {-0.12f, 0.28f}, {-0.132f, 0.3f}),
               o.metalShade, false);
        s.stroke(M({0.07f, 0.75f}) + L({0.095f, 0.36f}), 0.022f, kWhite, false, 0.5f);
        s.circle({0.03f, 0.55f}, 0.045f, orElse(o.accent, o.trim));
        s.polygon({{-0.13f, 0.24f}, {0.13f, 0.24f}, {0.15f, 0.02f}, {-0.15f, 0.02f}}, o.metal);
        s.stroke(M({-0.14f, 0.13f}) + L({0.14f, 0.13f}), 0.012f, o.metalShade, false);
        if (o.sparkle) {
            glint(s, {0.09f, 0.7f}, 0.045f);
            glint(s, {-0.06f, 0.16f}, 0.03f);
        }
    }
    // A new layer puts the belt above any vest or armour drawn so far.
    s.layer();
    if (o.torso == Torso::robe) {
        // A robe gets a sash of the belt's shape in the trim colour, and no buckle.
        s.polygon({{-0.125f, 0.05f}, {0.125f, 0.05f}, {0.128f, 0.12f}, {-0.128f, 0.12f}}, o.trim);
        return;
    }
    s.polygon({{-0.125f, 0.05f}, {0.125f, 0.05f}, {0.128f, 0.12f}, {-0.128f, 0.12f}}, o.belt);
    s.polygon({{0.035f, 0.04f}, {0.105f, 0.04f}, {0.105f, 0.13f}, {0.035f, 0.13f}}, o.trim);
    // Painting the middle in the belt's colour turns the buckle into a frame, 0.02 thick at the
    // sides and 0.025 at top and bottom.
    s.polygon({{0.055f, 0.065f}, {0.085f, 0.065f}, {0.085f, 0.105f}, {0.055f, 0.105f}}, o.belt, false);
}

void drawBody(SvgPart& s, const Outfit& o) {
    cape(s, o);
    s.layer();
    torso(s, o);
}

// ------------------------------------------------------------------------------------------ limbs

void drawArm(SvgPart& s, const Outfit& o, bool front) {
    // Bone arms look the same front and back and use the shirt colour as bone, as the ribs and
    // bone legs do. They return here, so the `bones` case further down is not reached.
    if (o.arms == Arms::bones) {
        s.capsule({0, 0}, {0, -0.6f}, 0.045f, o.shirt);
        s.circle({0, -0.005f}, 0.045f, o.shirt);
        s.circle({0, -0.31f}, 0.035f, o.shirt);
        s.circle({0, -0.64f}, 0.048f, o.shirt);
        s.layer();
        s.capsule({0.03f, -0.66f}, {0.06f, -0.71f}, 0.02f, o.shirt);
        s.capsule({-0.01f, -0.68f}, {0.0f, -0.73f}, 0.02f, o.shirt);
        return;
    }
    // Tunics and vests have short sleeves: the forearm is skin and a trim cuff hides the join.
    // Other outfits carry the sleeve to the wrist.
    const bool bareForearm = o.torso == Torso::tunic || o.torso == Torso::vest;
    const Hex& sleeve = front ? o.shirt : o.shirtShade;
    // The sleeve ends at -0.34 and the forearm starts at -0.3, so the two overlap at the elbow and
    // leave no gap. The rear arm differs just in its shaded sleeve.
    s.capsule({0, 0}, {0, -0.34f}, 0.115f, sleeve);
    s.capsule({0, -0.3f}, {0, -0.58f}, 0.095f, bareForearm ? o.skin : sleeve);
    s.circle({0, -0.645f}, 0.058f, o.skin);
    if (bareForearm)
        s.polygon({{-0.06f, -0.285f}, {0.06f, -0.285f}, {0.06f, -0.335f}, {-0.06f, -0.335f}}, o.trim, false);
    s.layer();
    switch (o.arms) {
        case Arms::sleeves:
        case Arms::bones:
            break;
        case Arms::bracers:
            s.capsule({0, -0.43f}, {0, -0.56f}, 0.112f, o.belt);
            s.capsule({0, -0.45f}, {0, -0.45f}, 0.114f, orElse(o.trim, lighter(o.belt)), false);
            break;
        case Arms::pauldrons:
            s.capsule({0, -0.36f}, {0, -0.57f}, 0.11f, o.metal);
            // The shoulder plate arches over the arm's joint at (0, 0), so it covers the place
            // where the sleeve begins.
            s.path(M({-0.13f, -0.08f}) + C({-0.145f, 0.14f}, {0.145f, 0.14f}, {0.13f, -0.08f}) +
                       C({0.04f, -0.125f}, {-0.04f, -0.125f}, {-0.13f, -0.08f}),
                   o.metal);
            s.stroke(M({-0.07f, 0.05f}) + Q({0.0f, 0.085f}, {0.07f, 0.05f}), 0.02f, kWhite, false, 0.5f);
            s.stroke(M({-0.12f, -0.07f}) + C({-0.04f, -0.11f}, {0.04f, -0.11f}, {0.12f, -0.07f}), 0.018f,
                     orElse(o.trim, o.metalShade), false);
            if (o.sparkle) glint(s, {0.04f, 0.02f}, 0.035f);
            break;
        case Arms::puffed:
            // The puff matches the cape, or the shirt when there is no cape.
            s.circle({0, -0.08f}, 0.098f, orElse(o.cape, o.shirt));
            s.stroke(M({-0.08f, -0.13f}) + Q({0.0f, -0.17f}, {0.08f, -0.13f}), 0.02f, o.trim, false);
            if (o.ermine) ermineBand(s, {-0.03f, -0.56f}, {0.03f, -0.56f}, 0.05f);
            break;
    }
}

// `top` is the height of the shaft's upper edge, while foot and sole stay fixed, with the toe
// towards +x and the sole down to -1.03. Plain boots start at -0.74, greaves at -0.86 under the
// shin plate.
void boot(SvgPart& s, const Hex& color, float top) {
    s.path(M({-0.068f, top}) + L({0.064f, top}) + L({0.07f, -0.9f}) +
               C({0.14f, -0.905f}, {0.2f, -0.95f}, {0.2f, -1.015f}) + L({-0.075f, -1.03f}),
           color);
    s.polygon({{-0.075f, -1.0f}, {0.2f, -0.99f}, {0.2f, -1.015f}, {-0.075f, -1.03f}}, darker(color, 0.35f),
              false);
}

void drawLeg(SvgPart& s, const Outfit& o, bool front) {
    // Computed before the leg style is looked at, so for a rear leg the trouser colour must be one
    // that mix() can read, even with bones or sandals, which do not use it.
    const Hex pants = front ? o.pants : darker(o.pants, 0.15f);
    // The first switch handles legs without trousers and returns. Other styles leave through the
    // default, get trousers, and pick their footwear in the second switch.
    switch (o.legs) {
        case Legs::bones:
            s.capsule({0, 0}, {0, -0.94f}, 0.05f, o.shirt);
            s.circle({0, -0.48f}, 0.042f, o.shirt);
            s.path(M({-0.05f, -0.93f}) + L({0.16f, -0.98f}) + L({0.17f, -1.02f}) + L({-0.06f, -1.02f}),
                   o.shirt);
            return;
        case Legs::sandals: {
            const Hex skin = front ? o.skin : darker(o.skin, 0.1f);
            s.capsule({0, 0}, {0, -0.5f}, 0.12f, skin);
            s.capsule({0, -0.46f}, {0, -0.92f}, 0.105f, skin);
            s.path(M({-0.06f, -0.9f}) + L({0.06f, -0.9f}) +
                       C({0.14f, -0.92f}, {0.19f, -0.96f}, {0.19f, -1.0f}) + L({-0.07f, -1.0f}),
                   skin);
            s.layer();
            s.polygon({{-0.075f, -1.0f}, {0.2f, -0.995f}, {0.2f, -1.025f}, {-0.075f, -1.03f}}, o.boots);
            // Three straps climb the ankle from -0.88 to -0.72, each dropping 0.02 towards the
            // front.
            for (float y : {-0.72f, -0.8f, -0.88f})
                s.capsule({-0.055f, y}, {0.055f, y - 0.02f}, 0.022f, o.belt, false);
            return;
        }
        default:
            break;
    }
    // Thigh and shin overlap between -0.46 and -0.5 so that the knee has no gap.
    s.capsule({0, 0}, {0, -0.5f}, 0.125f, pants);
    s.capsule({0, -0.46f}, {0, -0.86f}, 0.11f, pants);
    s.layer();
    switch (o.legs) {
        case Legs::boots:
            boot(s, o.boots, -0.74f);
            s.polygon({{-0.07f, -0.74f}, {0.066f, -0.74f}, {0.066f, -0.785f}, {-0.07f, -0.785f}},
                      darker(o.boots, 0.25f), false);
            break;
        case Legs::greaves:
            s.capsule({0, -0.53f}, {0, -0.84f}, 0.13f, o.metal);
            boot(s, o.metal, -0.86f);
            // The knee plate comes last of the metal pieces to cover the join of thigh and shin at
            // -0.49.
            s.circle({0.0f, -0.49f}, 0.075f, o.metal);
            s.stroke(M({0.035f, -0.56f}) + L({0.04f, -0.8f}), 0.018f, kWhite, false, 0.5f);
            s.circle({0.0f, -0.49f}, 0.03f, o.metalShade, false);
            break;
        case Legs::fur:
            s.path(M({-0.085f, -0.68f}) + L({0.08f, -0.68f}) + L({0.09f, -0.88f}) +
                       C({0.17f, -0.9f}, {0.22f, -0.95f}, {0.21f, -1.02f}) + L({-0.09f, -1.03f}),
                   o.boots);
            for (float y : {-0.78f, -0.86f})
                s.capsule({-0.07f, y}, {0.07f, y + 0.02f}, 0.016f, darker(o.boots, 0.3f), false);
            // The fur cuff is centred on the boot's upper edge at -0.68 and hides it.
            s.ellipse({0.0f, -0.68f}, 0.105f, 0.045f, 0, orElse(o.trim, kBone));
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------------------------------ bow

void drawBow(SvgPart& s, const Outfit& o) {
    // Every style but plain and bone has tips that curl forward past the string.
    const bool curled = o.bow != BowStyle::plain && o.bow != BowStyle::bone;
    // The string has to end where it meets the limbs: at the joint (-0.12, 0.57) before the curl,
    // or at the very tip (-0.12, 0.6) of a straight bow. Change these together with the limb
    // curves. It is drawn first so that the limbs cover its ends.
    const float tipY = curled ? 0.57f : 0.6f;
    const float width = o.bow == BowStyle::golden ? 0.06f : o.bow == BowStyle::bone ? 0.055f : 0.05f;
    s.stroke(M({-0.12f, tipY}) + L({-0.12f, -tipY}), 0.012f, o.string, false);
    s.layer();
    const std::string upper = curled ? M({-0.06f, 0.68f}) +
                                           C({-0.15f, 0.67f}, {-0.155f, 0.6f}, {-0.12f, 0.57f}) +
                                           C({-0.02f, 0.46f}, {0.05f, 0.26f}, {0.045f, 0.0f})
                                     : M({-0.12f, 0.6f}) + C({0.0f, 0.46f}, {0.05f, 0.24f}, {0.045f, 0.0f});
    // Starts with a curve and no move, because it continues from the grip at (0.045, 0) where the
    // upper limb ends. The two strings make one unbroken stroke, and the lower half mirrors the
    // upper one.
    const std::string lower = curled ? C({0.05f, -0.26f}, {-0.02f, -0.46f}, {-0.12f, -0.57f}) +
                                           C({-0.155f, -0.6f}, {-0.15f, -0.67f}, {-0.06f, -0.68f})
                                     : C({0.05f, -0.24f}, {0.0f, -0.46f}, {-0.12f, -0.6f});
    s.stroke(upper + lower, width, o.bowWood);
    s.stroke(M({-0.09f, 0.5f}) + C({0.0f, 0.38f}, {0.03f, 0.22f}, {0.03f, 0.1f}), 0.012f, kWhite, false,
             0.4f);
    if (o.bow == BowStyle::spiked) {
        // The sign flips y, so one set of numbers gives the spikes on both limbs.
        for (float sign : {1.0f, -1.0f}) {
            s.polygon({{0.035f, sign * 0.17f}, {0.115f, sign * 0.25f}, {0.03f, sign * 0.27f}}, o.bowWood);
            s.polygon({{0.0f, sign * 0.36f}, {0.07f, sign * 0.47f}, {-0.02f, sign * 0.45f}}, o.bowWood);
        }
        s.stroke(M({0.02f, 0.3f}) + Q({0.05f, 0.0f}, {0.02f, -0.3f}), 0.012f, o.bowTrim, false);
    }
    if (o.bow == BowStyle::bone) {
        for (float y : {0.3f, -0.3f}) s.capsule({0.0f, y}, {0.055f, y * 0.9f}, 0.012f, o.bowTrim, false);
    }
    s.layer();
    // A bone bow gets round knobs at grip and tips; the others get a wrapped grip in the trim
    // colour.
    if (o.bow == BowStyle::bone) {
        s.circle({0.045f, 0.0f}, 0.05f, o.bowWood);
        s.circle({-0.12f, 0.6f}, 0.03f, o.bowWood);
        s.circle({-0.12f, -0.6f}, 0.03f, o.bowWood);
    } else {
        s.capsule({0.045f, -0.09f}, {0.045f, 0.09f}, 0.075f, o.bowTrim);
        s.capsule({0.045f, -0.04f}, {0.045f, -0.04f}, 0.079f, darker(o.bowTrim, 0.25f), false);
        s.capsule({0.045f, 0.04f}, {0.045f, 0.04f}, 0.079f, darker(o.bowTrim, 0.25f), false);
    }
    if (curled) {
        // Beads close off the curled ends and sit on the first and last points of the limb path,
        // (-0.06, 0.68) and its mirror.
        s.circle({-0.06f, 0.68f}, 0.02f, o.bowTrim);
        s.circle({-0.06f, -0.68f}, 0.02f, o.bowTrim);
    }
    if (o.bow == BowStyle::golden) {
        // Only the golden bow has a jewel on the grip and a diamond on each limb, and only here
        // does `sparkle` add glints to a bow.
        s.circle({0.055f, 0.0f}, 0.038f, orElse(o.accent, "#ff3b5c"));
        s.circle({0.065f, 0.012f}, 0.012f, kWhite, false);
        for (float sign : {1.0f, -1.0f})
            s.polygon(
                {{0.02f, sign * 0.3f}, {0.06f, sign * 0.34f}, {0.03f, sign * 0.38f}, {-0.01f, sign * 0.34f}},
                orElse(o.accent, o.bowTrim));
        if (o.sparkle) {
            glint(s, {0.08f, 0.22f}, 0.04f);
            glint(s, {-0.02f, -0.48f}, 0.03f);
        }
    }
}

// ------------------------------------------------------------------------------------------ arrow

void drawArrow(SvgPart& s, const Outfit& o) {
    // The arrow lies along +x with its tail at the origin. The shaft stops at 0.8, inside the
    // head, whose rear notch is at 0.775, so its end stays hidden.
    s.capsule({0.0f, 0.0f}, {0.8f, 0.0f}, 0.026f, o.shaft);
    s.layer();
    s.polygon({{0.74f, 0.052f}, {0.95f, 0.0f}, {0.74f, -0.052f}, {0.775f, 0.0f}}, o.arrowHead);
    s.polygon({{0.76f, 0.02f}, {0.9f, 0.006f}, {0.9f, -0.002f}, {0.77f, 0.0f}}, kWhite, false);
    // Draws one feather on each side of the shaft. The outer edge sits further back than the inner
    // one, and the darker stripe leans the same way.
    for (float sign : {1.0f, -1.0f}) {
        s.polygon(
            {{0.02f, sign * 0.012f}, {0.2f, sign * 0.012f}, {0.15f, sign * 0.066f}, {-0.005f, sign * 0.066f}},
            o.fletch);
        s.polygon(
            {{0.06f, sign * 0.014f}, {0.1f, sign * 0.014f}, {0.065f, sign * 0.064f}, {0.025f, sign * 0.064f}},
            darker(o.fletch, 0.2f), false);
    }
    // The nock reaches slightly behind the origin, so the part extends to negative x.
    s.capsule({-0.015f, 0.0f}, {0.0f, 0.0f}, 0.034f, darker(o.shaft, 0.4f), false);
    if (o.sparkle) glint(s, {0.84f, 0.03f}, 0.04f);
}

}  // namespace

std::string drawPart(const Outfit& outfit, std::string_view partName) {
    const character_art::PartCanvas* canvas = character_art::part(partName);
    // A name without a canvas gives an empty string. Such a name is not an error here; the caller
    // has to check for it.
    if (!canvas) return {};
    // The arrow gets 0.016 where the other parts get 0.02. A name that has a canvas but no branch
    // below would still return SVG text, with no shapes drawn.
    SvgPart s(*canvas, partName == "Arrow" ? 0.016f : 0.02f);
    if (partName == "Head")
        drawHead(s, outfit);
    else if (partName == "Body")
        drawBody(s, outfit);
    else if (partName == "ArmBack" || partName == "ArmFront")
        drawArm(s, outfit, partName == "ArmFront");
    else if (partName == "LegBack" || partName == "LegFront")
        drawLeg(s, outfit, partName == "LegFront");
    else if (partName == "Bow")
        drawBow(s, outfit);
    else if (partName == "Arrow")
        drawArrow(s, outfit);
    return s.svg();
}

}  // namespace dd::chargen
