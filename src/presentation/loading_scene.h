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

protected:
    void start() override;

private:
    Routine loadingScene();
    void show(int percent, float fill);
};

}  // namespace dd
