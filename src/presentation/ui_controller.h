#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/static_var.h"
#include "platform/core/component.h"
#include "platform/core/object_id.h"
#include "platform/core/routine.h"
#include "platform/tween/ease.h"

namespace dd {

class Camera;
class Canvas;
class Image;
class RateGame;
class Scrollbar;
class Text;

// Published after the interface laid itself out again for a window that changed its size, so what
// frames the world on its own (the duel's camera) frames it again.
struct ScreenLaidOut {};

// The game's user-interface service: overlays, screen fitting, gold and notices, game time, scene
// reloads, button feedback, the forwarders to sound, ads and analytics, the rating dialog, and the
// one-call popups, shakes and scroll presets of the scene controls. The scene fills the fields.
class UIController : public Component {
public:
    static inline UIController* instance = nullptr;

    // The store levels (0-based level index) after which the rating dialog may open.
    static constexpr std::array<int, 12> rateLevels{4, 8, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100};

    GameObject* noticationTextPanel = nullptr;
    Text* noticationText = nullptr;
    EaseType easeTypeOff = EaseType::easeOutQuint;
    GameObject* blackBG = nullptr;
    GameObject* notRaycast = nullptr;
    GameObject* pauseButtonGameplay = nullptr;
    GameObject* settingPanel = nullptr;
    Text* FPSText = nullptr;
    std::vector<Canvas*> canvas;
    std::vector<Camera*> cameras;
    std::vector<GameObject*> goldPos;  // the text sits on child 1 of child 0
    RateGame* rateGameScript = nullptr;
    GameObject* rateGamePanel = nullptr;

    // Screen, gold and notices. The cameras and canvases fit the window for a camera size of `size`,
    // and fit it again, at that size, whenever the window changes its size.
    void setOrthographicSize(float size);
    void setGold();
    // The notice shows s at the scene's size; a notice set in smaller print keeps that only until the
    // next. A notice raised by a screen (its panel `screen`) closes when that screen does.
    void setNoticationText(const std::string& s, const GameObject* screen = nullptr);
    void setColorText(Text* t);

    // Time, input and delayed switching. The pace is the game's speed while it runs (faster while
    // the player hurries a duel); a pause stops the game at any pace and its end restores the pace.
    void pause(bool b);
    void setPace(float pace);
    float pace() const { return pace_; }
    void setNotRaycast();
    void delaySetActive(GameObject* g);
    void delaySetActive(GameObject* g, float time, bool b);
    void delayInvoke(std::function<void()> e, float timeDelay);

    // Scene loading.
    void reset(int i);
    void loadScene(const std::string& sceneName, GameObject* loadingPanel, Text* textProcess,
                   Image* imageProcess);

    // Sound, music and vibration (nothing without a sound service).
    void setSound();
    void setMusic();
    void setVibration();
    void onSound(StaticVar::keySound i);
    void onMusic(StaticVar::keyMusic i);
    void onVibrate(int milliseconds);
    void vibrate();
    void buttonMusic();

    // Ads, analytics and outside links.
    void showInter();
    void logEvent(const std::string& key);
    void openUrl(const std::string& url);
    void rateGame();
    void rateGame(bool isRate);
    void checkRateGame();

    // Popups (scale in), closings (scale out, then switched off), fly-off, shakes, scroll presets.
    void popupScale(GameObject* g);
    void popupScaleHorizontal(GameObject* g);
    void popupScaleVertical(GameObject* g);
    void popupScalePause(GameObject* g);
    void popupScaleOff(GameObject* g);
    void popupScaleHorizontalOff(GameObject* g);
    void popupScaleVerticalOff(GameObject* g);
    void fly(GameObject* target);
    void ShakePosition(GameObject* g);
    void ShakeRotation(GameObject* g);
    void setScroll0f(Scrollbar* s);
    void setScroll0_25f(Scrollbar* s);
    void setScroll0_5f(Scrollbar* s);
    void setScroll0_75f(Scrollbar* s);
    void setScroll1f(Scrollbar* s);
    void scroll_3MenuCenter(GameObject* g);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    Routine delaySetActiveRoutine(ObjectId g, float time, bool b);
    Routine delayInvokeRoutine(std::function<void()> e, float timeDelay);
    Routine loadSceneRoutine(std::string sceneName, ObjectId loadingPanel, ObjectId textProcess,
                             ObjectId imageProcess);
    void popupFrom(GameObject* g, Vec3 startScale, std::function<void()> onComplete);
    void popupTo(GameObject* g, Vec3 endScale);
    std::string storePage();
    void tellSetAsideSave();
    void closeNotice();

    void fitScreen();

    std::optional<float> orthographicSize_;   // once the screen was fitted
    std::optional<int> sceneNoticeFontSize_;  // while a notice is in smaller print
    ObjectId noticeScreen_;                   // the screen the notice on show belongs to, if any
    float pace_ = 1;
};

}  // namespace dd
