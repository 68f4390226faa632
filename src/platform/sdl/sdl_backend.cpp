#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/image_file.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui/ui.h"

namespace dd {

namespace {

// Without a graphics device any OpenGL is a software rasteriser (llvmpipe), which costs tens of
// megabytes and a thread a core for what SDL's own software renderer does with one.
bool onlySoftwareOpenGl() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const char* device : {"/dev/dri", "/dev/nvidiactl"})
        if (std::filesystem::exists(device, ec)) return false;
    return true;
#else
    return false;
#endif
}

SDL_Renderer* createRenderer(SDL_Window* window) {
    if (!onlySoftwareOpenGl())
        if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED))
            return accelerated;
    // The window's own pixels, not a texture of an OpenGL context standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The usable area of the first display (the desktop less its panels), or nullopt when the driver
// cannot tell. A page has no display to fit: the page sizes its canvas.
std::optional<SDL_Rect> usableArea() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;
#else
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
        log::info(std::string("the display's usable area is unknown; the window keeps its size: ") +
                  SDL_GetError());
        return std::nullopt;
    }
    return area;
#endif
}

// Shrinks an opened window that does not fit the usable area, its frame included, and centres it there.
void fitToDisplay(SDL_Window* window, SdlBackend::Size wanted, const SDL_Rect* area) {
    if (!area) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const SdlBackend::Size room{area->w - left - right, area->h - top - bottom};
    const SdlBackend::Size size = SdlBackend::fitInside(wanted, room);
    if (size == wanted) return;
    SDL_SetWindowSize(window, size.width, size.height);
    SDL_SetWindowPosition(window, area->x + left + (room.width - size.width) / 2,
                          area->y + top + (room.height - size.height) / 2);
    log::info("the window " + std::to_string(wanted.width) + "x" + std::to_string(wanted.height) +
              " is larger than the display's usable " + std::to_string(room.width) + "x" +
              std::to_string(room.height) + "; it opens at " + std::to_string(size.width) + "x" +
              std::to_string(size.height));
}

}  // namespace

