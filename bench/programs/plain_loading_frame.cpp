// The yardstick for the game's start-up in a window: a minimal SDL2 program that puts the loading
// screen's pictures on the screen the usual way. It opens a window and a software renderer, rasterises
// the three pictures the first frame shows (the bar is still empty) at the size they show at, opens the two
// fonts and renders the four texts, draws them where the loading screen does, presents, and writes "shown" on
// standard error. It then keeps the window open until it is closed, as a game would.
//   plain_loading_frame ASSETS WIDTH HEIGHT
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A rectangle of the 1080 x 1920 layout (centre and size, y up from the middle) on this screen.
SDL_FRect place(float cx, float cy, float w, float h, float scale, int width, int height) {
    return {width / 2.0f + (cx - w / 2) * scale, height / 2.0f - (cy + h / 2) * scale, w * scale, h * scale};
}

SDL_Texture* picture(SDL_Renderer* sdl, const std::string& file, int w, int h) {
    SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromFile(file.c_str(), "rb"), w, h);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    SDL_FreeSurface(s);
    return t;
}

void text(SDL_Renderer* sdl, TTF_Font* font, const char* line, SDL_Color colour, const SDL_FRect& box) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line, colour);
    if (!s) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    const SDL_FRect at{box.x + (box.w - s->w) / 2, box.y + (box.h - s->h) / 2, static_cast<float>(s->w),
                       static_cast<float>(s->h)};
    SDL_RenderCopyF(sdl, t, nullptr, &at);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}

// The loading screen's first frame; false when a picture or font cannot be opened.
bool drawLoadingScreen(SDL_Renderer* sdl, const std::string& assets, int width, int height) {
    const float k = std::max(width / 1080.0f, height / 1920.0f);
    const auto at = [&](float cx, float cy, float w, float h) {
        return place(cx, cy, w, h, k, width, height);
    };
    SDL_Texture* background = picture(sdl, assets + "/UI/Background.svg", width, height);
    SDL_Texture* frame = picture(sdl, assets + "/UI/Hud/GiftMeterFrame.svg", static_cast<int>(700 * k),
                                 static_cast<int>(60 * k));
    SDL_Texture* coin =
        picture(sdl, assets + "/UI/Icons/Coin.svg", static_cast<int>(110 * k), static_cast<int>(110 * k));
    TTF_Font* bold = TTF_OpenFont((assets + "/Fonts/DejaVuSans-Bold.ttf").c_str(), static_cast<int>(150 * k));
    TTF_Font* boldSmall =
        TTF_OpenFont((assets + "/Fonts/DejaVuSans-Bold.ttf").c_str(), static_cast<int>(52 * k));
    TTF_Font* regular = TTF_OpenFont((assets + "/Fonts/DejaVuSans.ttf").c_str(), static_cast<int>(56 * k));
    if (!background || !frame || !coin || !bold || !boldSmall || !regular) return false;

    SDL_SetRenderDrawColor(sdl, 92, 158, 235, 255);
    SDL_RenderClear(sdl);
    SDL_RenderCopy(sdl, background, nullptr, nullptr);
    text(sdl, bold, "Dot Duel", {26, 51, 102, 89}, at(6, 614, 1000, 220));
    text(sdl, bold, "Dot Duel", {255, 255, 255, 255}, at(0, 620, 1000, 220));
    text(sdl, regular, "One stroke. One arrow.", {41, 56, 102, 255}, at(0, 470, 1000, 90));
    const SDL_FRect track = at(0, -420, 700, 60);
    SDL_RenderCopyF(sdl, frame, nullptr, &track);
    const SDL_FRect icon = at(-340, -420, 110, 110);
    SDL_RenderCopyF(sdl, coin, nullptr, &icon);
    text(sdl, boldSmall, "Loading...0%", {255, 255, 255, 255}, at(0, -520, 800, 90));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    const bool bare = argc == 5 && std::string(argv[4]) == "--bare";
    const std::string assets = argv[1];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!sdl) return 1;
    if (bare) {
        SDL_SetRenderDrawColor(sdl, 92, 158, 235, 255);
        SDL_RenderClear(sdl);
    } else if (!drawLoadingScreen(sdl, assets, width, height)) {
        return 1;
    }
    SDL_RenderPresent(sdl);
    std::fputs("shown\n", stderr);
    std::fflush(stderr);

    for (SDL_Event e;;) {
        if (SDL_WaitEvent(&e) && e.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
