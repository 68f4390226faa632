#pragma once

namespace dd {

class GameObject;
class GameplayController;
class World;
struct MenuView;

// Registers the game's scenes with the world's scene manager.
void registerGameScenes(World& world);

// The first screen: progress bar, then "Gameplay".
void buildLoadingScene(World& world);

// The services every run needs, in the order their creation must happen (the save store first).
void buildServices(World& world);

// The duel: board, stand, templates, floating texts, the match controller and the game screen.
GameplayController& buildDuel(World& world);

// The menu screen of the match controller.
void buildMenuPanel(World& world, GameplayController& gc);

// The tutorial's hint overlays on the given canvas.
void buildTutorial(World& world, GameObject& canvas);

// The win and lost panels of the match controller.
void buildResultPanels(World& world, GameplayController& gc);

// The daily calendar and the gift offer of the match controller.
void buildRewards(World& world, GameplayController& gc);

// The outfit shop: its panel, the shop button in the menu's top bar and the roll's input blocker.
void buildShop(World& world, const MenuView& menu);

}  // namespace dd
