#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>

#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/input_script.h"
#include "app/setting_overrides.h"
#include "config/developer_options.h"
#include "platform/audio/audio.h"
#include "platform/audio/vibrator.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/url_opener.h"
#include "platform/net/web_client.h"
#include "platform/resources/resources.h"
#include "platform/resources/settings.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/store/data_dir.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_folder_lock.h"
#include "scenes/scenes.h"

namespace {

dd::AutoplayOptions autoplayOptions(const dd::CommandLine& cl) {
    dd::AutoplayOptions o;
    o.matches = *cl.autoplay;
    o.loseRate = cl.loseRate;
    o.acceptVideos = !cl.refuseVideos;
    o.skipShopHint = cl.skipShopHint;
    o.rollWhenAffordable = cl.rolls;
    o.hurry = cl.hurry;
    o.seed = cl.seed.value_or(1);
    return o;
}

// Where the frames go: a window, or (headless) a picture in memory when one is wanted, or nothing.
struct Output {
    // At most one of these two is set. Both stay null in a headless run that wants no picture, and
    // a null `window` is what marks a run as headless from here on.
    std::unique_ptr<dd::SdlBackend> window;
    std::unique_ptr<dd::OffscreenTarget> offscreen;
    dd::NoBrowserUrlOpener noBrowser;

    // With neither target the result is false and the error is logged. runFrames carries on after
    // a failed picture, while main turns a failed final one into exit code 1.
    bool saveFrame(dd::World& world, const std::filesystem::path& file) const {
        const bool saved =
            window ? window->saveScreenshot(world, file) : offscreen && offscreen->savePng(file);
        if (!saved) dd::log::error("cannot write the screenshot " + file.string());
        return saved;
    }

