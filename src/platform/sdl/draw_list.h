#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace dd {

// One thing a frame draws, as the scene asks for it: a texture copied into a rectangle (turned about
// its centre and mirrored as SDL_RenderCopyEx would), an upright filled rectangle, or a polygon of
// triangles.
struct DrawItem {
    enum class Kind { Copy, Fill, Triangles };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;  // Copy, and Triangles when textured
    SDL_Rect src{};                  // Copy: texels of `texture`
    SDL_FRect dst{};                 // Copy and Fill: screen pixels, top-left origin
    double angle = 0;                // Copy: degrees, clockwise
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{255, 255, 255, 255};   // colour and alpha modulation
    bool opaque = false;                   // the texture has no see-through pixel
    bool smooth = false;                   // filtered when scaled (sprites); texts stay sharp
    int firstVertex = 0, vertexCount = 0;  // Triangles: a fan in the list's vertices
    SDL_FRect bounds{};                    // the screen area the item may touch
    bool hidden = false;                   // covered by something opaque drawn after it

    // The same picture from a texture already turned and mirrored the way this item asks, copied
    // upright: the software renderer then blits instead of rotating a surface every frame.
    SDL_Texture* turned = nullptr;
    SDL_FRect turnedDst{};

    // Whether it replaces every pixel of its rectangle (nothing under it shows through).
    bool coversItsRectangle() const;
    // Whether it is a copy mirrored left to right, texel for texel, of which so few columns land on a
    // software target `width` wide that they are drawn one by one from the upright texture: a mirrored
    // copy of the whole picture would be held for them (a backdrop's mirror at the screen's edge: 8 MB).
    bool mirroredByColumns(int width) const;
};

// What a list is drawn into: its size in pixels, and whether SDL's software renderer draws it (which
// some copies are cut for, see uprightCopy in draw_list.cpp).
struct DrawTarget {
    int width = 0;
    int height = 0;
    bool software = false;

    // Asked of the renderer, for callers that do not keep it.
    static DrawTarget of(SDL_Renderer* sdl);
};

// The frame's drawing in order, from the bottom of the picture up. Built first, then run, so that what
// a later opaque item covers completely is never drawn.
class DrawList {
public:
    void clear();
    // Adds an item; its bounds are worked out here.
    void add(DrawItem item);
    // A textured or plain convex polygon as a fan from its first vertex.
    void addTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& fan);

    // Marks every item that a later opaque rectangle covers completely, within the screen; true when
    // one covers the whole screen, so that nothing under the items shows either.
    bool hideCovered(int screenWidth, int screenHeight);
    // Draws the items that are not hidden.
    void run(SDL_Renderer* sdl, const DrawTarget& target);
    void run(SDL_Renderer* sdl) { run(sdl, DrawTarget::of(sdl)); }

    // The screen areas, apart from each other, where this list's picture may differ from `before`'s
    // (none when it cannot); nullopt when the lists are not item for item alike, so anywhere may.
    std::optional<std::vector<SDL_Rect>> changedAreas(const DrawList& before, int screenWidth,
                                                      int screenHeight) const;
    // The items that differ from `before`'s at the same place in the list, in order; nullopt when the
    // lists are not item for item alike.
    std::optional<std::vector<std::size_t>> changedItems(const DrawList& before) const;
    // Every pixel an item may touch, cut to the screen.
    static SDL_Rect touchedArea(const DrawItem& item, int screenWidth, int screenHeight);

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    int drawnCount() const;

private:
    std::vector<DrawItem> items_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> fanIndices_;
};

}  // namespace dd
