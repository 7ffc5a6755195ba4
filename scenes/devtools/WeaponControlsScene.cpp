/*
 * Builds a small scene for trying out weapon fire: a player rig is created inactive, its weapon
 * system, ammunition inventory and camera are linked to one another, and then it is switched on. A
 * canvas with a flat backdrop, a caption and the weapon buttons goes on top. The buttons are built
 * once the rig is live, and enabling them is the last step.
 */
#include "scenes/devtools/WeaponControlsScene.h"

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/WeaponSystem.h"
#include "game/battle_ui/AmmoDisplay.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/battle_ui/WeaponFireButton.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/mission/BattleHud.h"

namespace scenes {

using engine::Vec2;

void BuildWeaponControls(engine::Scene&) {
    engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
    // The rig stays off while its references are filled in, so that it goes live with the camera,
    // fire point and ammunition already set; new wiring belongs before the switch back on.
    rig.SetActive(false);
    auto& context = rig.AddComponent<game::PlayerContext>();
    auto& weapons = rig.AddComponent<game::WeaponSystem>();
    auto& ammo = rig.AddComponent<game::AmmoInventory>();
    ammo.levelAmmoConfig = LoadDefinitionIfKnown<game::LevelAmmoConfig>("ammo_configs", "Level01Ammo");
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera", &rig.transform());
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = ui::kNight;
    engine::GameObject& muzzle = engine::GameObject::Create("FirePoint", &cameraObject.transform());
    // One unit below the camera and two along its z axis; as a child of the camera object, the
    // fire point follows its moves and turns.
    muzzle.transform().SetLocalPosition(engine::Vec3(0.f, -1.f, 2.f));
    weapons.firePoint = &muzzle.transform();
    weapons.playerCamera = &camera;
    weapons.ammoInventory = &ammo;
    context.weaponSystem = &weapons;
    context.ammoInventory = &ammo;
    context.playerCamera = &camera;
    rig.SetActive(true);

    engine::Canvas& canvas = ui::Canvas("InGameUI", 10);
    engine::Transform& c = canvas.transform();
    ui::FlatBattlefieldBackdrop(c);
    auto& caption = ui::Label(ui::Rect(c, "Caption", Vec2(0.f, 1.f), Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Vec2(56.f, -52.f), Vec2(900.f, 34.f)),
                              "DevWeaponControls · Space, Q, E fire", 22.f, ui::kInk);
    caption.horizontalAlignment = engine::HorizontalAlignment::Left;

    game::WeaponButtonsBlockUI& block = BuildWeaponButtons(c);
    block.EnableUI(0.6f);
}

}  // namespace scenes
