/*
 * Checks how game sounds, music and vibration follow three stored settings, where 0 means on and
 * any other value off. The fixture writes silent clips, builds a scene of named audio groups, and
 * attaches the controller with or without a settings panel. Tests then step the world once, so
 * that the controller has set itself up, before they call it. Results are read from the headless
 * audio backend, a recording vibrator, the key-value store and the panel's markers. Most tests
 * drive the controller through its toggles and play calls, but some write the store or start a
 * source directly to reach states the controller would not make itself.
 */
#include "audio/sound_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/save_game.h"
#include "config/static_var.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_headless.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/vibrator.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/store/key_value_store.h"
#include "platform/temp_assets.h"
#include "platform/testing/recording_vibrator.h"
#include "presentation/ui_controller.h"

namespace dd {
namespace {

using Music = StaticVar::keyMusic;
using Sound = StaticVar::keySound;
using Clips = std::vector<std::string>;

// Silent 8 kHz mono PCM of the given length.
std::string wav(double seconds) {
    // Samples are counted first and then doubled, so the byte count is even: 0.3 s gives 2400
    // samples and 4800 bytes.
    const auto bytes = static_cast<std::uint32_t>(seconds * 8000) * 2;
    std::string b;
    // Writes the low byte first, as WAV requires: put(8000, 4) gives the bytes 40 1F 00 00 in hex.
    const auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    b += "RIFF";
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    put(36 + bytes, 4);
    b += "WAVEfmt ";
    // The format chunk is 16 bytes: PCM, one channel, 8000 samples and 16000 bytes a second, 2
    // bytes a frame, 16 bits a sample. The byte rate and frame size must agree with the others if
    // the format changes.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(bytes, 4);
    return b + std::string(bytes, '\0');
}

// The sound scene as the game builds it: a group per key under the controller's first child, each with
// one source carrying the key's clip (music looping), and a settings panel whose markers start out
// wrong so that only loadSettingPanel can put them right.
class SoundControllerTest : public ::testing::Test {
protected:
    using Adjust = std::function<void(GameObject& holder)>;

    // The world is a member and already exists here, but no clip is asked for until build, so
    // writing the files now is early enough. Effects last 0.3 s and music 2 s, and the waits in
    // the tests depend on these lengths.
    SoundControllerTest() {
        for (std::string_view n : StaticVar::keySoundNames)
            test::writeText(assets.path() / "Sounds" / (std::string(n) + ".wav"), wav(0.3));
        for (std::string_view n : StaticVar::keyMusicNames)
            test::writeText(assets.path() / "Sounds" / (std::string(n) + ".wav"), wav(2));
    }

    // Where the panel is hung: on the controller itself, on the UI service, or not made at all.
    enum class PanelOn { Controller, UiService, Nowhere };

    // Called once by each test, after any stored settings it needs and before the first step.
    void build(const Adjust& adjust = {}, PanelOn panelOn = PanelOn::Controller) {
        auto recording = std::make_unique<RecordingVibrator>();
        // The plain pointer is taken before ownership moves to the haptics system, as the
        // unique_ptr is empty afterwards.
        vibrator_ = recording.get();
        world().system<Haptics>().setVibrator(std::move(recording));
        // The controller's fields are filled in after it is added, so the whole scene is built
        // inside one scope.
        World::BuildScope scope(world());
        world().createObject("SaveGame").addComponent<SaveGame>();
        GameObject& root = world().createObject("SoundController");
        GameObject& holder = world().createObject("Audio", &root);
        // The group, its clip and the sound key share one name. The controller finds a group by
        // this name and plays only a clip that matches it.
        const auto group = [&](std::string_view name, bool loop) {
            GameObject& g = world().createObject(std::string(name), &holder);
            AudioSource& s = g.addComponent<AudioSource>();
            s.loadClip(name);
            s.loop = loop;
        };
        for (std::string_view n : StaticVar::keySoundNames) group(n, false);
        for (std::string_view n : StaticVar::keyMusicNames) group(n, true);
        // Runs when all groups exist but the controller does not, so the controller sees the
        // changed scene from the start.
        if (adjust) adjust(holder);

        panel = nullptr;
        markers_ = {};
        SettingsView view;
        if (panelOn != PanelOn::Nowhere) {
            panel = &world().createObject("SettingPanel");
            for (std::size_t r = 0; r < view.rows.size(); ++r) {
                GameObject& row = world().createObject("Row" + std::to_string(r + 1), panel);
                GameObject& off = world().createObject("Off", &row);
                GameObject& on = world().createObject("On", &row);
                // New objects are active, so each row starts as if its setting were off, the
                // opposite of a fresh install.
                on.setActive(false);
                // The controller gets ids, while the test keeps pointers to read the same markers
                // back.
                view.rows[r] = {off.id(), on.id()};
                markers_[r] = {&off, &on};
            }
        }
        controller = &root.addComponent<SoundController>();
        controller->settingsView = view;
        if (panelOn == PanelOn::Controller) controller->settingPanel = panel;
        if (panelOn == PanelOn::UiService)
            world().createObject("UI").addComponent<UIController>().settingPanel = panel;
    }

