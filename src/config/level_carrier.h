#pragma once

#include <string_view>

#include "platform/core/component.h"

namespace dd {

// Each frame with a frame time, the frame rate (time scale / frame time, integer part) for a readout.
struct FrameRateMeasured {
    int framesPerSecond = 0;
};

// Lives for the whole run and carries the campaign level index from the save into the scenes.
class LevelCarrier : public Component {
public:
    static inline LevelCarrier* instance = nullptr;

    // Far past the last map (later levels replay it); a stored level above it is corrupt, and the
    // bound keeps level + 1 from overflowing.
    static constexpr int maxLevel = 1000000;

    int level = 0;  // 0-based campaign level; the player sees level + 1
    bool eventPlay = false;

    // The level after this one; the last level repeats.
    int nextLevel() const { return level < maxLevel ? level + 1 : maxLevel; }

    // Appends a line to the on-screen "LogText" when the scene has one.
    void setLog(std::string_view s);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    bool loaded_ = false;
};

}  // namespace dd
