#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace dd {

class Button;

// The rating dialog: five stars, accept and later. Four or five stars send the player to the store.
class RateGame : public Component {
public:
    std::vector<Button*> starButton;  // first to last; a star's children are its lit look
    Button* acceptButton = nullptr;
    int ratedApp = 0;

    void Init();
    void RateApplication(int rate);
    void AcceptRating();
    void CloseWindow(bool isRated);
    void RateLater();
    void RateMarket();

    // How accept looks while it can be pressed and while it cannot: greyed and faded, label and all.
    struct AcceptLook {
        Color tint;
        float alpha;
    };
    static constexpr AcceptLook kAcceptUsable{{1, 1, 1, 1}, 1};
    static constexpr AcceptLook kAcceptUnusable{{0.7f, 0.7f, 0.72f, 1}, 0.45f};

private:
    void setAcceptUsable(bool usable);
};

// Opens the rating dialog in its initial state when it starts.
class GameManager : public Component {
public:
    RateGame* rateGame = nullptr;
    void Init();

protected:
    void start() override { Init(); }
};

}  // namespace dd
