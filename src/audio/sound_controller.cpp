/*
 * Plays and stops clips found by name and keeps the settings panel in step with the stored
 * switches. A play request first passes checkTurnOnSoundMusic, which silences its kind when the
 * setting is off; then the name leads through the group table to a source whose clip has the same
 * name. The table must be filled in awake before a request can succeed. The settings buttons write
 * the new value first and then redraw the panel from storage, so the markers show what was stored.
 */
#include "audio/sound_controller.h"

#include "config/save_game.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/vibrator.h"
#include "platform/core/notices.h"
#include "platform/core/world.h"
#include "platform/store/key_value_store.h"

namespace dd {

namespace {

constexpr std::string_view kSound = "Sound";
constexpr std::string_view kMusic = "Music";
constexpr std::string_view kVibration = "Vibration";
// The settings panel's rows, top to bottom.
constexpr std::array<std::string_view, std::tuple_size_v<decltype(SettingsView::rows)>> kSettingRows{
    kSound, kMusic, kVibration};
// In milliseconds, as Vibrate takes it.
constexpr std::int64_t kToggleVibration = 40;

}  // namespace

// When the instance is already claimed, this whole object goes, not just the component. The flag
// keeps a later onEnable from touching the panel, and the table stays empty.
void SoundController::awake() {
    if (!claimInstance(instance, this)) {
        duplicate_ = true;
        gameObject().destroy();
        return;
    }
    loadAudioSource();
}

void SoundController::onEnable() {
    if (duplicate_ || enabledOnce_) return;
    enabledOnce_ = true;
    loadSettingPanel();
}

void SoundController::onDestroy() {
    releaseInstance(instance, this);
}

void SoundController::loadAudioSource() {
    audioSource.clear();
    GameObject* holder = gameObject().child(0);
    // Without a holder the table stays empty, so each later lookup by name fails and the play
    // calls return false.
    if (!holder) return;
    for (GameObject* g : holder->children())
        audioSource.push_back({g->name(), g->getComponents<AudioSource>(), g->id()});
}

int SoundController::getIndex(std::string_view name) const {
    for (std::size_t i = 0; i < audioSource.size(); ++i)
        if (audioSource[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result points into audioSource, so it holds only until loadAudioSource clears the table.
const SoundController::AudioGroup* SoundController::group(std::string_view name) const {
    const int g = getIndex(name);
    if (g < 0) return nullptr;
    const AudioGroup& found = audioSource[static_cast<std::size_t>(g)];
    // A group object destroyed since the table was read took its sources with it.
    return world().get(found.object) ? &found : nullptr;
}

bool SoundController::turnOnSound(StaticVar::keySound name) {
    // The gate comes before the lookup: with sound off, even a name that has no group silences the
    // effects still playing.
    if (!checkTurnOnSoundMusic(0)) return false;
    const std::string_view text = StaticVar::name(name);
    const AudioGroup* g = group(text);
    if (!g) return false;
    for (AudioSource* s : g->sources) {
        if (!s->clip() || s->clipName() != text) continue;
        // A one-shot leaves earlier ones sounding, so quick repeats overlap.
        s->playOneShot(s->clip());
        return true;
    }
    return false;
}

// Does not ask for the setting, because checkTurnOnSoundMusic calls this while sound is off. The
// loop has no early exit, since overlapping requests may have left several sources playing the
// clip.
bool SoundController::turnOffSound(StaticVar::keySound name) {
    const std::string_view text = StaticVar::name(name);
    const AudioGroup* g = group(text);
    if (!g) return false;
    for (AudioSource* s : g->sources)
        if (s->clip() && s->clipName() == text && s->isPlaying()) s->stop();
    return false;
}

bool SoundController::turnOnMusic(StaticVar::keyMusic name) {
    if (!checkTurnOnSoundMusic(1)) return false;
    const std::string_view text = StaticVar::name(name);
    const AudioGroup* g = group(text);
    if (!g) return false;
    for (AudioSource* s : g->sources) {
        if (!s->clip() || s->clipName() != text) continue;
        s->play();
        return true;
    }
    return false;
}

bool SoundController::turnOffMusic(StaticVar::keyMusic name) {
    const std::string_view text = StaticVar::name(name);
    const AudioGroup* g = group(text);
    if (!g) return false;
    for (AudioSource* s : g->sources) {
        // Idle sources are passed over, so a false result means no source of the group was playing
        // this track.
        if (!s->clip() || s->clipName() != text || !s->isPlaying()) continue;
        s->stop();
        return true;
    }
    return false;
}

// The stored value is inverted: 0 is on, anything else is off. The save game is asked first, then
// the plain store; with neither, each setting counts as on.
bool SoundController::settingOn(std::string_view key) const {
    if (SaveGame::instance) return SaveGame::instance->getKey(key, 0) == 0;
    return !world().hasStore() || world().store().getInt(key) == 0;
}

void SoundController::storeSetting(int value, std::string_view key) {
    // Follows the same order of places as settingOn, so a value is read back from where it was
    // written. With neither place present the value is dropped.
    if (SaveGame::instance) {
        SaveGame::instance->setKey(value, key);
    } else if (world().hasStore()) {
        world().store().setInt(key, value);
        world().store().flush();
    }
}

bool SoundController::checkVibration() const {
    return settingOn(kVibration);
}

bool SoundController::checkTurnOnSoundMusic(int i) {
    if (i != 0) {
        if (settingOn(kMusic)) return true;
        // The cast relies on the enumerators counting up from 0 in step with the names array.
        for (std::size_t k = 0; k < StaticVar::keyMusicNames.size(); ++k)
            turnOffMusic(static_cast<StaticVar::keyMusic>(k));
        return false;
    }
    if (settingOn(kSound)) return true;
    for (std::size_t k = 0; k < StaticVar::keySoundNames.size(); ++k)
        turnOffSound(static_cast<StaticVar::keySound>(k));
    return false;
}

void SoundController::setSound() {
    // The old state doubles as the new value: if sound is on, 1 is stored, which means off; the
    // next press finds it off and stores 0. Effects already sounding are silenced by the next
    // turnOnSound, through its gate.
    const bool on = settingOn(kSound);
    Vibrate(kToggleVibration);
    storeSetting(on ? 1 : 0, kSound);
    loadSettingPanel();
}

void SoundController::setMusic() {
    const bool on = settingOn(kMusic);
    Vibrate(kToggleVibration);
    if (on) {
        storeSetting(1, kMusic);
        turnOffMusic(StaticVar::keyMusic::BGMenu);
        turnOffMusic(StaticVar::keyMusic::InGame);
    } else {
        // Must be stored before turnOnMusic, whose gate reads this setting and would still refuse
        // the track.
        storeSetting(0, kMusic);
        // The menu track, whatever screen is showing.
        turnOnMusic(StaticVar::keyMusic::BGMenu);
    }
    loadSettingPanel();
}

void SoundController::setVibration() {
    if (checkVibration()) {
        storeSetting(1, kVibration);
    } else {
        // Stored before the pulse, because Vibrate checks the same setting. Switching off gives no
        // pulse.
        storeSetting(0, kVibration);
        Vibrate(kToggleVibration);  // the confirmation that it is back on
    }
    loadSettingPanel();
}

// The published request comes back with whatever panel a listener filled in. It is not kept, so
// the interface is asked again on each refresh while settingPanel is unset.
GameObject* SoundController::panel() const {
    if (settingPanel) return settingPanel;
    return world().system<Notices>().publish(SettingPanelWanted{}).settingPanel;
}

void SoundController::loadSettingPanel() {
    if (!panel()) return;
    // Row r of the view belongs to key r of kSettingRows, so both must keep the same order. A
    // marker that is gone is skipped without affecting its partner.
    for (std::size_t r = 0; r < kSettingRows.size(); ++r) {
        const bool on = settingOn(kSettingRows[r]);
        if (GameObject* off = world().get(settingsView.rows[r].off)) off->setActive(!on);
        if (GameObject* onMarker = world().get(settingsView.rows[r].on)) onMarker->setActive(on);
    }
}

void SoundController::Vibrate(std::int64_t milliseconds) {
    if (checkVibration()) world().system<Haptics>().vibrate(milliseconds);
}

}  // namespace dd
