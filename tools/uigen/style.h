#pragma once

// Dot Duel's look in one place: restyle here and rerun dotduel-uigen on assets/.

#include <array>

#include "svg.h"

namespace uigen::style {

// The backdrop's ground line sits where the duellists stand (their stand is 3.4 world units above
// the screen's middle, 100 pixels to a unit at the 1080 x 1920 reference).
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr double kGroundTop = 650;
constexpr double kFarHillTop = 560;

// Ink and paper.
constexpr Color kInk = 0x22305A;      // deep navy: outlines, glyph shadows, overlays
constexpr Color kInkSoft = 0x46557F;  // secondary ink
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kCream = 0xFFF8EA;      // panel body, top
constexpr Color kCreamDeep = 0xFCEBCB;  // panel body, bottom
constexpr Color kCreamEdge = 0xE9CC9A;  // panel rim

// Sky and ground of the backdrop.
constexpr Color kSkyTop = 0x3AA4EE;
constexpr Color kSkyMiddle = 0x7CC7F5;
constexpr Color kSkyHorizon = 0xD3F0FF;
constexpr Color kCloud = 0xFFFFFF;
constexpr Color kCloudShade = 0xDCEEFA;
constexpr Color kHillFar = 0xA9DD95;
constexpr Color kHillNear = 0x84D06C;
constexpr Color kGrassTop = 0x6CC158;
constexpr Color kGrassBottom = 0xA8DC8E;
constexpr Color kGrassTuft = 0x58AE48;

// A button family: highlight, body, lower body and the 3-D edge under it.
struct Tone {
    Color light, base, deep, edge;
};
constexpr Tone kOrange{0xFFC978, 0xFF9B30, 0xF07F1C, 0xC4601A};  // the warm accent: play, buy, claim
constexpr Tone kGreen{0x97E784, 0x4FC45B, 0x3AAE4A, 0x2A8338};   // confirm, claim by video
constexpr Tone kBlue{0x8FD0FF, 0x3E9EF0, 0x2B86DB, 0x1F62A8};    // secondary actions
constexpr Tone kGrey{0xD5DBE3, 0xA2ACBC, 0x8D97A8, 0x687284};    // off, no thanks, disabled
constexpr Tone kRed{0xFF9A8F, 0xF04E4A, 0xD93A3C, 0xA82A33};     // alerts, the enemy's bar
constexpr Tone kGold{0xFFF3A6, 0xFFCB3D, 0xF3AE22, 0xC98414};    // coins, lit stars
constexpr Tone kStone{0xE9EDF2, 0xC6CDD8, 0xAEB7C5, 0x8A93A3};   // unlit stars, locked things

// Panels: card corner radius and the room left around the card for its shadow.
constexpr double kPanelRadius = 52;
constexpr double kShadowSide = 22;  // left, right
constexpr double kShadowTop = 14;
constexpr double kShadowBottom = 38;
constexpr int kShadowLayers = 9;
constexpr double kShadowOpacity = 0.045;  // each layer; they stack towards the card
constexpr double kShadowDrop = 12;

// Buttons: the lighter top edge and the 3-D edge below the body.
constexpr double kButtonDepth = 10;          // large; scaled down for smaller buttons
constexpr double kButtonRadiusShare = 0.46;  // of the body height: nearly a pill
constexpr double kButtonShine = 0.4;         // white over the upper body

// Icons.
constexpr int kIconSize = 128;
constexpr double kIconOutline = 6;      // navy outline of object icons
constexpr double kGlyphShadowDrop = 5;  // white glyphs cast a soft navy shadow downwards
constexpr double kGlyphShadowOpacity = 0.28;

// Board: dots, lines and cells. Canvases are in board units (100 to a world unit).
constexpr int kCellSize = 100;
constexpr int kDotLargeCanvas = 100;    // blue dot, rest and lit share this canvas
constexpr double kDotLargeRadius = 31;  // the rest disc
constexpr int kDotSmallCanvas = 50;     // black dot: half the blue dot in every measure
constexpr double kDotSmallRadius = 15.5;
constexpr double kLitCoreShare = 0.45;    // white core of a lit dot, of its disc radius
constexpr int kLineCanvasWidth = 64;      // lines are stretched along their length
constexpr int kLineCanvasHeight = 24;     // maps onto the line rectangle's 12-unit height
constexpr double kGuideShare = 1.0 / 3;   // the guide bar's share of that height; the stroke fills it
constexpr double kStrokeShineTop = 0.25;  // the stroke's white shine, as shares of its height
constexpr double kStrokeShineShare = 0.17;
constexpr Color kBlackDot = 0x1B2033;
constexpr Color kBlackDotRim = 0x0B0E18;
constexpr Color kGuideLine = 0x98A1B3;
constexpr Color kBoardPanel = 0xFFF6E2;
constexpr double kBoardPanelOpacity = 0.68;
constexpr double kBoardRadius = 64;

// The colour families of an attempt: rest and lit blue dots, the lit halo of black dots, the stroke.
struct DotFamily {
    const char* name;
    Color light, base, deep;
};
constexpr std::array<DotFamily, 3> kDotFamilies{{
    {"Blue", 0x8CC2FF, 0x2F78F2, 0x1B4FB8},
    {"Purple", 0xC9A6FF, 0x8A4FE6, 0x5B2AAE},
    {"Teal", 0x86EDDD, 0x14AFA2, 0x0B7A72},
}};

}  // namespace uigen::style
