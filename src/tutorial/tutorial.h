#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/component.h"
#include "tutorial/tutorial_view.h"

namespace dd {

// Walks a new player through steps 0..11. Progress lives in the save ("Turtorial"); the hint of the
// first unfinished step is shown by a poll every 0.3 s of game time, and marking a step hides its hint.
class Tutorial : public Component {
public:
    static inline Tutorial* instance = nullptr;

    TutorialView view;  // the hints, filled by the scene
    // Real seconds a hint stays in sight before its done step takes it away, so it can be read; the
    // next hint waits for it. A hint out of sight (what it points at is away) goes at once.
    static constexpr double leastOnScreen = 1.5;

    // The current step: the first entry still "0" (12 once steps 0..11 are done); the argument is unused.
    int checkTutorial(std::string_view s) const;
    // Shows the current step's hint and schedules the next poll; true when steps 0..11 are done.
    bool checkTutorial();
    Routine delayCheckTutorial();
    // Marks steps 0..i done and hides hint i; step 11 finishes the tutorial.
    void setTutorial(int i);
    // The gate the game's screens call: marks step i done only when it is the current step; nothing
    // without a tutorial in the scene.
    static void setTutorialIsCheckFirstTime(int i);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    static constexpr std::size_t kHints = std::tuple_size_v<decltype(TutorialView::hints)>;
    // Hides hint i now, or once it has been in sight long enough to read.
    void hide(std::size_t i);
    bool lingering() const;

    std::array<double, kHints> seen_{};                   // real seconds each hint has been in sight
    std::array<std::optional<double>, kHints> hideAt_{};  // real time a done step's hint goes
};

}  // namespace dd
