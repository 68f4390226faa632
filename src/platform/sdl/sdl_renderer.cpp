#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {

namespace {

// How long a cached texture may sit unused before it is dropped, in frames.
constexpr std::uint64_t kTextKeepFrames = 30;
constexpr std::uint64_t kSpriteKeepFrames = 600;
constexpr std::uint64_t kFontKeepFrames = 600;
constexpr std::uint64_t kSweepEvery = 10;
// Above this a text is a bug or an extreme zoom; rasterising it would only eat memory.
constexpr int kMaxFontPixels = 1024;

Uint8 toByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color toSdl(Color c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// A quad corner: screen pixels (origin bottom-left) and texture coordinates (origin top-left).
struct Corner {
    Vec2 screen;
    Vec2 uv;
};

}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* sdl = nullptr;
    bool ttf = false;
    int width = 0, height = 0;  // output pixels this frame
    std::uint64_t frame = 0;
    Stats stats;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    struct SpriteTexture {
        std::weak_ptr<const Sprite> owner;  // an expired owner means the address was reused
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<const Sprite*, SpriteTexture> sprites;
    std::unordered_map<SDL_Texture*, bool> opaque;  // textures without a single see-through pixel

    struct TextTexture {
        SDL_Texture* texture = nullptr;  // null for texts that rasterise to nothing
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, TextTexture> texts;

    // Fonts are opened from memory per pixel size; the file bytes stay loaded.
    std::filesystem::path fontRoot;
    bool fontRootKnown = false;
    std::array<std::vector<char>, 2> fontFiles;  // regular, bold
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::pair<bool, int>, FontEntry> fonts;

    ~Impl() {
        for (auto& [_, t] : sprites) SDL_DestroyTexture(t.texture);
        for (auto& [_, t] : texts)
            if (t.texture) SDL_DestroyTexture(t.texture);
        closeFonts();
        if (ttf) TTF_Quit();
    }

    void closeFonts() {
        for (auto& [_, f] : fonts) TTF_CloseFont(f.font);
        fonts.clear();
    }

    SDL_FPoint toSdlPoint(Vec2 p) const { return {p.x, static_cast<float>(height) - p.y}; }

    // Draws a convex polygon as a fan of triangles from its first corner; a `quad` has its corners in
    // the order u0v0, u1v0, u1v1, u0v1 and may be drawn as a rectangle.
    void drawCorners(SDL_Texture* texture, const Corner* corners, int count, SDL_Color color,
                     bool quad = true) {
        if (count < 3 || color.a == 0) return;
        float minX = corners[0].screen.x, maxX = minX, minY = corners[0].screen.y, maxY = minY;
        for (int i = 1; i < count; ++i) {
            minX = std::min(minX, corners[i].screen.x);
            maxX = std::max(maxX, corners[i].screen.x);
            minY = std::min(minY, corners[i].screen.y);
            maxY = std::max(maxY, corners[i].screen.y);
        }
        if (maxX < 0 || maxY < 0 || minX > width || minY > height) return;  // off screen
        ++stats.quads;
        if (quad && count == 4 && drawRectangle(texture, corners, color)) return;
        vertices.clear();
        indices.clear();
        for (int i = 0; i < count; ++i)
            vertices.push_back({toSdlPoint(corners[i].screen), color, {corners[i].uv.x, corners[i].uv.y}});
        for (int i = 1; i + 1 < count; ++i) indices.insert(indices.end(), {0, i, i + 1});
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }

    // A quad that is a rectangle (corners in the order u0v0, u1v0, u1v1, u0v1) as a copy, turned and
    // mirrored by SDL, or a plain fill when upright: the software renderer's triangles sample without
    // filtering and lose the texture's last row and column, its copies do not.
    bool drawRectangle(SDL_Texture* texture, const Corner* c, SDL_Color color) {
        SDL_FPoint p[4];
        for (int i = 0; i < 4; ++i) p[i] = toSdlPoint(c[i].screen);
        const float du = c[1].uv.x - c[0].uv.x, dv = c[3].uv.y - c[0].uv.y;
        if (du == 0 || dv == 0) return true;  // nothing of the texture shows
        // The directions texture x and y run on the screen (y down); their lengths are the size.
        const Vec2 ex{(p[1].x - p[0].x) / (du > 0 ? 1 : -1), (p[1].y - p[0].y) / (du > 0 ? 1 : -1)};
        const Vec2 ey{(p[3].x - p[0].x) / (dv > 0 ? 1 : -1), (p[3].y - p[0].y) / (dv > 0 ? 1 : -1)};
        const float w = ex.length(), h = ey.length();
        if (w < 1e-4f || h < 1e-4f) return true;
        const float dot = ex.x * ey.x + ex.y * ey.y, cross = ex.x * ey.y - ex.y * ey.x;
        if (std::fabs(dot) > 1e-3f * w * h) return false;  // sheared: only triangles can draw it
        double angle = std::atan2(ex.y, ex.x) * kRadToDeg;
        int flip = cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        if (std::fabs(std::fabs(angle) - 180) < 1e-3) {
            angle = 0;  // upside down is a double mirror, which needs no rotation
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        } else if (std::fabs(angle) < 1e-3) {
            angle = 0;
        }
        const float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
        const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        if (!texture) {
            if (angle != 0) return false;
            SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(sdl, &dst);
            return true;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const auto texel = [](float t, int size) { return static_cast<int>(std::lround(t * size)); };
        SDL_Rect src;
        src.x = texel(std::min(c[0].uv.x, c[1].uv.x), tw);
        src.y = texel(std::min(c[0].uv.y, c[3].uv.y), th);
        src.w = texel(std::max(c[0].uv.x, c[1].uv.x), tw) - src.x;
        src.h = texel(std::max(c[0].uv.y, c[3].uv.y), th) - src.y;
        if (src.w <= 0 || src.h <= 0) return true;
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        // An opaque picture replaces what is under it: the software renderer copies without blending.
        SDL_SetTextureBlendMode(texture, color.a == 255 && opaque.count(texture) && angle == 0
                                             ? SDL_BLENDMODE_NONE
                                             : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(sdl, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return true;
    }

    SDL_Texture* spriteTexture(const SpriteRef& sprite) {
        if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
            sprite->rgba.size() < static_cast<std::size_t>(sprite->width) * sprite->height * 4)
            return nullptr;
        auto it = sprites.find(sprite.get());
        if (it != sprites.end() && it->second.owner.expired()) {
            opaque.erase(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            sprites.erase(it);
            it = sprites.end();
        }
        if (it == sprites.end()) {
            SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               sprite->width, sprite->height);
            if (!t) {
                log::error("cannot make a texture for " + sprite->name + ": " + SDL_GetError());
                return nullptr;
            }
            SDL_UpdateTexture(t, nullptr, sprite->rgba.data(), sprite->width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            bool solid = true;
            for (std::size_t i = 3; solid && i < sprite->rgba.size(); i += 4) solid = sprite->rgba[i] == 255;
            if (solid) opaque[t] = true;
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            it = sprites.emplace(sprite.get(), SpriteTexture{sprite, t, frame}).first;
        }
        it->second.lastUsed = frame;
        return it->second.texture;
    }

    bool loadFonts(World& world) {
        if (!ttf || !world.hasResources()) return false;
        const std::filesystem::path& root = world.resources().root();
        if (fontRootKnown && root.native() == fontRoot.native()) return !fontFiles[0].empty();
        closeFonts();
        fontRoot = root;
        fontRootKnown = true;
        const char* names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
        for (int i = 0; i < 2; ++i) {
            const auto file = root / "Fonts" / names[i];
            std::ifstream in(file, std::ios::binary);
            fontFiles[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (fontFiles[i].empty())
                log::error("cannot read the font " + file.string() + "; texts are not drawn");
        }
        if (fontFiles[1].empty()) fontFiles[1] = fontFiles[0];  // bold falls back to regular
        return !fontFiles[0].empty();
    }

    TTF_Font* font(bool bold, int pixels) {
        auto& entry = fonts[{bold, pixels}];
        if (!entry.font) {
            const auto& bytes = fontFiles[bold ? 1 : 0];
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            entry.font = rw ? TTF_OpenFontRW(rw, 1, pixels) : nullptr;
            if (!entry.font) {
                log::error(std::string("cannot open the font: ") + TTF_GetError());
                fonts.erase({bold, pixels});
                return nullptr;
            }
        }
        entry.lastUsed = frame;
        return entry.font;
    }

    const TextTexture* textTexture(const std::string& text, int pixels, bool bold, int wrap,
                                   TextAlign align) {
        std::string key = text;
        key += '\x1f';
        key += std::to_string(pixels) + (bold ? "b" : "r") + std::to_string(wrap) + "a" +
               std::to_string(static_cast<int>(align));
        auto it = texts.find(key);
        if (it == texts.end()) {
            TextTexture entry;
            if (TTF_Font* f = font(bold, pixels)) {
                TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                           : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                       : TTF_WRAPPED_ALIGN_CENTER);
                // White, so colour and fades are texture modulation and need no new raster.
                SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                    f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
                if (s) {
                    entry.texture = SDL_CreateTextureFromSurface(sdl, s);
                    entry.width = s->w;
                    entry.height = s->h;
                    SDL_FreeSurface(s);
                    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                }
                ++stats.textRenders;
            }
            it = texts.emplace(std::move(key), entry).first;
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    void sweep() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastUsed + kTextKeepFrames < frame) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = sprites.begin(); it != sprites.end();) {
            if (it->second.owner.expired() || it->second.lastUsed + kSpriteKeepFrames < frame) {
                opaque.erase(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
                it = sprites.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = fonts.begin(); it != fonts.end();) {
            if (it->second.lastUsed + kFontKeepFrames < frame) {
                TTF_CloseFont(it->second.font);
                it = fonts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The sprite's quad through the object's whole transform chain (mirrors and tilts included),
    // projected to pixels by `toScreen`.
    template <typename Project>
    void drawSprite(const SpriteRenderer& renderer, Project toScreen, float alpha = 1) {
        SDL_Texture* texture = spriteTexture(renderer.sprite);
        if (!texture) return;
        Color color = renderer.color;
        color.a *= alpha;
        if (color.a <= 0) return;
        const Sprite& s = *renderer.sprite;
        const GameObject& o = renderer.gameObject();
        const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
        const float w = s.width / ppu, h = s.height / ppu;
        Corner corners[4];
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            Vec3 local{(us[i] - s.pivot.x) * w, (vs[i] - s.pivot.y) * h, 0};
            if (renderer.flipX) local.x = -local.x;  // mirrored about the pivot
            const std::optional<Vec2> screen = toScreen(o.transformPoint(local));
            if (!screen) return;
            corners[i] = {*screen, {us[i], 1 - vs[i]}};
        }
        drawCorners(texture, corners, 4, toSdl(color));
    }

    // An image or raw image: the sprite (or a plain rectangle) stretched to the element's rectangle,
    // cut by the fill.
    void drawImage(const GameObject& o, const SpriteRef& sprite, Color color, float alpha, bool filled,
                   FillMethod method, float fillAmount) {
        color.a *= alpha;
        if (color.a <= 0) return;
        const auto rect = ui_layout::screenRect(o);
        if (!rect) return;
        SDL_Texture* texture = sprite ? spriteTexture(sprite) : nullptr;
        if (sprite && !texture) return;  // an undrawable sprite is not a white box
        const float amount = filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
        if (amount <= 0) return;
        const auto at = [&](float u, float v) { return Corner{rect->corner(u, v), {u, 1 - v}}; };
        if (amount >= 1 || method == FillMethod::Horizontal || method == FillMethod::Vertical) {
            const float uMax = method == FillMethod::Horizontal ? amount : 1;
            const float vMax = method == FillMethod::Vertical ? amount : 1;
            const Corner corners[4] = {at(0, 0), at(uMax, 0), at(uMax, vMax), at(0, vMax)};
            drawCorners(texture, corners, 4, toSdl(color));
            return;
        }
        // Radial: a pie from the top, clockwise, cut where a ray from the centre meets the edge.
        const float end = amount * 2 * std::numbers::pi_v<float>;
        const auto onEdge = [&](float angle) {
            const float dx = std::sin(angle), dy = std::cos(angle);
            const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
            return at(0.5f + dx * t, 0.5f + dy * t);
        };
        std::vector<Corner> fan{at(0.5f, 0.5f), onEdge(0)};
        const float edgeCorners[4] = {0.25f, 0.75f, 1.25f, 1.75f};
        for (float c : edgeCorners)
            if (c * std::numbers::pi_v<float> < end) fan.push_back(onEdge(c * std::numbers::pi_v<float>));
        fan.push_back(onEdge(end));
        drawCorners(texture, fan.data(), static_cast<int>(fan.size()), toSdl(color), false);
    }

    void drawText(World& world, const GameObject& o, const Text& text, float alpha) {
        Color color = text.color;
        color.a *= alpha;
        if (text.text.empty() || color.a <= 0) return;
        const auto rect = ui_layout::screenRect(o);
        const auto* rt = o.getComponent<RectTransform>();
        if (!rect || !rt) return;
        const float w = std::fabs(rect->size.x), h = std::fabs(rect->size.y);
        if (w < 1 || h < 1) return;
        // Canvas units to pixels, including any scale on the element and its parents.
        const float unit = rt->size.y != 0 ? h / std::fabs(rt->size.y) : w / std::fabs(rt->size.x);
        const int pixels = static_cast<int>(std::lround(text.fontSize * unit));
        if (pixels < 1) return;
        if (!loadFonts(world)) return;
        const int wrap = static_cast<int>(std::lround(w));
        const TextTexture* t =
            textTexture(text.text, std::min(pixels, kMaxFontPixels), text.bold, wrap, text.alignment);
        if (!t || !t->texture) return;
        // Placement inside the rectangle, in pixels from its bottom-left corner.
        float x0 = text.alignment == TextAlign::Left    ? 0
                   : text.alignment == TextAlign::Right ? w - t->width
                                                        : (w - t->width) / 2;
        float y0 = (h - t->height) / 2;
        if (rect->rotation == 0 && rect->size.x > 0 && rect->size.y > 0) {
            // Whole pixels keep glyphs sharp when the texture is copied one to one.
            const Vec2 origin = rect->corner(0, 0);
            x0 = std::round(origin.x + x0) - origin.x;
            y0 = std::round(origin.y + y0) - origin.y;
        }
        // Nothing outside the rectangle: the texture is cut to it.
        const float cx0 = std::max(x0, 0.0f), cx1 = std::min(x0 + t->width, w);
        const float cy0 = std::max(y0, 0.0f), cy1 = std::min(y0 + t->height, h);
        if (cx1 <= cx0 || cy1 <= cy0) return;
        const auto at = [&](float x, float y) {
            return Corner{rect->corner(x / w, y / h),
                          {(x - x0) / t->width, (y0 + t->height - y) / t->height}};
        };
        const Corner corners[4] = {at(cx0, cy0), at(cx1, cy0), at(cx1, cy1), at(cx0, cy1)};
        drawCorners(t->texture, corners, 4, toSdl(color));
    }

    // Interface graphics in hierarchy order. Sprite renderers inside the canvas (a figure on a menu)
    // are drawn where the canvas puts them; a run of them between two graphics sorts by layer and
    // order among itself, as the figure's parts expect.
    void drawCanvas(World& world, const Canvas& canvas) {
        std::vector<std::pair<const SpriteRenderer*, float>> run;
        const auto flush = [&] {
            std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) {
                return a.first->sortingLayer != b.first->sortingLayer
                           ? a.first->sortingLayer < b.first->sortingLayer
                           : a.first->sortingOrder < b.first->sortingOrder;
            });
            for (const auto& [sprite, alpha] : run)
                drawSprite(
                    *sprite, [&](Vec3 p) { return ui_layout::worldToScreen(canvas, p); }, alpha);
            run.clear();
        };
        ui_layout::forEachInDrawOrder(canvas, [&](GameObject& o, float alpha) {
            if (alpha <= 0) return;
            for (const auto& c : o.components()) {
                if (!c->enabled()) continue;
                if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c.get())) {
                    if (sprite->sprite) run.emplace_back(sprite, alpha);
                    continue;
                }
                const auto* image = dynamic_cast<const Image*>(c.get());
                const auto* raw = image ? nullptr : dynamic_cast<const RawImage*>(c.get());
                const auto* text = image || raw ? nullptr : dynamic_cast<const Text*>(c.get());
                if (!image && !raw && !text) continue;
                flush();
                if (image)
                    drawImage(o, image->sprite, image->color, alpha, image->filled, image->fillMethod,
                              image->fillAmount);
                else if (raw)
                    drawImage(o, raw->texture, raw->color, alpha, false, FillMethod::Horizontal, 1);
                else
                    drawText(world, o, *text, alpha);
            }
        });
        flush();
    }

    void draw(World& world) {
        ++frame;
        stats.quads = 0;
        stats.textRenders = 0;
        SDL_GetRendererOutputSize(sdl, &width, &height);
        const Camera* camera = world.mainCamera();
        const Color bg = camera ? camera->background : Color{0, 0, 0, 1};
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
        SDL_RenderClear(sdl);

        // World sprites and world-space canvases share one order: layer, then order, then hierarchy.
        struct WorldItem {
            int layer, order;
            const SpriteRenderer* sprite;
            const Canvas* canvas;
        };
        std::vector<WorldItem> items;
        std::vector<GameObject*> stack(world.roots().rbegin(), world.roots().rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy() || o->destroyed()) continue;
            if (const auto* canvas = o->getComponent<Canvas>(); canvas && canvas->isActiveAndEnabled()) {
                if (canvas->renderMode == RenderMode::WorldSpace)
                    items.push_back({0, canvas->sortingOrder, nullptr, canvas});
                continue;  // its content is drawn with the canvas
            }
            for (const SpriteRenderer* s : o->getComponents<SpriteRenderer>())
                if (s->isActiveAndEnabled() && s->sprite)
                    items.push_back({s->sortingLayer, s->sortingOrder, s, nullptr});
            stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
        }
        if (camera) {
            std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
                return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
            });
            for (const WorldItem& item : items) {
                if (item.sprite)
                    drawSprite(*item.sprite, [&](Vec3 p) {
                        const Vec3 screen = camera->worldToScreenPoint(p);
                        return std::optional<Vec2>(Vec2{screen.x, screen.y});
                    });
                else
                    drawCanvas(world, *item.canvas);
            }
        }
        // Screen-space canvases need no camera.
        for (const Canvas* canvas : ui_layout::canvasesInDrawOrder(world))
            if (canvas->renderMode == RenderMode::ScreenSpace) drawCanvas(world, *canvas);

        if (frame % kSweepEvery == 0) sweep();
        stats.spriteTextures = sprites.size();
        stats.textTextures = texts.size();
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) {
    impl_->sdl = target;
    impl_->ttf = TTF_Init() == 0;  // counted: every renderer pairs it with its own TTF_Quit
    if (!impl_->ttf) log::error(std::string("cannot start the font engine: ") + TTF_GetError());
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::draw(World& world) {
    if (impl_->sdl) impl_->draw(world);
}

SdlRenderer::Stats SdlRenderer::stats() const {
    return impl_->stats;
}

std::optional<Sprite> SdlRenderer::capture() const {
    int w = 0, h = 0;
    if (!impl_->sdl || SDL_GetRendererOutputSize(impl_->sdl, &w, &h) != 0 || w <= 0 || h <= 0)
        return std::nullopt;
    Sprite shot;
    shot.name = "screenshot";
    shot.width = w;
    shot.height = h;
    shot.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shot.rgba.data(), w * 4) != 0) {
        log::error(std::string("cannot read the frame back: ") + SDL_GetError());
        return std::nullopt;
    }
    // The screen is opaque whatever the target kept in its alpha channel.
    for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
    return shot;
}

bool SdlRenderer::savePng(const std::filesystem::path& file) const {
    auto shot = capture();
    if (!shot) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(shot->rgba.data(), shot->width, shot->height,
                                                              32, shot->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::error(std::string("cannot wrap the frame for saving: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log::error("cannot save " + file.string() + ": " + IMG_GetError());
    return ok;
}

}  // namespace dd
