// Windows of other shapes than the design's 9:16: the backdrop's art reaches every edge, and the
// archers and the labels are as large, for the height the game has, as on the design's phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "duel/gameplay_controller.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/screen_layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"
#include "support/first_match.h"
#include "support/screen_shapes.h"

namespace dd {
namespace {

using Shape = test::WindowShape;

// What the game shows over the first board and once the duel's camera has come in.
struct Sizes {
    float areaHeight = 0;                   // the game's part of the window, above the banner's strip
    float boardArcher = 0, duelArcher = 0;  // the hero's height in pixels
    float boardLabel = 0, duelLabel = 0;    // the hero's "Lv." label
    float levelText = 0;                    // the level's number over the board
};

// The height on the screen of every sprite drawn under `root`, bow and hair included.
float spriteHeight(const GameObject& root, const Camera& camera) {
    float low = 1e9f, high = -1e9f;
    const std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* r = o.getComponent<SpriteRenderer>(); r && r->sprite && r->color.a > 0) {
            const Sprite& s = *r->sprite;
            const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
            for (const float u : {0.0f, 1.0f})
                for (const float v : {0.0f, 1.0f}) {
                    const Vec3 local{(u - s.pivot.x) * s.width / ppu, (v - s.pivot.y) * s.height / ppu, 0};
                    const float y = camera.worldToScreenPoint(o.transformPoint(local)).y;
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
        }
        for (const GameObject* child : o.children()) visit(*child);
    };
    visit(root);
    return high > low ? high - low : 0;
}

float rectHeight(const GameObject* o) {
    const auto rect = o ? ui_layout::screenRect(*o) : std::nullopt;
    return rect ? rect->size.y : 0;
}

class Game {
public:
    explicit Game(Shape shape)
        : tw_(test::windowOptions(shape)), target_(OffscreenTarget::create(shape.width, shape.height)) {
        gc_ = test::startGameplay(tw_);
    }

    void toMenu() {
        ASSERT_TRUE(gc_);
        test::waitForMenu(tw_);
    }
    void toBoard() { test::playToFirstBoard(tw_, *gc_); }
    void toDuel() { test::strokeToFirstDuel(tw_, *gc_); }

    float hero() const { return spriteHeight(*w_.get(gc_->match().hero().figure), *w_.mainCamera()); }
    float heroLabel() const { return rectHeight(w_.get(gc_->views.status.sides[0].level)); }
    float levelText() const { return rectHeight(w_.find("GameCanvas")->find("InGamePanel/LevelText")); }
    float areaHeight() const { return w_.system<ScreenLayout>().contentArea().size.y; }

    Sprite picture() {
        target_->draw(w_);
        auto shot = target_->capture();
        return shot ? std::move(*shot) : Sprite{};
    }

private:
    headless::TestWorld tw_;
    World& w_ = tw_.world();
    std::unique_ptr<OffscreenTarget> target_;
    GameplayController* gc_ = nullptr;
};

// The sky or a cloud in it, never the grass.
bool sky(Color c) {
    return c.b > 0.8f && c.b >= c.g && c.g >= c.r;
}

// One game at a time: its services are one of a kind. The sky is checked along the top row of the
// menu and of the board when `skyRow` is given.
void measure(Shape shape, Sizes& sizes, const std::function<void(const Sprite&, const char*)>& skyRow = {}) {
    Game g(shape);
    g.toMenu();
    if (skyRow) skyRow(g.picture(), "menu");
    g.toBoard();
    if (::testing::Test::HasFatalFailure()) return;
    if (skyRow) skyRow(g.picture(), "board");
    sizes.areaHeight = g.areaHeight();
    sizes.boardArcher = g.hero();
    sizes.boardLabel = g.heroLabel();
    sizes.levelText = g.levelText();
    g.toDuel();
    sizes.duelArcher = g.hero();
    sizes.duelLabel = g.heroLabel();
}

struct WideWindows : ::testing::TestWithParam<Shape> {};

TEST_P(WideWindows, TheArtReachesEveryEdgeAndTheFiguresAndLabelsKeepTheirSizeForTheHeight) {
    const Shape shape = GetParam();
    Sizes phone, here;
    ASSERT_NO_FATAL_FAILURE(measure(test::kPortraitPhone, phone));
    ASSERT_NO_FATAL_FAILURE(measure(shape, here, [&](const Sprite& shot, const char* screen) {
        ASSERT_EQ(shot.width, shape.width);
        // The sky at the top of the window, from its left edge to its right, never a flat band of grass
        // beside the design's column.
        const int top = shot.height - 2;
        for (int x = 0; x < shot.width; x += 7)
            if (!sky(shot.pixel(x, top))) {
                ADD_FAILURE() << screen << ": no sky at the top of the window at x " << x;
                break;
            }
    }));

    // As large as on the phone, scaled by the window's height: the game has all of it.
    EXPECT_FLOAT_EQ(here.areaHeight, static_cast<float>(shape.height));
    const float scale = static_cast<float>(shape.height) / 960;
    constexpr float kRounding = 0.99f;
    const struct {
        const char* what;
        float phone, here;
    } sizes[] = {
        {"the archer over the board", phone.boardArcher, here.boardArcher},
        {"the archer in the duel", phone.duelArcher, here.duelArcher},
        {"the archer's label over the board", phone.boardLabel, here.boardLabel},
        {"the archer's label in the duel", phone.duelLabel, here.duelLabel},
        {"the level over the board", phone.levelText, here.levelText},
    };
    for (const auto& s : sizes) {
        EXPECT_GT(s.phone, 0) << s.what;
        EXPECT_GE(s.here, s.phone * scale * kRounding)
            << s.what << ": " << s.here << " px, " << s.phone << " px on the phone";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideWindows,
                         ::testing::Values(test::kPortraitPhone, test::kTablet, test::kLandscape,
                                           Shape{1000, 500, "WideLandscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dd
