#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"

namespace dd {

class Image;
class Text;

// The first screen: about four seconds of paced progress to 40 %, then the real load of "Gameplay"
// mapped onto 40..100 %, with an icon riding along the bar.
class LoadingScene : public Component {
public:
    Text* textProcess = nullptr;
    Image* imageProcess = nullptr;
    GameObject* imageProcessIconMove = nullptr;
    std::array<GameObject*, 2> pos{};  // the icon's left and right end markers
    std::vector<float> posX;
    float posY = 0;
    // Seconds the player has already seen this screen, still at 0 %, before the program ran (a page
    // draws it while the program downloads). They count towards the first second's hold, never more,
    // so the bar's steps all show.
    double shownBefore = 0;

protected:
    void start() override;

private:
    Routine loadingScene();
    void show(int percent, float fill);
};

}  // namespace dd
