#include "platform/sdl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace dd {

namespace {

// Whole pixels, half open: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(const PixelRect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
    // The empty case comes first because a rectangle inverted both ways would give a positive
    // product of two negatives.
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
};

// A rectangle wholly off the screen comes out inverted, which empty() recognises: x from -20 to -5
// becomes x0 = 0, x1 = -5.
PixelRect clipped(PixelRect r, int width, int height) {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

// Every pixel the item may touch, one more on each side for the renderer's rounding.
PixelRect touched(const SDL_FRect& b, int width, int height) {
    // For x = 10.4 and w = 5 this spans [9, 17): floor 10 less one, and ceil(15.4) = 16 plus one.
    return clipped({static_cast<int>(std::floor(b.x)) - 1, static_cast<int>(std::floor(b.y)) - 1,
                    static_cast<int>(std::ceil(b.x + b.w)) + 1, static_cast<int>(std::ceil(b.y + b.h)) + 1},
                   width, height);
}

// The pixels a rectangle surely replaces: whole pixels inside it, and no more than the software
// renderer draws when it cuts the position and the size to whole pixels separately.
PixelRect replaced(const SDL_FRect& r, int width, int height) {
    // For x = 10.6 and w = 5.6 the whole pixels inside are [11, 16), but cutting apart gives 10 +
    // 5 = 15, so only [11, 15) counts as replaced.
    const auto cut = [](float v) { return static_cast<int>(v); };
    return clipped({static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)),
                    std::min(static_cast<int>(std::floor(r.x + r.w)), cut(r.x) + cut(r.w)),
                    std::min(static_cast<int>(std::floor(r.y + r.h)), cut(r.y) + cut(r.h))},
                   width, height);
}

// The upright box around a rectangle turned about its centre, which stays put. The absolute sine
// and cosine make it hold for any angle: 100 x 20 turned by 90 degrees gives 20 x 100.
SDL_FRect turnedBounds(const SDL_FRect& r, double angle) {
    const double a = angle * std::numbers::pi / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    return {static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w),
            static_cast<float>(h)};
}

// Drawn texel for texel: filtering would only cost time.
bool oneToOne(const SDL_Rect& src, const SDL_FRect& dst) {
    // Sizes less than a pixel apart count as equal, as layout in floats seldom gives whole
    // numbers.
    return std::fabs(dst.w - static_cast<float>(src.w)) < 1 &&
           std::fabs(dst.h - static_cast<float>(src.h)) < 1;
}

