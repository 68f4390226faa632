/*
 * Builds a throwaway World over the given assets, stands one dressed figure per outfit on a fixed
 * grid, and saves a single offscreen frame as PNG. The grid constants set the world size, the
 * pixel size and the camera alike, so changing one of them keeps the three in step. Figures are
 * placed first, then the world is stepped once, then drawn; a missing render target or figure ends
 * the run before anything is saved.
 */
#include "lineup.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "characters/character_controller.h"
#include "config/static_var.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "platform/resources/resources.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/ui.h"
#include "scenes/character_template.h"

namespace dd::chargen {

namespace {
constexpr int kColumns = 6;
constexpr float kColumnWidth = 1.8f;
constexpr float kRowHeight = 3.0f;
constexpr int kRows = 3;

// The canvas is scaled to 0.01, so its sizes are in hundredths of a world unit: the 180 wide
// rectangle spans exactly one 1.8 column.
void label(World& world, Vec3 at, const std::string& text) {
    GameObject& o = world.createObject("Label");
    o.setPosition(at);
    o.setLocalScale({0.01f, 0.01f, 0.01f});
    auto& canvas = o.addComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    o.addComponent<RectTransform>().size = {kColumnWidth * 100, 40};
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = 17;
    t.bold = true;
    t.color = {0.17f, 0.14f, 0.25f, 1};
}
}  // namespace

bool renderLineup(const std::filesystem::path& assets, const std::vector<Outfit>& outfits,
                  const std::filesystem::path& png, float zoom) {
    const float width = kColumns * kColumnWidth, height = kRows * kRowHeight;
    // Six columns of 1.8 and three rows of 3.0 make 10.8 by 9 world units, so zoom 1 gives 1080 by
    // 900 pixels and zoom 2 gives 2160 by 1800.
    const int pw = static_cast<int>(std::lround(width * 100 * zoom));
    const int ph = static_cast<int>(std::lround(height * 100 * zoom));

    World world;
    world.setResources(std::make_unique<Resources>(assets));
    world.input().setScreenSize(pw, ph);
    auto target = OffscreenTarget::create(pw, ph);
    if (!target) return false;
    auto& camera = world.createObject("Camera").addComponent<Camera>();
    // The orthographic size is half the visible height, so the 9 units of the grid fill the
    // picture exactly.
    camera.orthographicSize = height / 2;
    camera.background = {0.78f, 0.9f, 0.97f, 1};
    registerCharacterTemplates(world);

    int hero = 0, enemy = 0;
    for (const Outfit& outfit : outfits) {
        const bool isEnemy = outfit.id.rfind("SkinEnemy", 0) == 0;
        // Enemies count from slot 12, the start of the third row, whatever the number of heroes;
        // each group keeps the order of the table.
        const int slot = isEnemy ? 2 * kColumns + enemy++ : hero++;
        const int row = slot / kColumns, column = slot % kColumns;
        // The world origin is the centre of the picture. Slot 0 lands at x = -5.4 + 0.9 = -4.5 and
        // y = 4.5 - 3 + 0.45 = 1.95, which leaves 0.45 under the figure for its label.
        const Vec3 at{-width / 2 + (column + 0.5f) * kColumnWidth,
                      height / 2 - (row + 1) * kRowHeight + 0.45f, 0};
        GameObject* o = world.instantiate(kCharacterTemplate, nullptr, at);
        auto* character = o ? o->getComponent<CharacterController>() : nullptr;
        if (!character || !character->gameObject().child(0)->child(0)->getComponent<Animator>()) {
            std::fprintf(stderr,
                         "dotduel-chargen: no figure to dress (is %s/Animations/Archer.json there?)\n",
                         assets.c_str());
            return false;
        }
        character->initStart();
        character->isEnemy = isEnemy;
        // setCharacterSkin takes no arguments, so the side and the skin id are put on the
        // character before it is called.
        character->skinId = outfit.id;
        character->setCharacterSkin();
        // The lineup shows every enemy as the duel does, looking left.
        o->child(0)->setLocalEulerAngles({0, isEnemy ? 180.0f : 0.0f, 0});
        label(world, {at.x, at.y - 0.22f, 0}, outfit.id + " (" + std::to_string(outfit.folder) + ")");
    }
    world.step(1.0 / 60);
    target->draw(world);
    return target->savePng(png);
}

}  // namespace dd::chargen
