#include "presentation/loading_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace dd {

void LoadingScene::start() {
    if (pos[0] && pos[1]) {
        posX = {pos[0]->position().x, pos[1]->position().x};
        posY = pos[0]->position().y;
    }
    startRoutine(loadingScene());
}

void LoadingScene::show(int percent, float fill) {
    if (textProcess) textProcess->text = "Loading..." + std::to_string(percent) + "%";
    if (imageProcess) imageProcess->fillAmount = fill;
    if (imageProcessIconMove && posX.size() == 2)
        imageProcessIconMove->setPosition({posX[0] + fill * (posX[1] - posX[0]), posY, 0});
}

Routine LoadingScene::loadingScene() {
    show(0, 0);
    // The steps are paced by the clock from here: a plain 0.06 s wait a step would end on the frame
    // after it, and fifty of those stretch the four seconds by a third of one.
    const double hold = 1 - std::clamp(shownBefore, 0.0, 1.0);
    const double paced = world().time().time + hold;
    co_await seconds(hold);
    int i = 0;
    co_await seconds(paced + 0.06 - world().time().time);
    // nearbyint rounds halves to the even neighbour.
    while (true) {
        show(static_cast<int>(std::nearbyint(i / 50.0f * 20)), i / 50.0f * 0.4f);
        if (++i >= 50) break;
        co_await seconds(paced + 0.06 * (i + 1) - world().time().time);
    }
    const auto load = world().scenes().loadSceneAsync("Gameplay");
    if (!load) co_return;
    while (!load->isDone()) {
        const int a = static_cast<int>(std::nearbyint(load->progress() / 0.9f * 100 * 0.8f)) + 40;
        show(std::min(100, a), std::min(1.0f, a / 100.0f));
        co_await nextFrame();
    }
}

}  // namespace dd
