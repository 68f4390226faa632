#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "duel/stage_framing.h"

namespace dd {
namespace {

constexpr StageBox kStage{-4.5f, 4.5f, -0.4f, 6.8f};
constexpr ScreenInsets kInsets{0.2f, 0.1f};

// The board's view as the interface service fits it: 9:16 by width, wider screens by height.
CameraView boardView(Vec2 screen) {
    const bool portrait = screen.y / (screen.x / 9) >= 16;
    return {{0, 0}, portrait ? screen.y / screen.x * 0.6f * 9 : 9.6f};
}

// On every shape the stage is seen whole, between the insets, as large as the tighter of width and
// height allows, and never from further out than the board.
TEST(StageFraming, TheStageFillsTheBandBetweenTheInsetsOnEveryShape) {
    const struct {
        int w, h;
        bool widthBound;  // a narrow screen runs out of width first
    } shapes[] = {
        {540, 960, true}, {540, 1170, true}, {768, 1024, true}, {800, 600, false}, {1920, 1080, false}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        const CameraView board = boardView(screen);
        const CameraView view = frameStage(kStage, screen, kInsets, board);
        EXPECT_LT(view.orthographicSize, board.orthographicSize);

        const StageBox seen = visibleBox(view, screen);
        const float height = seen.top - seen.bottom;
        const StageBox band{seen.left, seen.right, seen.bottom + kInsets.bottom * height,
                            seen.top - kInsets.top * height};
        for (Vec2 corner : {Vec2{kStage.left, kStage.bottom}, Vec2{kStage.right, kStage.top}})
            EXPECT_TRUE(band.contains({corner.x, corner.y})) << corner.x << ", " << corner.y;
        if (s.widthBound) {
            EXPECT_NEAR(seen.right - seen.left, kStage.right - kStage.left, 1e-3f);
        } else {
            EXPECT_NEAR(band.top - band.bottom, kStage.top - kStage.bottom, 1e-3f);
        }
        // Centred across, and in the middle of the band.
        EXPECT_NEAR(view.centre.x, 0, 1e-4f);
        EXPECT_NEAR((band.top + band.bottom) / 2, kStage.centre().y, 1e-3f);
    }
}

TEST(StageFraming, WithoutRoomTheBoardsViewStays) {
    const Vec2 phone{540, 960};
    const CameraView board = boardView(phone);
    const struct {
        const char* why;
        Vec2 screen;
        ScreenInsets insets;
    } cases[] = {
        {"no screen yet", {0, 0}, kInsets},
        {"insets that cover the screen", phone, {0.6f, 0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const CameraView view = frameStage(kStage, c.screen, c.insets, board);
        EXPECT_EQ(view.centre, board.centre);
        EXPECT_EQ(view.orthographicSize, board.orthographicSize);
    }
    // A stage larger than the board's view is seen from no further out than the board.
    const CameraView wide = frameStage({-40, 40, 0, 10}, phone, kInsets, board);
    EXPECT_EQ(wide.orthographicSize, board.orthographicSize);
}

}  // namespace
}  // namespace dd