    // A headless run has no window to drag: its picture in memory takes the new size, and the world
    // hears of it as it would of a window's.
    void resize(dd::World& world, int width, int height) {
        if (window) return window->resize({width, height});
        if (offscreen) {
            auto picture = dd::OffscreenTarget::create(width, height);
            if (!picture) return;
            world.setRenderer(picture.get());
            offscreen = std::move(picture);
        }
        world.input().setScreenSize(width, height);
    }
};

// The script has to be searched as well as --screenshot: if its screenshot commands were missed, a
// headless run would have no offscreen target and each of those pictures would fail.
bool wantsPictures(const dd::CommandLine& cl, const std::optional<dd::InputScript>& script) {
    return cl.screenshot ||
           (script && std::any_of(script->commands().begin(), script->commands().end(), [](auto& c) {
                return c.kind == dd::InputScript::Command::Kind::Screenshot;
            }));
}

void installOutput(dd::World& world, Output& out, const dd::CommandLine& cl, bool pictures) {
    if (out.window) {
        world.setRenderer(out.window.get());
        dd::installSdlAudio(world);
        dd::installSdlVibrator(world);
    } else {
        // Headless runs draw only when a screenshot is wanted, into memory at the window size; they
        // are silent and never open the browser.
        if (pictures) out.offscreen = dd::OffscreenTarget::create(cl.windowWidth, cl.windowHeight);
        // Null when no picture is wanted.
        world.setRenderer(out.offscreen.get());
        world.system<dd::Audio>().setBackend(nullptr);
        dd::UrlOpener::install(&out.noBrowser);
    }
    // A window may have opened smaller than asked, to fit the display.
    const dd::SdlBackend::Size size =
        out.window ? out.window->outputSize() : dd::SdlBackend::Size{cl.windowWidth, cl.windowHeight};
    // Scripted positions are flipped against this height, so it must be the real output size and
    // be set before the first frame is fed.
    world.input().setScreenSize(size.width, size.height);
}

// A headless run steps its clock far faster than real time, so a page it asked for would come back at a
// frame that depends on the machine's load. It waits for the answer instead: the answer then arrives at
// the next frame on any machine, and a seeded run replays. Every transfer has its own time-out.
void awaitTheNetwork(dd::World& world) {
    constexpr std::chrono::seconds kLimit{60};
    dd::WebClient* web = world.findSystem<dd::WebClient>();
    if (web != nullptr && !web->awaitTransfers(kLimit))
        dd::log::warn("a web transfer is still running after " + std::to_string(kLimit.count()) +
                      " s; the run goes on without waiting for it");
}

// The frame loop. A headless run ends after --frames, at the end of its script or its autoplay, so it
// never runs on unasked; a window runs until it is closed.
void runFrames(dd::World& world, Output& out, const dd::CommandLine& cl,
               std::optional<dd::InputScript>& script, std::optional<dd::Autoplay>& autoplay) {
    const double headlessStep = 1.0 / world.time().targetFrameRate;
    dd::runFrameLoop([&, headlessStep, frame = 0L]() mutable {
        if (cl.frames && frame >= *cl.frames) return false;
        if (out.window && !out.window->pumpEvents(world)) return false;
        if (autoplay && autoplay->finished()) return false;
        if (!out.window && !cl.frames && !autoplay && script && script->finished()) return false;
        const auto asks = script ? script->feed(world, frame) : dd::InputScript::Asks{};
        if (asks.resize)
            out.resize(world, static_cast<int>(asks.resize->x), static_cast<int>(asks.resize->y));
        if (autoplay) autoplay->feed(frame);
        if (!out.window) awaitTheNetwork(world);
        world.step(out.window ? out.window->pace(world) : headlessStep);
        for (const std::string& file : asks.screenshots) out.saveFrame(world, file);
        ++frame;
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto cl = dd::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::fprintf(stderr, "dotduel: %s\n%s", error.c_str(), dd::kUsage);
        return 2;
    }
    if (cl->help) {
        std::fputs(dd::kUsage, stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("dotduel %s\n", dd::kVersion);
        return 0;
    }
    std::optional<dd::InputScript> script;
    if (cl->script && !(script = dd::InputScript::load(*cl->script, error))) {
        std::fprintf(stderr, "dotduel: %s\n", error.c_str());
        return 2;
    }

    // A page's address is anyone's link: its developer option counts only on the developer's own
    // machine, and otherwise it sets only what is harmless.
    const bool developer = cl->developer && (!cl->pageOrigin || dd::isLoopbackOrigin(*cl->pageOrigin));
    const auto overrides =
        cl->pageOrigin && !developer ? dd::addressSafeOverrides(cl->settings, *cl->pageOrigin) : cl->settings;

    // Held until the process ends: a second copy on the same save would undo this one's progress.
    const std::filesystem::path dataDir = dd::userDataDirectory(cl->dataDir, dd::sdlPrefPath);
    const dd::SaveFolderLock folderLock(dataDir);
    if (folderLock.inUse()) {
        std::fprintf(stderr,
                     "dotduel: the game is already running with the save in %s; close that copy first, "
                     "only one game at a time can use a save\n",
                     dataDir.c_str());
        return 1;
    }
    dd::World world;
    world.system<dd::DeveloperOptions>().enabled = developer;
    world.random().seed(cl->seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    world.setStore(dd::KeyValueStore::open(dataDir / "save.db"));
    world.setResources(std::make_unique<dd::Resources>(dd::Resources::locate(cl->assets, argv[0])));
    if (!dd::applySettingOverrides(dd::Settings::of(world), overrides, error)) {
        std::fprintf(stderr, "dotduel: %s\n", error.c_str());
        return 2;
    }

    dd::registerGameScenes(world);
    world.scenes().loadScene("Loading");
    world.scenes().finishFrame();  // built now, so that the first frame shows it

    // The first frame's pictures decode while the window opens: at once at the size asked for, and again
    // for the size it opened at when that differs (a small display, a high-density one).
    std::function<void(dd::SdlBackend::Size)> decodeAhead;
#ifndef __EMSCRIPTEN__  // the page has no threads to decode on
    decodeAhead = [&world](dd::SdlBackend::Size pixels) {
        dd::SdlRenderer::decodeAhead(world, pixels.width, pixels.height);
    };
    if (!cl->headless) decodeAhead({cl->windowWidth, cl->windowHeight});
#endif
    Output out;
    if (!cl->headless &&
        !(out.window = dd::SdlBackend::open({cl->windowWidth, cl->windowHeight}, decodeAhead))) {
        std::fprintf(stderr,
                     "dotduel: cannot open a window (see the line above); to run without one, add --headless "
                     "with --frames N, --script FILE or --autoplay N\n");
        return 1;
    }
    installOutput(world, out, *cl, wantsPictures(*cl, script));

    std::optional<dd::Autoplay> autoplay;
    if (cl->autoplay) autoplay.emplace(world, autoplayOptions(*cl), std::cout);
    runFrames(world, out, *cl, script, autoplay);
    dd::UrlOpener::install(nullptr);
    if (cl->screenshot && !out.saveFrame(world, *cl->screenshot)) return 1;
    if (autoplay) return autoplay->finished() ? autoplay->exitCode() : 1;
    return 0;
}
