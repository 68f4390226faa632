/*
 * Checks that a row keeps its active children one pitch apart and centred on the row, placing them
 * anew on the step after one is shown or hidden, and changes their x alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "scenes/row_layout.h"

namespace dd {
namespace {

TEST(RowLayout, ActiveChildrenStayCentredAsTheyComeAndGo) {
    headless::TestWorld tw;
    World& w = tw.world();
    GameObject& row = w.createObject("Row");
    row.addComponent<RowLayout>().pitch = 100;
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(&w.createObject("Button", &row));
        // An x of 999 matches no expected place, so a button the row failed to move shows up in
        // the comparison.
        buttons.back()->setLocalPosition({999, 7, 0});
    }
    const auto xs = [&] {
        std::vector<float> out;
        for (GameObject* b : buttons) out.push_back(b->activeSelf() ? b->localPosition().x : -1);
        return out;
    };
    struct Case {
        std::vector<bool> shown;
        std::vector<float> x;  // -1: hidden
    } cases[] = {
        {{true, true, true}, {-100, 0, 100}},
        {{false, true, true}, {-1, -50, 50}},
        {{true, false, false}, {0, -1, -1}},
        {{false, false, true}, {-1, -1, 0}},
    };
    // The cases share one row, so each starts from where the last left the buttons; two shown at a
    // pitch of 100 land at -50 and 50.
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setActive(c.shown[i]);
        tw.step();
        EXPECT_EQ(xs(), c.x);
        for (GameObject* b : buttons) EXPECT_FLOAT_EQ(b->localPosition().y, 7) << "heights are kept";
    }
}

}  // namespace
}  // namespace dd
