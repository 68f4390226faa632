#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/checked_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/resources/image_file.h"
#include "platform/resources/resources.h"
#include "platform/sdl/checked_rw.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_layout.h"

namespace dd {

namespace {

// How long a cached texture may sit unused before it is dropped, in frames.
// Texts change often (a counting label makes one a frame), so an unused one goes soon.
constexpr std::uint64_t kTextKeepFrames = 4;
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

// What a quad is drawn from: a sprite's texture, a text's, or nothing (a plain colour).
struct Source {
    SDL_Texture* texture = nullptr;
    const SpriteRef* sprite = nullptr;  // set for sprites, which may have turned copies
    bool opaque = false;
    bool smooth = false;
};

// Screen pixels per art pixel for a picture of `art` pixels shown `shown` pixels large.
float shownScale(Vec2 shown, const Sprite& art) {
    return std::max(std::fabs(shown.x) / static_cast<float>(art.width),
                    std::fabs(shown.y) / static_cast<float>(art.height));
}

// A quarter turn either way (SDL turns clockwise on a y-down screen), or 0 for anything else.
int quarterTurns(double angle) {
    if (std::fabs(angle - 90) < 1e-3) return 1;
    if (std::fabs(angle + 90) < 1e-3) return 3;
    return 0;
}

// Pixels on this screen for one pixel of the art, which is made for the reference screen; the art is
// rasterised for this screen, never above its own size.
float screenScaleOf(int width, int height) {
    return std::min(1.0f, std::max(width / kReferenceScreen.x, height / kReferenceScreen.y));
}

// The font file at `pixels`, read through the file checks; nullptr with the reason in `fault`.
TTF_Font* openFont(const std::filesystem::path& file, int pixels, std::string& fault) {
    SDL_RWops* rw = openCheckedRW(file, kMaxFontFileBytes, fault);
    if (!rw) return nullptr;
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pixels);
    if (!font) fault = "cannot open the font " + file.string() + ": " + TTF_GetError();
    return font;
}

}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* sdl = nullptr;
    bool ttf = false;
    int width = 0, height = 0;  // output pixels this frame
    std::uint64_t frame = 0;
    Stats stats;
    DrawList list, previous;
    std::vector<SDL_Vertex> fan;
    bool skipUnchanged = false;
    bool keepsPixels = false;  // the software renderer's target holds the last frame until drawn over
    // A pass that draws nothing and only starts decoding the pictures a first frame asks for.
    bool decodingAhead = false;
    std::set<std::filesystem::path> askedAhead;  // the first sight of a picture is the size it decodes at
    bool mustDraw = true;
    bool drew = false;
    // What the target holds: the screen, backdrop and textures of the last frame drawn.
    int drawnWidth = 0, drawnHeight = 0;
    SDL_Color drawnBackground{};
    std::uint64_t drawnUploads = 0;
    std::uint64_t textUploads = 0;
    std::unique_ptr<SpriteTextures> sprites;

    struct TextTexture {
        SDL_Texture* texture = nullptr;  // null for texts that rasterise to nothing
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, TextTexture> texts;

    // Fonts are opened from their files per pixel size; FreeType reads what it needs from the file.
    std::filesystem::path fontRoot;
    bool fontRootKnown = false;
    std::array<std::filesystem::path, 2> fontFiles;  // regular, bold; empty when unreadable
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::pair<bool, int>, FontEntry> fonts;

    ~Impl() {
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

    // Adds a convex polygon to the frame as a fan of triangles from its first corner; a `quad` has its
    // corners in the order u0v0, u1v0, u1v1, u0v1 and may be drawn as a rectangle.
    void drawCorners(const Source& source, const Corner* corners, int count, SDL_Color color,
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
        if (quad && count == 4 && drawRectangle(source, corners, color)) return;
        fan.clear();
        for (int i = 0; i < count; ++i)
            fan.push_back({toSdlPoint(corners[i].screen), color, {corners[i].uv.x, corners[i].uv.y}});
        list.addTriangles(source.texture, fan);
    }

    // A quad that is a rectangle (corners in the order u0v0, u1v0, u1v1, u0v1) as a copy, turned and
    // mirrored by SDL, or a plain fill when upright: the software renderer's triangles sample without
    // filtering and lose the texture's last row and column, its copies do not.
    bool drawRectangle(const Source& source, const Corner* c, SDL_Color color) {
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
        DrawItem item;
        item.dst = {cx - w / 2, cy - h / 2, w, h};
        item.color = color;
        if (!source.texture) {
            if (angle != 0) return false;
            item.kind = DrawItem::Kind::Fill;
            list.add(item);
            return true;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(source.texture, nullptr, nullptr, &tw, &th);
        const auto texel = [](float t, int size) { return static_cast<int>(std::lround(t * size)); };
        SDL_Rect& src = item.src;
        src.x = texel(std::min(c[0].uv.x, c[1].uv.x), tw);
        src.y = texel(std::min(c[0].uv.y, c[3].uv.y), th);
        src.w = texel(std::max(c[0].uv.x, c[1].uv.x), tw) - src.x;
        src.h = texel(std::max(c[0].uv.y, c[3].uv.y), th) - src.y;
        if (src.w <= 0 || src.h <= 0) return true;
        item.texture = source.texture;
        item.angle = angle;
        item.flip = static_cast<SDL_RendererFlip>(flip);
        item.opaque = source.opaque;
        item.smooth = source.smooth;
        useTurnedCopy(source, item, tw, th);
        list.add(item);
        return true;
    }

    // A whole sprite turned a quarter or mirrored is drawn from a copy turned once, upright.
    void useTurnedCopy(const Source& source, DrawItem& item, int tw, int th) {
        const int turns = quarterTurns(item.angle);
        if (!source.sprite || (turns == 0 && (item.angle != 0 || item.flip == SDL_FLIP_NONE))) return;
        if (item.src.x != 0 || item.src.y != 0 || item.src.w != tw || item.src.h != th) return;
        if (item.mirroredByColumns(width)) return;
        item.turned = sprites->turned(*source.sprite, turns, item.flip);
        if (!item.turned) return;
        const SDL_FRect& d = item.dst;
        const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
        const float w = turns % 2 ? d.h : d.w, h = turns % 2 ? d.w : d.h;
        item.turnedDst = {cx - w / 2, cy - h / 2, w, h};
    }

    // The sprite's texture for a picture shown `shown` pixels large; nullopt when it cannot be drawn.
    std::optional<Source> spriteSource(const SpriteRef& sprite, Vec2 shown) {
        if (!sprite || sprite->width <= 0 || sprite->height <= 0) return std::nullopt;
        const float scale = shownScale(shown, *sprite);
        if (decodingAhead) {
            // At the size get() first decodes it at, in the texture format SDL's renderers list first.
            if (!sprite->file.empty() && askedAhead.insert(sprite->file).second)
                image_file::decodeAhead(
                    sprite->file,
                    SpriteTextures::firstRasterSize(*sprite, screenScaleOf(width, height), scale),
                    SDL_PIXELFORMAT_ARGB8888);
            return std::nullopt;
        }
        const auto texture = sprites->get(sprite, scale, frame);
        if (!texture) return std::nullopt;
        return Source{texture->texture, &sprite, texture->opaque, true};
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
            fontFiles[i] = root / "Fonts" / names[i];
            // Opened once here, so a damaged file is found (and logged) once rather than at every text.
            std::string fault;
            TTF_Font* probe = openFont(fontFiles[i], 16, fault);
            if (probe) {
                TTF_CloseFont(probe);
                continue;
            }
            log::error(fault + (i == 0 ? "; texts are not drawn" : "; bold texts use the regular font"));
            fontFiles[i].clear();
        }
        if (fontFiles[1].empty()) fontFiles[1] = fontFiles[0];  // bold falls back to regular
        return !fontFiles[0].empty();
    }

    TTF_Font* font(bool bold, int pixels) {
        auto& entry = fonts[{bold, pixels}];
        if (!entry.font) {
            std::filesystem::path& file = fontFiles[bold ? 1 : 0];
            std::string fault;
            if (!file.empty()) entry.font = openFont(file, pixels, fault);
            if (!entry.font) {
                // A file that opened at start-up and fails now (changed on disk, out of memory): said
                // once, then its texts go undrawn.
                if (!file.empty()) log::error(fault);
                file.clear();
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
                    ++textUploads;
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

    void sweepTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastUsed + kTextKeepFrames < frame) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void sweep() {
        sprites->sweep(frame, kSpriteKeepFrames);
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
        const Vec2 shown{(corners[1].screen - corners[0].screen).length(),
                         (corners[3].screen - corners[0].screen).length()};
        if (const auto source = spriteSource(renderer.sprite, shown))
            drawCorners(*source, corners, 4, toSdl(color));
    }

    // An image or raw image: the sprite (or a plain rectangle) stretched to the element's rectangle,
    // cut by the fill.
    void drawImage(const GameObject& o, const SpriteRef& sprite, Color color, float alpha, bool filled,
                   FillMethod method, float fillAmount) {
        color.a *= alpha;
        if (color.a <= 0) return;
        const auto rect = ui_layout::screenRect(o);
        if (!rect) return;
        const float amount = filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
        if (amount <= 0) return;
        Source source;
        if (sprite) {
            const auto texture = spriteSource(sprite, rect->size);
            if (!texture) return;  // an undrawable sprite is not a white box
            source = *texture;
        }
        const auto at = [&](float u, float v) { return Corner{rect->corner(u, v), {u, 1 - v}}; };
        if (amount >= 1 || method == FillMethod::Horizontal || method == FillMethod::Vertical) {
            const float uMax = method == FillMethod::Horizontal ? amount : 1;
            const float vMax = method == FillMethod::Vertical ? amount : 1;
            const Corner corners[4] = {at(0, 0), at(uMax, 0), at(uMax, vMax), at(0, vMax)};
            drawCorners(source, corners, 4, toSdl(color));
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
        drawCorners(source, fan.data(), static_cast<int>(fan.size()), toSdl(color), false);
    }

    void drawText(World& world, const GameObject& o, const Text& text, float alpha) {
        Color color = text.color;
        color.a *= alpha;
        if (text.text.empty() || color.a <= 0 || decodingAhead) return;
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
        drawCorners({t->texture}, corners, 4, toSdl(color));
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

    // World sprites and world-space canvases share one order: layer, then order, then hierarchy.
    struct WorldItem {
        int layer, order;
        const SpriteRenderer* sprite;
        const Canvas* canvas;
    };
    std::vector<WorldItem> worldItems;
    std::vector<GameObject*> stack;

    void collectWorldItems(World& world) {
        worldItems.clear();
        stack.assign(world.roots().rbegin(), world.roots().rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy() || o->destroyed()) continue;
            if (const auto* canvas = o->getComponent<Canvas>(); canvas && canvas->isActiveAndEnabled()) {
                if (canvas->renderMode == RenderMode::WorldSpace)
                    worldItems.push_back({0, canvas->sortingOrder, nullptr, canvas});
                continue;  // its content is drawn with the canvas
            }
            for (const auto& c : o->components())
                if (const auto* s = dynamic_cast<const SpriteRenderer*>(c.get());
                    s && s->enabled() && s->sprite)
                    worldItems.push_back({s->sortingLayer, s->sortingOrder, s, nullptr});
            stack.insert(stack.end(), o->children().rbegin(), o->children().rend());
        }
        std::stable_sort(worldItems.begin(), worldItems.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
        });
    }

    void drawWorld(World& world, const Camera& camera) {
        collectWorldItems(world);
        for (const WorldItem& item : worldItems) {
            if (item.sprite)
                drawSprite(*item.sprite, [&](Vec3 p) {
                    const Vec3 screen = camera.worldToScreenPoint(p);
                    return std::optional<Vec2>(Vec2{screen.x, screen.y});
                });
            else
                drawCanvas(world, *item.canvas);
        }
    }

    // The frame's list at the current output size; the camera it was drawn through, if any.
    const Camera* build(World& world) {
        list.clear();
        const Camera* camera = world.mainCamera();
        if (camera) drawWorld(world, *camera);
        // Screen-space canvases need no camera.
        for (const Canvas* canvas : ui_layout::canvasesInDrawOrder(world))
            if (canvas->renderMode == RenderMode::ScreenSpace) drawCanvas(world, *canvas);
        return camera;
    }

    void draw(World& world) {
        ++frame;
        stats.textRenders = 0;
        SDL_GetRendererOutputSize(sdl, &width, &height);
        sprites->setScreenScale(screenScaleOf(width, height));
        std::swap(list, previous);
        const Camera* camera = build(world);
        const bool covered = list.hideCovered(width, height);

        const Color bg = camera ? camera->background : Color{0, 0, 0, 1};
        const SDL_Color background{toByte(bg.r), toByte(bg.g), toByte(bg.b), 255};
        const std::uint64_t uploads = sprites->uploads() + textUploads;
        const bool asDrawn = skipUnchanged && !mustDraw && width == drawnWidth && height == drawnHeight &&
                             uploads == drawnUploads && background.r == drawnBackground.r &&
                             background.g == drawnBackground.g && background.b == drawnBackground.b;
        // Only where the pictures changed, when the target keeps its pixels from the last frame.
        const auto areas = asDrawn ? list.changedAreas(previous, width, height) : std::nullopt;
        drew = !areas || !areas->empty();
        if (drew) {
            const auto paint = [&](const SDL_Rect* clip) {
                SDL_RenderSetClipRect(sdl, clip);
                SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, 255);
                if (!covered) {  // a full-screen backdrop replaces every pixel anyway
                    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
                    if (clip)
                        SDL_RenderFillRect(sdl, clip);  // a clear would ignore the clip
                    else
                        SDL_RenderClear(sdl);
                }
                SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
                list.run(sdl, {width, height, keepsPixels});
            };
            if (areas && keepsPixels) {
                for (const SDL_Rect& area : *areas) paint(&area);
                SDL_RenderSetClipRect(sdl, nullptr);
            } else {
                paint(nullptr);
            }
            mustDraw = false;
            drawnWidth = width;
            drawnHeight = height;
            drawnBackground = background;
            drawnUploads = uploads;
        }
        sprites->endFrame();

        sweepTexts();
        if (frame % kSweepEvery == 0) sweep();
        stats.quads = list.drawnCount();
        stats.spriteTextures = sprites->size();
        stats.textTextures = texts.size();
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) {
    impl_->sdl = target;
    // Turning a surface on the processor every frame is what turned copies save a software renderer.
    const bool software = target && DrawTarget::of(target).software;
    impl_->sprites = std::make_unique<SpriteTextures>(target, software);
    impl_->keepsPixels = software;
    impl_->ttf = TTF_Init() == 0;  // counted: every renderer pairs it with its own TTF_Quit
    if (!impl_->ttf) log::error(std::string("cannot start the font engine: ") + TTF_GetError());
}

SdlRenderer::~SdlRenderer() = default;

std::size_t SdlRenderer::decodeAhead(World& world, int width, int height) {
    world.input().setScreenSize(width, height);  // the layout the first frame has
    Impl pass;
    pass.decodingAhead = true;
    pass.width = width;
    pass.height = height;
    pass.build(world);
    return pass.askedAhead.size();
}

void SdlRenderer::draw(World& world) {
    if (impl_->sdl) impl_->draw(world);
}

void SdlRenderer::setSkipUnchanged(bool skip) {
    impl_->skipUnchanged = skip;
    impl_->mustDraw = true;
}

void SdlRenderer::redrawNextFrame() {
    impl_->mustDraw = true;
}

bool SdlRenderer::drewLastFrame() const {
    return impl_->drew;
}

const DrawList& SdlRenderer::lastFrame() const {
    return impl_->list;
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
