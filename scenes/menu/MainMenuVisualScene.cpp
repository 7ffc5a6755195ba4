/*
 * Builds the 3D scene behind the menu: a few blocks for the airfield, a drone with weapon models,
 * and the cameras that look at them. Weapon configs from the asset database become loadout
 * entries, each pairing a config with its model. The mount constants place both the models and the
 * close-up cameras, so moving a mount moves its view too. The switcher holds the virtual cameras,
 * and the focus component maps projectile types to them. The drone must be placed before the
 * close-ups are made, because their positions are computed from its transform.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundEvent.h"
#include "game/menus/ArsenalShowroom.h"
#include "game/progress/LevelsConfig.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/VisualProfiles.h"
#include "scenes/battle/ModelKit.h"
#include "scenes/menu/MenuScenes.h"

namespace scenes {
namespace {

using battle::ModelKit;
using battle::Paint;
using engine::Vec3;
using engine::Vec4;

// The drone in the model's axes: +Z the nose, +Y up; the mounts sit where the loadout shows its weapons.
constexpr Vec3 kGunMount{0.f, -0.42f, 1.35f};
// The two side mounts mirror each other and share the wing's z of 0.25. If the wing moves in
// ComposeAirframe, these have to follow.
constexpr Vec3 kPodMount{-1.9f, -0.12f, 0.25f};
constexpr Vec3 kMissileMount{1.9f, -0.12f, 0.25f};

// Kit cylinders stand upright unless turned, as the nose gear strut shows, so the fuselage is
// rotated by 90 degrees about X to lie along Z.
void ComposeAirframe(ModelKit& kit) {
    kit.Cylinder(Paint::AllySand, Vec3(0.f, 0.f, 0.1f), 0.36f, 3.6f, Vec3(90.f, 0.f, 0.f));
    // The fuselage runs from z -1.7 to 1.9, so this sphere is centred on its front end. Its width
    // of 0.72 is twice the fuselage radius of 0.36, which makes the join flush.
    kit.Sphere(Paint::AllySand, Vec3(0.f, 0.f, 1.9f), Vec3(0.72f, 0.72f, 1.1f));
    kit.Cone(Paint::AllySand, Vec3(0.f, 0.f, -2.05f), 0.36f, 0.9f, Vec3(-90.f, 0.f, 0.f));
    kit.Sphere(Paint::Gunmetal, Vec3(0.f, 0.22f, 1.55f), Vec3(0.42f, 0.26f, 0.7f));   // sensor window
    kit.Box(Paint::AllySand, Vec3(0.f, 0.16f, 0.25f), Vec3(8.6f, 0.09f, 0.95f));      // wing
    // The wing reaches 4.3 to each side, and a marking covers 4.19 to 4.31. Being thicker than the
    // wing as well, 0.12 against 0.09, it encloses the tip, so no faces coincide and flicker.
    kit.Box(Paint::AllyBlue, Vec3(-4.25f, 0.16f, 0.25f), Vec3(0.12f, 0.12f, 0.95f));  // tip markings
    kit.Box(Paint::AllyBlue, Vec3(4.25f, 0.16f, 0.25f), Vec3(0.12f, 0.12f, 0.95f));
    kit.Box(Paint::AllySand, Vec3(-0.62f, 0.42f, -2.1f), Vec3(1.4f, 0.07f, 0.55f),
            Vec3(0.f, 0.f, -32.f));  // V tail
    kit.Box(Paint::AllySand, Vec3(0.62f, 0.42f, -2.1f), Vec3(1.4f, 0.07f, 0.55f), Vec3(0.f, 0.f, 32.f));
    kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.f, -2.55f), 0.09f, 0.3f, Vec3(90.f, 0.f, 0.f));  // pusher hub
    // Two long boxes, one along X and one along Y, share the same 20 degree roll and so form a
    // cross of four blades.
    kit.Box(Paint::Gunmetal, Vec3(0.f, 0.f, -2.68f), Vec3(1.5f, 0.12f, 0.04f),
            Vec3(0.f, 0.f, 20.f));  // blades
    kit.Box(Paint::Gunmetal, Vec3(0.f, 0.f, -2.68f), Vec3(0.12f, 1.5f, 0.04f), Vec3(0.f, 0.f, 20.f));
    kit.Cylinder(Paint::Gunmetal, Vec3(0.f, -0.55f, 1.1f), 0.04f, 0.5f);  // landing gear
    kit.Cylinder(Paint::Gunmetal, Vec3(-0.5f, -0.5f, -0.1f), 0.04f, 0.6f, Vec3(0.f, 0.f, -18.f));
    kit.Cylinder(Paint::Gunmetal, Vec3(0.5f, -0.5f, -0.1f), 0.04f, 0.6f, Vec3(0.f, 0.f, 18.f));
    // Turned about Z so that the axle lies across the drone.
    kit.Cylinder(Paint::EnemyDark, Vec3(0.f, -0.8f, 1.1f), 0.1f, 0.08f, Vec3(0.f, 0.f, 90.f));  // wheels
    kit.Cylinder(Paint::EnemyDark, Vec3(-0.6f, -0.8f, -0.1f), 0.12f, 0.1f, Vec3(0.f, 0.f, 90.f));
    kit.Cylinder(Paint::EnemyDark, Vec3(0.6f, -0.8f, -0.1f), 0.12f, 0.1f, Vec3(0.f, 0.f, 90.f));
}

// Coordinates here and in the two functions below are relative to the mount, as Part places the
// model there. The barrel covers z 0.27 to 0.97 and the housing ends at 0.35, so the barrel starts
// inside it.
void ComposeGun(ModelKit& kit) {
    kit.Sphere(Paint::Gunmetal, Vec3(0.f), Vec3(0.34f));
    kit.Box(Paint::Gunmetal, Vec3(0.f, -0.04f, 0.2f), Vec3(0.2f, 0.16f, 0.3f));
    kit.Cylinder(Paint::Gunmetal, Vec3(0.f, -0.04f, 0.62f), 0.035f, 0.7f, Vec3(90.f, 0.f, 0.f));
}

void ComposeRocketPod(ModelKit& kit) {
    kit.Box(Paint::Gunmetal, Vec3(0.f, 0.1f, 0.f), Vec3(0.06f, 0.16f, 0.5f));  // pylon
    kit.Cylinder(Paint::AllyOlive, Vec3(0.f, -0.12f, 0.f), 0.17f, 1.1f, Vec3(90.f, 0.f, 0.f));
    for (int i = 0; i < 4; ++i) {
        // The lowest bit of i picks the side and its half of the range picks the row. For i = 2
        // this gives x = -0.07 and y = -0.05, the upper left tip around the tube's axis at y =
        // -0.12.
        const float x = (i % 2 == 0 ? -0.07f : 0.07f);
        const float y = -0.12f + (i < 2 ? -0.07f : 0.07f);
        kit.Cone(Paint::RocketBody, Vec3(x, y, 0.6f), 0.05f, 0.14f, Vec3(90.f, 0.f, 0.f));
    }
}

void ComposeMissile(ModelKit& kit) {
    kit.Box(Paint::Gunmetal, Vec3(0.f, 0.1f, 0.f), Vec3(0.06f, 0.16f, 0.5f));  // pylon
    kit.Cylinder(Paint::RocketBody, Vec3(0.f, -0.08f, 0.f), 0.08f, 1.3f, Vec3(90.f, 0.f, 0.f));
    kit.Sphere(Paint::Gunmetal, Vec3(0.f, -0.08f, 0.66f), Vec3(0.16f, 0.16f, 0.2f));   // seeker
    // Two flat boxes crossed at right angles make four fins. They end at z -0.6, just ahead of the
    // body's end at -0.65.
    kit.Box(Paint::RocketBody, Vec3(0.f, -0.08f, -0.52f), Vec3(0.42f, 0.03f, 0.16f));  // fins
    kit.Box(Paint::RocketBody, Vec3(0.f, -0.08f, -0.52f), Vec3(0.03f, 0.42f, 0.16f));
}

// Sets a local position, so the part moves and turns with its parent. The name also forms the
// model's name, so two parts with different shapes need different names.
engine::GameObject& Part(const std::string& name, engine::Transform& parent, const Vec3& at,
                         const std::function<void(ModelKit&)>& compose) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(at);
    battle::AttachSharedModel(go, "Showroom" + name, compose);
    return go;
}

game::ShowroomVirtualCamera& VirtualCamera(const std::string& name, const Vec3& position, const Vec3& lookAt,
                                           float fov) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetPosition(position);
    // LookAt depends on where the object stands, so the position has to be set first.
    go.transform().LookAt(lookAt);
    auto& cam = go.AddComponent<game::ShowroomVirtualCamera>();
    cam.fieldOfView = fov;
    return cam;
}

// The position is the centre of the box, so a block stands on the ground when its y is half its
// height.
void Block(const std::string& name, const Vec3& at, const Vec3& size, Paint paint) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetPosition(at);
    battle::AttachSharedModel(go, "Showroom" + name,
                              [size, paint](ModelKit& kit) { kit.Box(paint, Vec3(0.f), size); });
}

}  // namespace

void BuildMainMenuVisual(engine::Scene&) {
    namespace render = engine::render;
    // No ambient-occlusion bake: the drone hovers over a flat pad and the hangars stand far behind the
    // panels, so the bake darkens nothing a player sees (a few pixels at the screen's edge), while its
    // capture and blur would be built, drawn and compiled on every start and every return from a battle.
    game::VisualSettings& look = ApplyVisualProfile("MenuBackdrop", WorldAO::None);

    // An airfield apron: the pad under the drone and hangars behind it.
    Block("Apron", Vec3(0.f, -0.5f, 10.f), Vec3(200.f, 1.f, 200.f), Paint::Hedge);
    // The apron's top is at 0 and the pad spans -0.01 to 0.05. The slight overlap keeps the pad's
    // underside from coinciding with the ground.
    Block("Pad", Vec3(0.f, 0.02f, 0.f), Vec3(11.f, 0.06f, 8.f), Paint::Sandbag);
    Block("HangarLeft", Vec3(-22.f, 4.f, 34.f), Vec3(14.f, 8.f, 10.f), Paint::AllyOlive);
    Block("HangarRight", Vec3(20.f, 3.f, 38.f), Vec3(10.f, 6.f, 9.f), Paint::Roof);
    Block("Tower", Vec3(2.f, 6.f, 34.f), Vec3(3.f, 12.f, 3.f), Paint::Gunmetal);

    engine::GameObject& drone = engine::GameObject::Create("Drone");
    // The wheels reach 0.9 to 0.92 below the drone's origin, which puts them at about the pad's
    // top of 0.05. A change to the gear or the pad affects this height.
    drone.transform().SetPosition(Vec3(0.f, 0.95f, 0.f));
    drone.transform().SetRotation(engine::math::Euler(0.f, 20.f, 0.f));
    Part("Airframe", drone.transform(), Vec3(0.f), ComposeAirframe);

    auto catalog = LoadDefinitionIfKnown<game::LevelsConfig>(
        "mission_catalogs", std::string(game::LevelsConfig::DefaultAssetName));
    auto& loadout = drone.AddComponent<game::DroneWeaponLoadoutView>();
    loadout.levelsConfigForWeaponUnlock = catalog;
    auto& db = engine::AssetDatabase::Default();
    // An unknown weapon kind leaves the drone without weapons. A failed load is logged and treated
    // as an empty list, so the rest of the scene is still built.
    if (db.HasKind(std::string(game::WeaponConfigBase::Kind))) {
        auto weapons = db.LoadAll<game::WeaponConfigBase>(game::WeaponConfigBase::Kind);
        if (!weapons) engine::LogError("Main menu backdrop: " + weapons.ErrorMessage());
        for (const auto& weapon :
             weapons ? weapons.Value() : std::vector<std::shared_ptr<const game::WeaponConfigBase>>{}) {
            // Weapons of one projectile type share a mount, so their models occupy the same place.
            // The entry records which model belongs to which weapon.
            game::DroneWeaponLoadoutView::WeaponGeometry entry;
            entry.weapon = weapon;
            // There is no default case: a weapon of another type still gets an entry, only with no
            // geometry.
            switch (weapon->ProjectileType()) {
                case game::ProjectileType::Bullet:
                    entry.geometry.emplace_back(
                        &Part("Gun" + weapon->AssetName(), drone.transform(), kGunMount, ComposeGun));
                    break;
                case game::ProjectileType::Rocket:
                    entry.geometry.emplace_back(
                        &Part("Pod" + weapon->AssetName(), drone.transform(), kPodMount, ComposeRocketPod));
                    break;
                case game::ProjectileType::GuidedRocket:
                    entry.geometry.emplace_back(&Part("Missile" + weapon->AssetName(), drone.transform(),
                                                      kMissileMount, ComposeMissile));
                    break;
            }
            loadout.weapons.push_back(std::move(entry));
        }
    }

    // The views: a slow orbit behind the menu, the arsenal's overview and one close-up per drum slot.
    const Vec3 centre(0.f, 1.f, 0.f);
    auto& idle = VirtualCamera("CamMenuIdle", Vec3(0.f), centre, 42.f);
    idle.orbit = true;
    idle.orbitTarget = Vec3(0.f, 1.3f, 0.f);
    idle.orbitRadius = 10.5f;
    idle.orbitHeight = 3.2f;
    idle.horizontalAxis = 30.f;
    engine::GameObject::Create("MenuOrbit").AddComponent<game::OrbitalAutoRotate>().orbitalFollow = &idle;
    idle.gameObject().GetComponent<game::ShowroomVirtualCamera>()->priority = 0;
    auto& overview = VirtualCamera("CamArsenal", Vec3(3.6f, 4.2f, 7.6f), Vec3(0.f, 0.4f, 0.f), 46.f);
    // Close-ups from in front of each mount, in the drone's own axes so they follow its heading.
    auto closeUp = [&](const char* name, const Vec3& mount,
                       const Vec3& offset) -> game::ShowroomVirtualCamera& {
        // For the gun, mount plus offset is (2.4, 0.28, 5.75) in drone axes, which the drone's
        // height of 0.95 lifts to 1.23 in the world. The result is computed once, so turning the
        // drone later would leave the camera behind.
        const Vec3 at = drone.transform().TransformPoint(mount);
        return VirtualCamera(name, drone.transform().TransformPoint(mount + offset), at, 36.f);
    };
    auto& gunCam = closeUp("CamGun", kGunMount, Vec3(2.4f, 0.7f, 4.4f));
    auto& podCam = closeUp("CamPod", kPodMount, Vec3(-3.0f, 0.3f, 5.0f));
    auto& missileCam = closeUp("CamMissile", kMissileMount, Vec3(3.0f, 0.3f, 5.0f));

    engine::GameObject& rig = engine::GameObject::Create("CameraRig");
    auto& switcher = rig.AddComponent<game::CameraRigSwitcher>();
    // The idle view has to stay first, because selectFirstOnStart makes the first camera the
    // opening one.
    switcher.cameras = {&idle, &overview, &gunCam, &podCam, &missileCam};
    switcher.selectFirstOnStart = true;
    auto& focus = rig.AddComponent<game::DroneArsenalFocusView>();
    focus.switcher = &switcher;
    focus.menuIdleCamera = &idle;
    focus.arsenalDefaultCamera = &overview;
    // Covers the same three types as the switch that builds the models. A new projectile type
    // needs a case there and a camera here.
    focus.typeCameras = {{game::ProjectileType::Bullet, &gunCam},
                         {game::ProjectileType::Rocket, &podCam},
                         {game::ProjectileType::GuidedRocket, &missileCam}};

    engine::GameObject& camera = engine::GameObject::Create("Main Camera");
    camera.tag = "MainCamera";
    auto& lens = camera.AddComponent<render::Camera>();
    // Equal to the idle camera's field of view, so the opening view needs no change of zoom.
    lens.fieldOfView = 42.f;
    GiveCameraTheSky(lens, look);
    camera.AddComponent<game::ShowroomCameraBrain>();

    PlayAmbience("MenuMusic");
}

}  // namespace scenes