// A copy turned by an angle that is not a quarter, as a textured quad: SDL_RenderCopyEx would have the
// software renderer build a rotated surface every frame.
void turnedQuad(SDL_Renderer* sdl, const DrawItem& item, int tw, int th) {
    const SDL_FRect& d = item.dst;
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    const double a = item.angle * std::numbers::pi / 180;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    float u0 = static_cast<float>(item.src.x) / tw, u1 = static_cast<float>(item.src.x + item.src.w) / tw;
    float v0 = static_cast<float>(item.src.y) / th, v1 = static_cast<float>(item.src.y + item.src.h) / th;
    if (item.flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
    if (item.flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
    const float dx[4] = {-d.w / 2, d.w / 2, d.w / 2, -d.w / 2},
                dy[4] = {-d.h / 2, -d.h / 2, d.h / 2, d.h / 2};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {{cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c}, item.color, {us[i], vs[i]}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, item.texture, quad, 4, kIndices, 6);
}

// One axis of a scaled copy cut to [0, limit) of the target, in whole pixels as the software renderer
// cuts them; false when none of it lands there.
bool visibleSpan(int& srcStart, int& srcSize, float& dstStart, float& dstSize, int limit) {
    const int d0 = static_cast<int>(dstStart), dn = std::max(static_cast<int>(dstSize), 1);
    if (d0 >= 0 && d0 + dn <= limit) return true;
    const int a = std::max(d0, 0), b = std::min(d0 + dn, limit);
    if (b <= a) return false;
    const auto texel = [&](int d) {
        return srcStart + static_cast<int>(std::lround(static_cast<double>(d - d0) * srcSize / dn));
    };
    const int s0 = std::min(texel(a), srcStart + srcSize - 1);
    srcSize = std::max(texel(b), s0 + 1) - s0;
    srcStart = s0;
    dstStart = static_cast<float>(a);
    dstSize = static_cast<float>(b - a);
    return true;
}

// An upright unmirrored copy. Scaled across the target's edge, the software renderer would scale the
// whole picture into a temporary surface before cutting it (the duel's enlarged backdrop: 14 MB a
// frame at 1080 x 1920), so there only the texels that land on the target are copied, to where they
// land. A graphics card cuts a copy to the target by itself.
void uprightCopy(SDL_Renderer* sdl, SDL_Texture* texture, SDL_Rect src, SDL_FRect dst,
                 const DrawTarget& target) {
    if (target.software && (static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h) &&
        (!visibleSpan(src.x, src.w, dst.x, dst.w, target.width) ||
         !visibleSpan(src.y, src.h, dst.y, dst.h, target.height)))
        return;
    SDL_RenderCopyF(sdl, texture, &src, &dst);
}

// The screen columns [first, end) of a copy, cut to [0, width), as the software renderer places it.
std::pair<int, int> shownColumns(const SDL_FRect& dst, int width) {
    const int x = static_cast<int>(dst.x);
    return {std::max(x, 0), std::min(x + static_cast<int>(dst.w), width)};
}

// False when the item is not drawn that way (DrawItem::mirroredByColumns).
bool mirroredColumns(SDL_Renderer* sdl, const DrawItem& item, const DrawTarget& target) {
    if (!target.software || !item.mirroredByColumns(target.width)) return false;
    const auto [first, end] = shownColumns(item.dst, target.width);
    const int x = static_cast<int>(item.dst.x);
    for (int column = first; column < end; ++column) {
        const SDL_Rect src{item.src.x + item.src.w - 1 - (column - x), item.src.y, 1, item.src.h};
        const SDL_FRect dst{static_cast<float>(column), item.dst.y, 1, item.dst.h};
        SDL_RenderCopyF(sdl, item.texture, &src, &dst);
    }
    return true;
}

void copy(SDL_Renderer* sdl, const DrawItem& item, const DrawTarget& target) {
    SDL_Texture* texture = item.turned ? item.turned : item.texture;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect src = item.turned ? SDL_Rect{0, 0, tw, th} : item.src;
    const SDL_FRect& dst = item.turned ? item.turnedDst : item.dst;
    const bool upright = item.turned || item.angle == 0;
    // A turned quad is tinted through its corners alone.
    const SDL_Color tint = upright ? item.color : SDL_Color{255, 255, 255, 255};
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // An opaque picture replaces what is under it: the software renderer copies without blending.
    SDL_SetTextureBlendMode(
        texture, item.opaque && item.color.a == 255 && upright ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The scale mode also decides whether a turned copy is smoothed.
    SDL_SetTextureScaleMode(texture, item.smooth && !(upright && oneToOne(src, dst)) ? SDL_ScaleModeLinear
                                                                                     : SDL_ScaleModeNearest);
    if (!upright)
        turnedQuad(sdl, item, tw, th);
    else if (item.turned || item.flip == SDL_FLIP_NONE)
        uprightCopy(sdl, texture, src, dst, target);
    else if (!mirroredColumns(sdl, item, target))
        SDL_RenderCopyExF(sdl, texture, &src, &dst, 0, nullptr, item.flip);
}

}  // namespace

DrawTarget DrawTarget::of(SDL_Renderer* sdl) {
    DrawTarget target;
    SDL_RendererInfo info{};
    if (SDL_GetRendererOutputSize(sdl, &target.width, &target.height) != 0) target.width = target.height = 0;
    target.software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return target;
}

// Triangles never count, as they need not fill their bounds. A copy at an angle leaves the corners
// of dst uncovered, so it counts only through its turned texture, which is copied upright into
// turnedDst.
bool DrawItem::coversItsRectangle() const {
    if (color.a != 255) return false;
    if (kind == Kind::Fill) return true;
    return kind == Kind::Copy && opaque && (angle == 0 || turned);
}

bool DrawItem::mirroredByColumns(int width) const {
    constexpr int kMostColumns = 16;  // each is a copy of its own
    if (kind != Kind::Copy || angle != 0 || flip != SDL_FLIP_HORIZONTAL || static_cast<int>(dst.w) != src.w ||
        static_cast<int>(dst.h) != src.h)
        return false;
    const auto [first, end] = shownColumns(dst, width);
    return end - first <= kMostColumns;
}

void DrawList::clear() {
    items_.clear();
    vertices_.clear();
}

void DrawList::add(DrawItem item) {
    item.bounds = item.kind == DrawItem::Kind::Copy ? turnedBounds(item.dst, item.angle) : item.dst;
    items_.push_back(item);
}

void DrawList::addTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& fan) {
    // run relies on this: it draws vertexCount - 2 triangles from each such item.
    if (fan.size() < 3) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Triangles;
    item.texture = texture;
    // An index rather than a pointer, because vertices_ may move in memory as later fans are
    // added.
    item.firstVertex = static_cast<int>(vertices_.size());
    item.vertexCount = static_cast<int>(fan.size());
    float minX = fan[0].position.x, maxX = minX, minY = fan[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : fan) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    item.bounds = {minX, minY, maxX - minX, maxY - minY};
    vertices_.insert(vertices_.end(), fan.begin(), fan.end());
    items_.push_back(item);
}

bool DrawList::hideCovered(int screenWidth, int screenHeight) {
    // Small opaque pieces hide little; big ones (backdrops, boards, panels) are worth checking against.
    const long worthCovering = static_cast<long>(screenWidth) * screenHeight / 100;
    std::vector<PixelRect> covers;
    // Latest first, so covers holds only rectangles drawn after the item being tested.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const PixelRect area = touched(it->bounds, screenWidth, screenHeight);
        // One cover must contain the whole area; two that hide it only together do not count.
        // Clipping trims the extra pixel at the screen's edges, so even an item filling the screen
        // can be hidden.
        it->hidden = area.empty() || std::any_of(covers.begin(), covers.end(),
                                                 [&](const PixelRect& c) { return c.contains(area); });
        // A hidden item already lies within a kept cover, so adding it would hide nothing more.
        if (it->hidden || !it->coversItsRectangle()) continue;
        const PixelRect cover = replaced(it->turned ? it->turnedDst : it->dst, screenWidth, screenHeight);
        if (cover.area() >= worthCovering) covers.push_back(cover);
    }
    const PixelRect screen{0, 0, screenWidth, screenHeight};
    return std::any_of(covers.begin(), covers.end(), [&](const PixelRect& c) { return c.contains(screen); });
}

