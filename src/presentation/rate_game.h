#pragma once

#include <vector>

#include "platform/core/component.h"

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