SdlBackend::Size SdlBackend::fitInside(Size wanted, Size usable) {
    if (wanted.width <= 0 || wanted.height <= 0 || usable.width <= 0 || usable.height <= 0) return wanted;
    const double k = std::min({1.0, static_cast<double>(usable.width) / wanted.width,
                               static_cast<double>(usable.height) / wanted.height});
    // Rounded down, so neither side passes the usable area; never below a pixel.
    return {std::max(1, static_cast<int>(wanted.width * k)),
            std::max(1, static_cast<int>(wanted.height * k))};
}

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> scene;
    Uint64 last = 0;
    // What the display was last told; -1 before the first frame.
    int vSync = -1;
    int neverSleeps = -1;
    bool shown = false;                         // a frame has been presented
    std::optional<SDL_FingerID> primaryFinger;  // the touch that drives the pointer

    // The game's wishes (Time::vSync, Time::screenNeverSleeps) reach the display when they change.
    void applyDisplayWishes(const Time& time) {
        // A page keeps to the display's animation frames: sync off would move the browser's loop onto
        // timers, which draw frames the display never shows.
#ifndef __EMSCRIPTEN__
        if (const int want = time.vSync ? 1 : 0; want != vSync) {
            vSync = want;
            if (SDL_RenderSetVSync(renderer, want) != 0)
                log::info(std::string("vertical sync stays as it was: ") + SDL_GetError());
        }
#endif
        if (const int want = time.screenNeverSleeps ? 1 : 0; want != neverSleeps) {
            neverSleeps = want;
            if (want)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        }
    }

    ~Impl() {
        scene.reset();  // its textures belong to the SDL renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

std::optional<std::filesystem::path> sdlPrefPath() {
    char* path = SDL_GetPrefPath("", "dotduel");
    if (!path) return std::nullopt;
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

std::unique_ptr<SdlBackend> SdlBackend::open(const Options& options, const std::function<void(Size)>& sized) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : 0);
    // Opened at the size that fits, so the window manager never places a window taller than the
    // desktop (its top, and the controls in it, off the screen); refitted once its frame is known.
    const Size wanted{options.width, options.height};
    const std::optional<SDL_Rect> area = usableArea();
    const Size first = area ? fitInside(wanted, {area->w, area->h}) : wanted;
    impl->window = SDL_CreateWindow("Dot Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width,
                                    first.height, flags);
    if (!impl->window) {
        log::error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    fitToDisplay(impl->window, wanted, area ? &*area : nullptr);
    if (sized) {
        Size pixels;  // more than the window's size on a high-density display
        SDL_GetWindowSizeInPixels(impl->window, &pixels.width, &pixels.height);
        sized(pixels);
    }
    // Created without vertical sync; the game's setting is applied from the first frame on.
    impl->renderer = createRenderer(impl->window);
    if (!impl->renderer) {
        log::error(std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    impl->scene = std::make_unique<SdlRenderer>(impl->renderer);
#ifndef __EMSCRIPTEN__  // the page is the browser's to composite
    // A still screen is left on show rather than drawn and presented again every frame.
    impl->scene->setSkipUnchanged(true);
#endif
    impl->last = SDL_GetPerformanceCounter();
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

bool SdlBackend::pumpEvents(World& world) {
    Input& input = world.input();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    input.setScreenSize(w, h);
    int winW = 1, winH = 1;
    SDL_GetWindowSize(impl_->window, &winW, &winH);
    // Window coordinates (top-left origin) to output pixels (bottom-left origin).
    const auto toScreen = [&](float x, float y) {
        return Vec2{x * w / std::max(winW, 1), h - y * h / std::max(winH, 1)};
    };
    const auto keyOf = [](SDL_Keycode k) {
        if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
        switch (k) {
            case SDLK_ESCAPE:
                return Key::Escape;
            case SDLK_SPACE:
                return Key::Space;
            case SDLK_RETURN:
                return Key::Enter;
            case SDLK_AC_BACK:
                return Key::Back;
            default:
                return Key::Unknown;
        }
    };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input.queuePointerDown(toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.queuePointerMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input.queuePointerUp(toScreen(e.button.x, e.button.y));
                break;
            // Touch: normalised coordinates; the first finger down is the primary pointer until it
            // lifts. Followed by its id, not by SDL's count of fingers on the screen: that count is of
            // now, and a quick tap's press and lift often wait in the queue together.
            case SDL_FINGERDOWN:
                if (!impl_->primaryFinger) {
                    impl_->primaryFinger = e.tfinger.fingerId;
                    input.queuePointerDown({e.tfinger.x * w, h - e.tfinger.y * h});
                }
                break;
            case SDL_FINGERMOTION:
                if (impl_->primaryFinger == e.tfinger.fingerId)
                    input.queuePointerMove({e.tfinger.x * w, h - e.tfinger.y * h});
                break;
            case SDL_FINGERUP:
                if (impl_->primaryFinger == e.tfinger.fingerId) {
                    impl_->primaryFinger.reset();
                    input.queuePointerUp({e.tfinger.x * w, h - e.tfinger.y * h});
                }
                break;
            case SDL_WINDOWEVENT:
                // Shown, exposed, resized or restored: what the window showed may be gone.
                impl_->scene->redrawNextFrame();
#ifdef __EMSCRIPTEN__
                // A page draws no frames while hidden or paused (page_pre.js); that time is no play time.
                if (e.window.event == SDL_WINDOWEVENT_SHOWN) impl_->last = SDL_GetPerformanceCounter();
#endif
                break;
            case SDL_KEYUP:
                if (Key k = keyOf(e.key.keysym.sym); k != Key::Unknown) input.queueKeyRelease(k);
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlBackend::resize(Size size) {
    SDL_SetWindowSize(impl_->window, size.width, size.height);
}

SdlBackend::Size SdlBackend::outputSize() const {
    Size size;
    SDL_GetRendererOutputSize(impl_->renderer, &size.width, &size.height);
    return size;
}

void SdlBackend::draw(World& world) {
    impl_->scene->draw(world);
    if (!impl_->scene->drewLastFrame()) return;
    SDL_RenderPresent(impl_->renderer);
    if (!impl_->shown) {
        impl_->shown = true;
        // The start-up's end, for whoever times it (bench_window_startup waits for this line).
        const image_file::AheadCounts ahead = image_file::aheadCounts();
        log::info("the first frame is shown; it took " + std::to_string(ahead.taken) +
                  " pictures decoded ahead, and " + std::to_string(ahead.held) + " not taken are dropped");
        image_file::dropDecodedAhead();  // what the first frame did not show is decoded when it does
    }
}

bool SdlBackend::saveScreenshot(World& world, const std::filesystem::path& file) {
    // The back buffer is undefined after a present, so the unchanged world is drawn again.
    impl_->scene->redrawNextFrame();
    impl_->scene->draw(world);
    return impl_->scene->savePng(file);
}

double SdlBackend::pace(const World& world) {
    impl_->applyDisplayWishes(world.time());
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
    const double frame = 1.0 / fps;
    if (!impl_->shown) {
        // Nothing is on the screen to pace against: the first frame goes out at once, one frame long.
        impl_->last = SDL_GetPerformanceCounter();
        return frame;
    }
#ifndef __EMSCRIPTEN__  // a page's frames come from the browser, and a wait there would spin
    if (const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - impl_->last) / freq;
        elapsed < frame)
        SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
#endif
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - impl_->last) / freq;
    impl_->last = now;
    // A stall (window dragged, debugger) must not turn into one giant game step.
    return std::min(elapsed, 0.1);
}

}  // namespace dd
