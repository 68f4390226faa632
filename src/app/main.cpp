#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/command_line.h"
#include "app/input_script.h"
#include "app/setting_overrides.h"
#include "duel/gameplay_controller.h"
#include "platform/audio/audio.h"
#include "platform/audio/vibrator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/url_opener.h"
#include "platform/resources/resources.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/data_dir.h"
#include "platform/store/key_value_store.h"
#include "scenes/scenes.h"

int main(int argc, char** argv) {
    std::string error;
    const auto cl = dd::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::fprintf(stderr, "dotduel: %s\n%s", error.c_str(), dd::kUsage);
        return 2;
    }

    dd::GameplayController::developerShortcuts = cl->developer;
    dd::World world;
    world.random().seed(cl->seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    world.setStore(dd::KeyValueStore::open(dd::userDataDirectory(cl->dataDir) / "save.db"));
    world.setResources(std::make_unique<dd::Resources>(dd::Resources::locate(cl->assets, argv[0])));
    if (!dd::applySettingOverrides(dd::Settings::of(world), cl->settings, error)) {
        std::fprintf(stderr, "dotduel: %s\n", error.c_str());
        return 2;
    }

    dd::registerGameScenes(world);
    world.scenes().loadScene("Loading");
    world.scenes().finishFrame();  // built now, so that the first frame shows it

    std::unique_ptr<dd::SdlBackend> window;
    if (!cl->headless) {
        window = dd::SdlBackend::open({cl->windowWidth, cl->windowHeight});
        if (!window) dd::log::warn("no window; running headless");
    }
    std::optional<dd::InputScript> script;
    if (cl->script) {
        std::ifstream in(*cl->script);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            std::fprintf(stderr, "dotduel: cannot read %s\n", cl->script->c_str());
            return 2;
        }
        script = dd::InputScript::parse(text, error);
        if (!script) {
            std::fprintf(stderr, "dotduel: %s: %s\n", cl->script->c_str(), error.c_str());
            return 2;
        }
    }
    const bool wantsPictures =
        cl->screenshot ||
        (script && std::any_of(script->commands().begin(), script->commands().end(),
                               [](auto& c) { return c.kind == dd::InputScript::Command::Kind::Screenshot; }));
    // Headless runs draw only when a screenshot is wanted, into memory at the window size.
    std::unique_ptr<dd::OffscreenTarget> offscreen;
    if (!window && wantsPictures) offscreen = dd::OffscreenTarget::create(cl->windowWidth, cl->windowHeight);
    const auto saveFrame = [&](const std::filesystem::path& file) {
        const bool saved =
            window ? window->saveScreenshot(world, file) : offscreen && offscreen->savePng(file);
        if (!saved) dd::log::error("cannot write the screenshot " + file.string());
        return saved;
    };
    // A headless run is silent and never opens the browser.
    dd::NoBrowserUrlOpener noBrowser;
    if (window) {
        world.setRenderer(window.get());
        dd::installSdlAudio(world);
        dd::installSdlVibrator(world);
    } else {
        world.setRenderer(offscreen.get());
        world.system<dd::Audio>().setBackend(nullptr);
        dd::UrlOpener::install(&noBrowser);
    }
    world.input().setScreenSize(cl->windowWidth, cl->windowHeight);

    const double headlessStep = 1.0 / world.time().targetFrameRate;
    for (long frame = 0; !cl->frames || frame < *cl->frames; ++frame) {
        if (window && !window->pumpEvents(world)) break;
        const auto shots = script ? script->feed(world, frame) : std::vector<std::string>{};
        world.step(window ? window->pace(world) : headlessStep);
        for (const std::string& file : shots) saveFrame(file);
    }
    dd::UrlOpener::install(nullptr);
    if (cl->screenshot && !saveFrame(*cl->screenshot)) return 1;
    return 0;
}