void DrawList::run(SDL_Renderer* sdl, const DrawTarget& target) {
    for (const DrawItem& item : items_) {
        if (item.hidden) continue;
        switch (item.kind) {
            case DrawItem::Kind::Copy:
                copy(sdl, item, target);
                break;
            case DrawItem::Kind::Fill:
                SDL_SetRenderDrawColor(sdl, item.color.r, item.color.g, item.color.b, item.color.a);
                SDL_RenderFillRectF(sdl, &item.dst);
                break;
            case DrawItem::Kind::Triangles: {
                if (item.texture) {
                    SDL_SetTextureColorMod(item.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(item.texture, 255);
                    SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_BLEND);
                }
                while (fanIndices_.size() < static_cast<std::size_t>(item.vertexCount - 2) * 3) {
                    const int i = static_cast<int>(fanIndices_.size() / 3) + 1;
                    fanIndices_.insert(fanIndices_.end(), {0, i, i + 1});
                }
                SDL_RenderGeometry(sdl, item.texture, &vertices_[static_cast<std::size_t>(item.firstVertex)],
                                   item.vertexCount, fanIndices_.data(), (item.vertexCount - 2) * 3);
                break;
            }
        }
    }
}

namespace {

bool same(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool same(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool same(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.texture == b.texture && SDL_RectEquals(&a.src, &b.src) &&
           same(a.dst, b.dst) && a.angle == b.angle && a.flip == b.flip && same(a.color, b.color) &&
           a.opaque == b.opaque && a.smooth == b.smooth && a.firstVertex == b.firstVertex &&
           a.vertexCount == b.vertexCount && a.hidden == b.hidden && a.turned == b.turned &&
           same(a.turnedDst, b.turnedDst);
}

bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && same(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

std::optional<std::vector<std::size_t>> DrawList::changedItems(const DrawList& before) const {
    if (items_.size() != before.items_.size() || vertices_.size() != before.vertices_.size())
        return std::nullopt;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const DrawItem &now = items_[i], &then = before.items_[i];
        bool alike = same(now, then);
        for (int v = 0; alike && v < now.vertexCount; ++v)
            alike = same(vertices_[static_cast<std::size_t>(now.firstVertex + v)],
                         before.vertices_[static_cast<std::size_t>(then.firstVertex + v)]);
        if (!alike) changed.push_back(i);
    }
    return changed;
}

SDL_Rect DrawList::touchedArea(const DrawItem& item, int screenWidth, int screenHeight) {
    const PixelRect r = touched(item.bounds, screenWidth, screenHeight);
    return r.empty() ? SDL_Rect{} : SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
}

std::optional<std::vector<SDL_Rect>> DrawList::changedAreas(const DrawList& before, int screenWidth,
                                                            int screenHeight) const {
    const auto changed = changedItems(before);
    if (!changed) return std::nullopt;
    std::vector<PixelRect> areas;
    const auto add = [&](const SDL_FRect& bounds) {
        const PixelRect r = touched(bounds, screenWidth, screenHeight);
        if (!r.empty()) areas.push_back(r);
    };
    for (const std::size_t i : *changed) {
        add(items_[i].bounds);
        add(before.items_[i].bounds);
    }
    // Overlapping areas become one, so that no pixel is drawn twice; a few apart stay apart (a figure
    // breathing on one side of the screen and a pointer bobbing on the other). Cut into pieces that
    // do not overlap instead, the hero's nine at the menu cost more (each piece runs the whole list)
    // than the few pixels between them they save: bench_idle_menu_parts.
    const auto joined = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                         std::max(a.y1, b.y1)};
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < areas.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < areas.size() && !merged; ++b) {
                const PixelRect& x = areas[a];
                const PixelRect& y = areas[b];
                if (x.x0 < y.x1 && y.x0 < x.x1 && x.y0 < y.y1 && y.y0 < x.y1) {
                    areas[a] = joined(x, y);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
    }
    constexpr std::size_t kMostAreas = 4;  // beyond that, one pass over the list costs less
    if (areas.size() > kMostAreas) {
        for (std::size_t a = 1; a < areas.size(); ++a) areas[0] = joined(areas[0], areas[a]);
        areas.resize(1);
    }
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : areas) rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    return rects;
}

int DrawList::drawnCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const DrawItem& item) { return !item.hidden; }));
}

}  // namespace dd
