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

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kSlate{0.071f, 0.086f, 0.102f, 0.78f};
constexpr Vec4 kAmber{0.941f, 0.627f, 0.125f, 1.f};

// One slot in the bottom-right thumb corner: a round fire button with the weapon's icon, a cooldown ring
// over it, and the ammunition count beneath.
engine::RectTransform& Slot(engine::Transform& block, const char* name, Vec2 position, float size,
                            const char* icon, std::shared_ptr<const game::WeaponConfigBase> weapon,
                            int drumSlot, engine::KeyCode key) {
    auto& slot = ui::Rect(block, name, Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f), position, Vec2(size));
    engine::Image& face = ui::Image(slot, Vec4(0.12f, 0.15f, 0.17f, 0.92f), "fire_button");
    auto& button = slot.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &face;
    auto& iconRect = ui::Rect(slot.transform(), "Icon", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 6.f),
                              Vec2(size * 0.62f, size * 0.3f));
    ui::Image(iconRect, Vec4(1.f), icon).preserveAspect = true;
    auto& overlay = ui::Fill(slot.transform(), "Cooldown");
    engine::Image& ring = ui::Image(overlay, Vec4(0.05f, 0.06f, 0.07f, 0.55f), "fire_button");
    ring.type = engine::Image::Type::Filled;
    overlay.gameObject().SetActive(false);

    auto& fire = slot.gameObject().AddComponent<game::WeaponFireButton>();
    fire.weapon = weapon;
    fire.useArsenalSelection = true;
    fire.arsenalDrumSlotIndex = drumSlot;
    fire.fireKey = key;
    button.onClick += {&fire, &game::WeaponFireButton::Fire};
    slot.gameObject().AddComponent<game::WeaponFireScale>();
    auto& visual = slot.gameObject().AddComponent<game::WeaponFireButtonCooldownVisual>();
    visual.cooldownOverlayRoot = &overlay.gameObject();
    visual.cooldownFillImage = &ring;

    auto& countRect = ui::Rect(slot.transform(), "Count", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 1.f),
                               Vec2(0.f, -4.f), Vec2(size, 40.f));
    ui::Image(countRect, kSlate, "button_rounded").type = engine::Image::Type::Sliced;
    auto& labelRect = ui::Fill(countRect.transform(), "Label");
    ui::Label(labelRect, "", 28.f, kAmber, true);
    countRect.gameObject().AddComponent<game::AmmoDisplay>().weaponToShow = std::move(weapon);
    return slot;
}

}  // namespace

void BuildWeaponControls(engine::Scene&) {
    engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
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

    // The block fills the canvas; its slots sit in the right thumb's corner, 64 px or more from the edges.
    engine::GameObject& blockObject = engine::GameObject::Create("WeaponButtonsBlock", &c);
    engine::RectTransform::Ensure(blockObject).Stretch();
    blockObject.SetActive(false);
    auto& block = blockObject.AddComponent<game::WeaponButtonsBlockUI>();
    block.weaponButtonSlots = {
        &Slot(blockObject.transform(), "GunSlot", Vec2(-150.f, 215.f), 170.f, "machinegun",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "MachineGun"), 0,
              engine::KeyCode::Space),
        &Slot(blockObject.transform(), "RocketSlot", Vec2(-345.f, 180.f), 130.f, "rocket",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "HydraRockets"), 1,
              engine::KeyCode::Q),
        &Slot(blockObject.transform(), "GuidedSlot", Vec2(-150.f, 420.f), 130.f, "rocket",
              LoadDefinitionIfKnown<game::WeaponConfigBase>("weapons", "LaserGuidedRocket"), 2,
              engine::KeyCode::E),
    };
    blockObject.SetActive(true);
    block.EnableUI(0.6f);
}

}  // namespace scenes
