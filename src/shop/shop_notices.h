#pragma once

namespace dd {

class GameObject;

// What the shop tells the match controller, which sits above it.

// A shop screen may finish tutorial step `step`; the match's tutorial gate marks it when it is the
// current step.
struct TutorialGateReached {
    int step = 0;
};

// The shop closed on tutorial step nine, whose next hint asks for the daily reward: the match checks
// the daily calendar now.
struct DailyCheckWanted {};

// Asks for the match's menu panel (its child 0 -> child 0 is the menu figure); stays null without one.
struct MenuPanelWanted {
    GameObject* menuPanel = nullptr;
};

}  // namespace dd
