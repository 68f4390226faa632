#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/settings_view.h"
#include "config/static_var.h"
#include "platform/core/component.h"
#include "platform/core/object_id.h"

namespace dd {

class AudioSource;

// Asks the interface for its settings panel, shown when the sound service has none of its own.
struct SettingPanelWanted {
    GameObject* settingPanel = nullptr;
};

// The game's sounds, music and vibration, and the three player settings that gate them ("Sound",
// "Music", "Vibration": 0 or absent is on). Sounds are found by name: the first child of this
// component's object holds one child per key, named after it, whose audio sources carry a clip of
// that name. Whether something plays is always read from the sources; nothing is kept here.
//
// Build the groups before adding the component (or in one build scope): the table is read in awake.
class SoundController : public Component {
public:
    static inline SoundController* instance = nullptr;

    struct AudioGroup {
        std::string name;
        std::vector<AudioSource*> sources;
        ObjectId object;  // the group's scene object; its sources are gone once it is
    };
    // Read once, in awake.
    std::vector<AudioGroup> audioSource;

    // The settings panel shown. Left unset, the UI service's settingPanel is used; with neither there
    // is nothing to show.
    GameObject* settingPanel = nullptr;
    // That panel's on and off markers, filled by the scene with the panel.
    SettingsView settingsView;

    void loadAudioSource();
    // Index of the first group with this name; -1 when there is none.
    int getIndex(std::string_view name) const;

    bool turnOnSound(StaticVar::keySound name);
    // Stops the effect in every source that plays it; always false.
    bool turnOffSound(StaticVar::keySound name);
    bool turnOnMusic(StaticVar::keyMusic name);
    // True when a playing source was stopped.
    bool turnOffMusic(StaticVar::keyMusic name);

    bool checkVibration() const;
    // i != 0 asks for music, 0 for sound effects. When that setting is off, silences everything of the
    // kind still playing and returns false.
    bool checkTurnOnSoundMusic(int i);

    // The settings buttons: each flips its stored setting and refreshes the panel.
    void setSound();
    void setMusic();
    void setVibration();
    void loadSettingPanel();

    void Vibrate(std::int64_t milliseconds);

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    bool settingOn(std::string_view key) const;
    void storeSetting(int value, std::string_view key);
    const AudioGroup* group(std::string_view name) const;
    GameObject* panel() const;

    bool duplicate_ = false;
    bool enabledOnce_ = false;
};

}  // namespace dd
