#pragma once
#include <memory>

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

namespace game {
class ActiveBuffsPanelUI;
class AimCanvasLogicUI;
class AimCanvasUI;
class AllyTotalHealthUI;
class BuffCatalog;
class DefeatKillerPresentation;
class InGameMainUI;
class InGamePauseMenu;
class UiCanvasGroupFadeTarget;
}  // namespace game

namespace scenes {

// What the overlay needs from its mission. The camera, the player context and the unit registries are found
// at run time (PlayerContext::Instance, AllyRegistry, EnemyRegistry), the level manager by the components
// themselves; the links here are the ones a scene must hand over.
struct BattleOverlayLinks {
    std::shared_ptr<const game::BuffCatalog> buffCatalog;  // the icons of the active-buffs panel
    game::InGameMainUI* inGameMainUI = nullptr;  // when set, the overlay's widgets hide at mission end
    bool pauseMenu = true;                       // the pause button and panel (Escape / back toggles it)
    int pauseSortingOrder = 40;                  // the pause panel's own canvas, above the mission's
};

// The pieces built, for the scene to drive or to inspect.
struct BattleOverlay {
    game::AimCanvasUI* aim = nullptr;
    game::AimCanvasLogicUI* aimView = nullptr;
    game::AllyTotalHealthUI* alliesBar = nullptr;
    game::ActiveBuffsPanelUI* buffs = nullptr;
    game::DefeatKillerPresentation* defeat = nullptr;
    game::InGamePauseMenu* pause = nullptr;
    game::UiCanvasGroupFadeTarget* pauseButton = nullptr;  // hidden with the battle widgets at the end
    engine::Canvas* pauseCanvas = nullptr;
};

// Builds the in-mission overlay under `canvasRoot` (a canvas scaled from 1280x720, height matched): the
// crosshair with its pulse and hit marker, the compass, the tilt bar, the enemy arrows and outline boxes,
// the allies' health bar with its star markers, the active buffs, the defeat close-up, and the pause menu.
// Everything keeps to the top and left of the screen and the centre, clear of the fire buttons in the
// bottom-right thumb corner.
BattleOverlay BuildBattleOverlay(engine::Transform& canvasRoot, const BattleOverlayLinks& links);

}  // namespace scenes