    World& world() { return tw.world(); }
    KeyValueStore& store() { return world().store(); }
    // The cast to a reference throws if the world has another backend, so a wrong setup fails
    // loudly.
    HeadlessAudio& audio() { return dynamic_cast<HeadlessAudio&>(world().system<Audio>().backend()); }
    RecordingVibrator& vibrator() { return *vibrator_; }
    // An unknown group has index -1, which becomes a huge unsigned number, so at() throws instead
    // of reading outside the table.
    AudioSource& source(std::string_view group) {
        return *controller->audioSource.at(static_cast<std::size_t>(controller->getIndex(group)))
                    .sources.at(0);
    }
    // (off marker active, on marker active) of settings row 1..3.
    std::pair<bool, bool> markers(int row) {
        // Rows count from 1 and the array from 0. Row 0 would wrap round and make at() throw.
        const auto& [off, on] = markers_.at(static_cast<std::size_t>(row - 1));
        return {off->activeSelf(), on->activeSelf()};
    }

    // Must stay declared before the world, whose initializer reads this path. It is also destroyed
    // after the world.
    test::TempDir assets;
    headless::TestWorld tw{[&] {
        headless::TestWorld::Options o;
        o.assets = assets.path();
        return o;
    }()};
    SoundController* controller = nullptr;
    GameObject* panel = nullptr;
    std::array<std::pair<GameObject*, GameObject*>, 3> markers_{};  // (off, on) per row
    // Not owned: the haptics system holds the recorder, and the pointer is null until build has
    // run.
    RecordingVibrator* vibrator_ = nullptr;
};

TEST_F(SoundControllerTest, AFreshInstallHasEverythingOnAndShowsTheOnMarkers) {
    build();
    tw.step();
    ASSERT_EQ(SoundController::instance, controller);
    EXPECT_EQ(controller->audioSource.size(),
              StaticVar::keySoundNames.size() + StaticVar::keyMusicNames.size());
    for (const char* key : {"Sound", "Music", "Vibration"}) {
        // The keys must really be in the store, since a missing key could also read as 0.
        EXPECT_TRUE(store().hasKey(key)) << key;
        EXPECT_EQ(store().getInt(key), 0) << key;
    }
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(markers(row), std::make_pair(false, true)) << row;
    EXPECT_TRUE(controller->checkVibration());
    EXPECT_TRUE(controller->turnOnSound(Sound::Coin));
    EXPECT_TRUE(controller->turnOnMusic(Music::BGMenu));
}

TEST_F(SoundControllerTest, WithoutAPanelOfItsOwnTheUiServicesPanelShowsTheSettings) {
    // Stored before the scene is built, as if music had been switched off in an earlier run.
    store().setInt("Music", 1);
    build({}, PanelOn::UiService);
    tw.step();
    // The controller uses the UI service's panel without keeping it as its own.
    EXPECT_EQ(controller->settingPanel, nullptr);
    EXPECT_EQ(markers(1), std::make_pair(false, true));
    EXPECT_EQ(markers(2), std::make_pair(true, false));
    controller->setSound();
    EXPECT_EQ(markers(1), std::make_pair(true, false));
}

TEST_F(SoundControllerTest, EachToggleFlipsItsStoredSettingAndRowAndVibratesAsItShould) {
    struct Case {
        const char* key;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*toggle)(SoundController&);
        int row;
        std::vector<std::int64_t> offThenOn;  // vibrations over two toggles from on
    };
    const Case cases[] = {
        {"Sound", [](SoundController& s) { s.setSound(); }, 1, {40, 40}},
        {"Music", [](SoundController& s) { s.setMusic(); }, 2, {40, 40}},
        // Switching vibration off stays still; switching it on confirms once.
        {"Vibration", [](SoundController& s) { s.setVibration(); }, 3, {40}},
    };
    build();
    tw.step();
    for (const Case& c : cases) {
        // The recorder keeps adding up, so it is emptied to count this case's two toggles alone.
        vibrator().clear();
        c.toggle(*controller);
        EXPECT_EQ(store().getInt(c.key), 1) << c.key;
        EXPECT_EQ(markers(c.row), std::make_pair(true, false)) << c.key;
        c.toggle(*controller);
        EXPECT_EQ(store().getInt(c.key), 0) << c.key;
        EXPECT_EQ(markers(c.row), std::make_pair(false, true)) << c.key;
        EXPECT_EQ(vibrator().requests(), c.offThenOn) << c.key;

        // Any value but 0 reads as off, and the toggle turns it back on.
        store().setInt(c.key, 7);
        c.toggle(*controller);
        EXPECT_EQ(store().getInt(c.key), 0) << c.key;
    }
    // Sound and music toggles vibrate only while vibration is on.
    controller->setVibration();
    // Drops the vibration left by the last toggle of the loop, which went from 7 back to on.
    vibrator().clear();
    controller->setSound();
    controller->setMusic();
    EXPECT_TRUE(vibrator().requests().empty());
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(markers(row), std::make_pair(true, false)) << row;
}

TEST_F(SoundControllerTest, MusicOffStopsBothTracksAndOnStartsTheMenuTrackOnly) {
    build();
    tw.step();
    EXPECT_TRUE(controller->turnOnMusic(Music::BGMenu));
    EXPECT_TRUE(controller->turnOnMusic(Music::InGame));
    // The music clips last 2 s, so after 5 s they can still be sounding only if they loop.
    tw.stepSeconds(5);  // the tracks loop past their length
    EXPECT_EQ(audio().playingClips(), (Clips{"BGMenu", "InGame"}));

    controller->setMusic();
    EXPECT_TRUE(audio().playingClips().empty());
    EXPECT_EQ(audio().stops("BGMenu"), 1);
    EXPECT_EQ(audio().stops("InGame"), 1);

    // A play request while music is off also silences a track that still sounds.
    source("InGame").play();
    EXPECT_FALSE(controller->turnOnMusic(Music::InGame));
    EXPECT_FALSE(source("InGame").isPlaying());

    // The in-game track was playing before the switch, yet it is not resumed.
    controller->setMusic();
    EXPECT_EQ(audio().playingClips(), (Clips{"BGMenu"}));
    EXPECT_FALSE(controller->turnOffMusic(Music::InGame));  // not playing
    // The result tells whether the track was playing: false for the silent one above, true here.
    EXPECT_TRUE(controller->turnOffMusic(Music::BGMenu));
    EXPECT_FALSE(source("BGMenu").isPlaying());
}

TEST_F(SoundControllerTest, SoundOffPlaysNoEffectAndSilencesEffectsStillSounding) {
    build();
    tw.step();
    controller->turnOnMusic(Music::BGMenu);
    // The world is not stepped again in this test, so this 0.3 s effect cannot run out by itself
    // before the checks.
    EXPECT_TRUE(controller->turnOnSound(Sound::Hit));
    controller->setSound();
    // The toggle itself stops nothing.
    EXPECT_EQ(audio().playingClips(), (Clips{"BGMenu", "Hit"}));

    // The refused request is what silences Hit: while sound is off, asking for any effect stops
    // those still sounding, but the music goes on.
    EXPECT_FALSE(controller->turnOnSound(Sound::Coin));
    EXPECT_EQ(audio().starts("Coin"), 0);
    EXPECT_EQ(audio().playingClips(), (Clips{"BGMenu"}));  // effects only

    controller->setSound();
    EXPECT_TRUE(controller->turnOnSound(Sound::Coin));
    EXPECT_EQ(audio().playingClips(), (Clips{"BGMenu", "Coin"}));
}

TEST_F(SoundControllerTest, RepeatedEffectsOverlapAndTurningOffStopsThemInEverySource) {
    build([&](GameObject& holder) {
        // A second Coin source behind the first: plays are served by the first, stops reach both.
        holder.find("Coin")->addComponent<AudioSource>().loadClip("Coin");
    });
    tw.step();
    ASSERT_EQ(controller->audioSource[static_cast<std::size_t>(controller->getIndex("Coin"))].sources.size(),
              2u);
    EXPECT_TRUE(controller->turnOnSound(Sound::Coin));
    // Three frames are far shorter than the 0.3 s clip, so the first play still sounds when the
    // second starts.
    tw.step(3);
    EXPECT_TRUE(controller->turnOnSound(Sound::Coin));
    auto& second =
        *controller->audioSource[static_cast<std::size_t>(controller->getIndex("Coin"))].sources[1];
    // Played directly, because the controller hands its plays to the first source. This puts a
    // sound in the second one for the stop to reach.
    second.playOneShot(second.clip());
    EXPECT_EQ(audio().playingClips(), (Clips{"Coin", "Coin", "Coin"}));

    // The result is false although three plays are stopped, so unlike turnOffMusic it does not
    // tell whether anything was sounding.
    EXPECT_FALSE(controller->turnOffSound(Sound::Coin));
    EXPECT_TRUE(audio().playingClips().empty());
    // Longer than the clip, so the second call finds nothing playing and must give the same
    // result.
    tw.stepSeconds(0.5);
    EXPECT_FALSE(controller->turnOffSound(Sound::Coin));
}

TEST_F(SoundControllerTest, KeysWithoutAGroupOrAMatchingClipPlayNothing) {
    build([&](GameObject& holder) {
        // Groups are looked up by object name, so renaming one leaves its key without a group.
        holder.find("Receive")->setName("Unused");
        // Sources without a clip are passed over; a clip of another name never serves the key.
        GameObject* win = holder.find("Win");
        win->getComponent<AudioSource>()->setClip(nullptr);
        // Win now has an empty source and one with the wrong clip, so it stays silent. Button
        // below has an empty source followed by a matching one, so the search must go past the
        // first.
        win->addComponent<AudioSource>().loadClip("Lost");
        GameObject* button = holder.find("Button");
        button->getComponent<AudioSource>()->setClip(nullptr);
        button->addComponent<AudioSource>().loadClip("Button");
    });
    tw.step();
    EXPECT_EQ(controller->getIndex("Receive"), -1);
    EXPECT_FALSE(controller->turnOnSound(Sound::Receive));
    EXPECT_FALSE(controller->turnOnSound(Sound::Win));
    EXPECT_TRUE(controller->turnOnSound(Sound::Button));
    EXPECT_EQ(audio().playingClips(), (Clips{"Button"}));

    // A group destroyed after the table was read is gone for the controller too.
    controller->gameObject().child(0)->find("HeadShot")->destroy();
    tw.step();
    EXPECT_FALSE(controller->turnOnSound(Sound::HeadShot));
    EXPECT_FALSE(controller->turnOffSound(Sound::HeadShot));
}

TEST_F(SoundControllerTest, VibrateFollowsTheVibrationSetting) {
    build();
    tw.step();
    controller->Vibrate(35);
    // Written straight to the store with no call to the controller, so Vibrate has to look the
    // setting up each time.
    store().setInt("Vibration", 1);
    controller->Vibrate(35);
    controller->Vibrate(40);
    // Only the first request was made while vibration was on. The 35 and the 40 after it are
    // dropped, not kept for later.
    EXPECT_EQ(vibrator().requests(), (std::vector<std::int64_t>{35}));
}

TEST_F(SoundControllerTest, WithoutAPanelTheTogglesStillStore) {
    build({}, PanelOn::Nowhere);
    tw.step();
    controller->setSound();
    controller->setMusic();
    controller->setVibration();
    // All three started at 0, so one toggle each must store 1 even with no markers to update.
    for (const char* key : {"Sound", "Music", "Vibration"}) EXPECT_EQ(store().getInt(key), 1) << key;

    // A panel without its markers is left alone.
    GameObject& bare = world().createObject("Bare");
    controller->settingPanel = &bare;
    // Nothing is checked afterwards: the call passes by returning without touching markers that
    // are not there.
    controller->loadSettingPanel();
}

TEST_F(SoundControllerTest, ASecondControllerRemovesItsOwnObject) {
    build();
    tw.step();
    GameObject& other = world().createObject("Other");
    // Gives the second controller the child it expects to find its groups under, so it is removed
    // for being second and not for a broken scene.
    world().createObject("Audio", &other);
    other.addComponent<SoundController>();
    // The id is taken before the step, because the reference must not be used once the object is
    // gone.
    const ObjectId otherId = other.id();
    tw.step();
    EXPECT_EQ(world().get(otherId), nullptr);
    // The shared instance must stay with the first controller when the second is removed, and the
    // first must still play.
    EXPECT_EQ(SoundController::instance, controller);
    EXPECT_TRUE(controller->turnOnSound(Sound::Coin));
}

}  // namespace
}  // namespace dd
