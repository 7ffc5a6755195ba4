/*
 * Turns a mission layout into a running battle scene: terrain and paths first, then props, allies
 * and enemies, the signal timeline, the player's camera rig, the interface and the win and lose
 * conditions. BuildMissionScene loads the layout stored under the scene's name and hands it to
 * BuildMissionFromLayout, or shows an error screen when the load fails. Units, the rig, the
 * timeline director and the level manager are created inactive, wired, and only then activated.
 * The order is a chain of needs: enemies take references to the built paths, the timeline matches
 * enemies by index, and the final prefill searches the scene for components that must already
 * exist. BattleDigest stands apart and folds the state of a battle into one hash for the log.
 */
#include "scenes/mission/MissionScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/anim/SignalTrack.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/Destructible.h"
#include "game/battle/DestructibleListeners.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyKillerDisplay.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/battle/LevelConditions.h"
#include "game/battle/PathMovers.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/SplashDamageHelper.h"
#include "game/battle/SplinePath.h"
#include "game/battle/TimelineSignalBridge.h"
#include "game/battle/UnitContourBounds.h"
#include "game/battle/VehicleImpactHandler.h"
#include "game/battle/WeaponSystem.h"
#include "game/battle_ui/CameraShake.h"
#include "game/battle_ui/CameraShakeConfig.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/battle_ui/WeaponButtonsBlockUI.h"
#include "game/mission/LevelManager.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/GameScenes.h"
#include "game/progress/LevelsConfig.h"
#include "game/rendering/QualityLevels.h"
#include "game/rendering/VisualSettings.h"
#include "game/ui/UiCanvasGroupFadeTarget.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneAssets.h"
#include "scenes/UiBuilder.h"
#include "scenes/VisualProfiles.h"
#include "scenes/battle/AirVisuals.h"
#include "scenes/battle/ModelKit.h"
#include "scenes/battle/TruckVisuals.h"
#include "scenes/battle/UnitVisuals.h"
#include "scenes/mission/BattleHud.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/EnemyDeaths.h"
#include "scenes/mission/LauncherWiring.h"
#include "scenes/mission/MissionContent.h"
#include "scenes/mission/MissionPrefill.h"
#include "scenes/overlay/BattleOverlay.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace battle = scenes::battle;
namespace m = engine::math;

// An ally's death (enemies have death sequences of their own): a vehicle burns out where it stopped, a
// soldier drops where he stood and is cleared away a little later.
class UnitWreck final : public engine::Component {
public:
    // Chooses the branch in OnDeath: true scorches the model and spawns a blast, false runs Fall.
    bool vehicle = false;
    // Read by Fall once the body is down. With false the body stays on the field, which is what
    // Ally asks for through AddWreck.
    bool clearAway = false;
    engine::Ref<engine::Transform> model;
    std::shared_ptr<const game::SoundEvent> sound;

private:
    // Health has to sit on the same object as this component; without one the wreck never
    // subscribes and a death goes unnoticed.
    void Start() override {
        game::Health* health = GetComponent<game::Health>();
        if (!health) return;
        _handler = engine::Event<const Vec3&, engine::GameObject*>::Handler::BoundTo(
            this, [this](const Vec3&, engine::GameObject*) { OnDeath(); });
        health->OnDeath += _handler;
        // Remembered so that OnDestroy can remove the same handler from the same Health. The Ref
        // is read through Get(), which covers a Health that was destroyed first.
        _subscribed = health;
    }
    void OnDestroy() override {
        if (game::Health* health = _subscribed.Get()) health->OnDeath -= _handler;
    }
    void OnDeath() {
        const Vec3 at = transform().position();
        game::GameAudio::PlayAtPosition(sound.get(), at);
        // Comes before the branch, so a burnt vehicle and a falling soldier both lose their
        // colliders.
        gameObject().ForEachComponentInChildren<engine::Collider>(
            false, [](engine::Collider& collider) { collider.SetEnabled(false); });  // walked, not collected
        if (vehicle) {
            if (engine::Transform* t = model.Get()) battle::ApplyScorchedLook(t->gameObject());
            game::EffectPool::Spawn(BattleEffectTemplate(BattleEffect::LargeBlast), at + Vec3(0.f, 1.2f, 0.f),
                                    engine::Quat(1.f, 0.f, 0.f, 0.f), 6.f);
            return;
        }
        StartRoutine(Fall());
    }
    // Turns only the Model child, so the unit's root and whatever else hangs on it keep their
    // pose. Also called by PrepareFallFrames just to create the routine's frame.
    engine::Routine Fall() {
        engine::Transform* t = model.Get();
        if (!t) co_return;
        const engine::Quat upright = t->localRotation();
        // Multiplying on the right applies the tilt in the model's own axes, so the direction of
        // the fall follows the way the model faces at that moment.
        const engine::Quat down = upright * m::Euler(-88.f, 0.f, 0.f);  // backwards, away from the shot
        // Squaring k makes the fall start slowly and speed up: at 0.225 s k is 0.5 and k * k is
        // 0.25, so the body has turned 22 of its 88 degrees.
        for (float elapsed = 0.f; elapsed < 0.45f; elapsed += engine::Time::DeltaTime()) {
            const float k = elapsed / 0.45f;
            t->SetLocalRotation(m::Slerp(upright, down, k * k));
            co_await engine::NextFrame();
        }
        // The loop ends once elapsed reaches 0.45 and its last frame may fall short of that, so
        // the final pose is set exactly here.
        t->SetLocalRotation(down);
        if (!clearAway) co_return;
        co_await engine::Seconds(4.0);
        gameObject().SetActive(false);
    }

    engine::Ref<game::Health> _subscribed;
    engine::Event<const Vec3&, engine::GameObject*>::Handler _handler;

public:
    // Every soldier may fall at once: their routines' frames are made and given back at the load, so the
    // scheduler's pool holds them when the deaths come.
    static void PrepareFallFrames() {
        // Keeping all the routines in the vector makes their frames exist side by side: twelve
        // soldiers need twelve frames, whereas making and dropping them one at a time could reuse
        // a single one. Vehicles are skipped because OnDeath never runs Fall for them.
        std::vector<engine::Routine> made;
        for (UnitWreck* wreck : engine::FindAll<UnitWreck>(true))
            if (!wreck->vehicle) made.push_back(wreck->Fall());
    }
};

// A broken barrel throws a blast that hurts what stands near it.
class BreakBlast final : public engine::Component {
public:
    float radius = 0.f;
    int damage = 0;
    std::shared_ptr<const game::SoundEvent> sound;  // the break effects hold it by pointer
    // The effect is spawned in either case; damage follows only when both radius and damage are
    // above zero. A blast may break another barrel, whose own Blast then runs in turn.
    void Blast(const Vec3& at) {
        game::EffectPool::Spawn(BattleEffectTemplate(BattleEffect::LargeBlast), at,
                                engine::Quat(1.f, 0.f, 0.f, 0.f), 6.f);
        if (radius <= 0.f || damage <= 0) return;
        game::SplashDamageHelper::ApplySplashDamage(at, radius, -1, damage, nullptr, &transform(), nullptr,
                                                    nullptr, 30.f);
    }
};

// Holds the layout by reference, so it must not outlive it. `paths` has to be filled in the
// layout's order before Enemy runs, because pathIndex is used as an index into it.
struct Builder {
    const MissionLayout& layout;
    std::vector<engine::Ref<game::SplinePath>> paths;

    // Maps a flat layout point to the world: the point's y becomes world z, and height comes from
    // the terrain. With a terrain height of 2 and a lift of 3, the point (10, -5) becomes (10, 5,
    // -5).
    Vec3 Ground(Vec2 at, float lift = 0.f) const {
        return Vec3(at.x, battle::TerrainHeight(layout.terrain, at.x, at.y) + lift, at.y);
    }

    // The unit's root stands on the ground; its look sits on a "Model" child, which hit reactions may tilt.
    engine::GameObject& Place(const MissionLayout::Placement& p, engine::Transform& parent,
                              engine::Transform*& model) const {
        // Needs p.unit to be set, as it is dereferenced below. The root is returned still inactive
        // and the Model child comes back through `model`; the caller adds its components to one or
        // the other and then activates the root.
        engine::GameObject& go = engine::GameObject::Create(p.templateName, &parent);
        go.SetActive(false);  // wired whole before anything wakes
        go.transform().SetPosition(Ground(p.at));
        go.transform().SetRotation(m::Euler(0.f, p.heading, 0.f));
        engine::GameObject& look = engine::GameObject::Create("Model", &go.transform());
        const UnitTemplateDef& def = *p.unit;
        // There is no default case: a UnitVisual without a case of its own would leave the Model
        // child empty.
        switch (def.visual) {
            case UnitVisual::AllySoldier:
                battle::BuildSoldierVisual(look, battle::Side::Ally);
                break;
            case UnitVisual::EnemySoldier:
                battle::BuildSoldierVisual(look, battle::Side::Enemy);
                break;
            case UnitVisual::Tank:
                battle::BuildTankVisual(look);
                break;
            case UnitVisual::ArmouredVehicle:
                battle::BuildArmouredVehicleVisual(look);
                break;
            case UnitVisual::Barrel:
                battle::BuildBarrelVisual(look);
                break;
            case UnitVisual::Shed:
                battle::BuildShedVisual(look);
                break;
            case UnitVisual::Sandbags:
                // A length of 6 on the placement wins over a template's 4; a length of 0 falls
                // back to the 4.
                battle::BuildSandbagsVisual(look, p.length > 0.f ? p.length : def.propLength);
                break;
            case UnitVisual::AntiAirLauncher:
            case UnitVisual::BallisticLauncher:
                BuildLauncherVisual(look, def.visual);
                break;
            case UnitVisual::Helicopter:
                battle::BuildHelicopterVisual(look);
                break;
            case UnitVisual::SupplyTruck:
                battle::BuildTruckVisual(look, battle::TruckLook::Supply);
                break;
            case UnitVisual::NuclearTruck:
                battle::BuildTruckVisual(look, battle::TruckLook::Nuclear);
                break;
            case UnitVisual::CivilianVan:
                battle::BuildTruckVisual(look, battle::TruckLook::Civilian);
                break;
        }
        if (def.IsVehicle() || def.visual == UnitVisual::Barrel) look.layer = kMetalLayer;
        model = &look.transform();
        return go;
    }

    // Copies everything the death needs out of the template, so UnitWreck does not have to look at
    // the definition later. Only Ally calls this; enemies get their ending from AddEnemyDeath.
    void AddWreck(engine::GameObject& go, engine::Transform* model, const UnitTemplateDef& def,
                  bool clearAway) const {
        go.AddComponent<game::UnitContourBounds>();  // the overlay's outline box, found once
        auto& wreck = go.AddComponent<UnitWreck>();
        wreck.vehicle = def.IsVehicle();
        wreck.clearAway = clearAway;
        wreck.model = model;
        wreck.sound = def.deathSound;
    }

    void Prop(const MissionLayout::Placement& p, engine::Transform& parent) const {
        engine::Transform* model = nullptr;
        engine::GameObject& go = Place(p, parent, model);
        const UnitTemplateDef& def = *p.unit;
        if (def.breakable) {
            // The Destructible and its listeners go on the Model child, while BreakBlast goes on
            // the root and therefore measures its blast from the point on the ground.
            auto& breakable = model->gameObject().AddComponent<game::Destructible>();
            breakable.maxHealth = def.breaks.health;
            model->gameObject().AddComponent<game::DestructibleDisableVisuals>();
            auto& effects = model->gameObject().AddComponent<game::DestructibleEffects>();
            auto& blast = go.AddComponent<BreakBlast>();
            // Set before the next line takes the raw pointer out of it; in the other order
            // destroySound would be null. BreakBlast's shared pointer then keeps the sound alive
            // for the effects.
            blast.sound = def.breaks.sound;
            effects.destroySound = blast.sound.get();
            blast.radius = def.breaks.blastRadius;
            blast.damage = def.breaks.blastDamage;
            // The lambda captures the BreakBlast by reference, so the handler is bound to that
            // same component. The blast is raised 0.6 above the root's position.
            effects.onDestroyed += engine::Event<const Vec3&>::Handler::BoundTo(
                &blast,
                [&blast](const Vec3&) { blast.Blast(blast.transform().position() + Vec3(0.f, 0.6f, 0.f)); });
        }
        go.SetActive(true);
    }

    // Health goes on the root because UnitWreck looks for it on its own object.
    // VehicleImpactHandler goes on the Model child, so hit reactions can move the look without
    // moving the unit.
    void Ally(const MissionLayout::Placement& p, engine::Transform& parent) const {
        engine::Transform* model = nullptr;
        engine::GameObject& go = Place(p, parent, model);
        const UnitTemplateDef& def = *p.unit;
        go.AddComponent<game::Health>().maxHealth = def.health;
        auto& ally = go.AddComponent<game::AllyUnit>();
        // The aim point is a child of the root and not of Model, so it stays at its height when
        // the model tilts or falls over.
        engine::GameObject& aim = engine::GameObject::Create("AimPoint", &go.transform());
        aim.transform().SetLocalPosition(Vec3(0.f, def.IsVehicle() ? 1.6f : 1.2f, 0.f));
        ally.aimPoint = &aim.transform();
        if (def.IsVehicle()) model->gameObject().AddComponent<game::impact::VehicleImpactHandler>();
        AddWreck(go, model, def, false);
        go.SetActive(true);
    }

    // Returns the enemy so the caller can collect the objects in the layout's order, which
    // Timeline relies on. The object is activated before it is returned.
    engine::GameObject& Enemy(const MissionLayout::Enemy& e, engine::Transform& parent) const {
        engine::Transform* model = nullptr;
        engine::GameObject& go = Place(e.placement, parent, model);
        const UnitTemplateDef& def = *e.placement.unit;
        go.AddComponent<game::Health>().maxHealth = def.health;
        auto& enemy = go.AddComponent<game::EnemyUnit>();
        enemy.enemyType = def.enemyType;
        // A later wave is held back by this flag alone: its GameObject is still activated at the
        // end, so its components exist and can receive signals from the start.
        enemy.gameplayActive = !e.startsInactive;
        go.AddComponent<game::TimelineSignalBridge>();
        // Place has put the root on the terrain, so the altitude is added on top of that ground
        // height.
        if (def.altitude > 0.f)
            go.transform().SetPosition(go.transform().position() + Vec3(0.f, def.altitude, 0.f));
        if (e.pathIndex >= 0) {
            auto& mover = go.AddComponent<game::EnemyController>();
            // Ground units on one path share the same spline; a flying unit gets a raised copy of
            // its own.
            mover.route = def.altitude > 0.f ? Lifted(e.pathIndex, def.altitude)
                                             : paths[static_cast<std::size_t>(e.pathIndex)];
            mover.moveSpeed = def.moveSpeed;
            // A "move_start" anywhere in the timeline makes the unit wait for it. With an empty
            // timeline none_of is true and the unit sets off at once.
            mover.moveOnStart =
                std::none_of(e.timeline.begin(), e.timeline.end(),
                             [](const MissionLayout::Signal& s) { return s.signal == "move_start"; });
        }
        if (def.hasWeapon) AddWeapon(go, *model, def);
        if (def.IsVehicle()) model->gameObject().AddComponent<game::impact::VehicleImpactHandler>();
        go.AddComponent<game::UnitContourBounds>();
        // One of the two texts is enough to add the display; a template with neither gets no
        // component.
        if (!def.displayTitle.empty() || !def.displaySubtitle.empty()) {
            auto& display = go.AddComponent<game::EnemyKillerDisplay>();
            display.displayTitle = def.displayTitle;
            display.displaySubtitle = def.displaySubtitle;
        }
        AddEnemyDeath(go, *model, def);
        AddEnemyMotion(go, *model, def);
        go.SetActive(true);
        return go;
    }

    // A flying unit's copy of its path, `altitude` above the ground at every point.
    engine::Ref<game::SplinePath> Lifted(int pathIndex, float altitude) const {
        const MissionLayout::Path& p = layout.paths[static_cast<std::size_t>(pathIndex)];
        // Each call creates a new object without a parent, so two helicopters on one path end up
        // with two separate splines.
        engine::GameObject& go = engine::GameObject::Create(p.name + "_air");
        auto& spline = go.AddComponent<game::SplinePath>();
        // The altitude is added to the terrain height under each waypoint: an altitude of 12 over
        // ground at 0 and 3 gives waypoints at 12 and 15.
        for (const Vec2& point : p.points) spline.waypoints.push_back(Ground(point, altitude));
        // Has to follow the loop, since the lengths are worked out from the waypoints.
        spline.CalculateArcLengths();
        return &spline;
    }

    // Called while the unit is still inactive, so the weapon is fully set up before it wakes.
    static void AddWeapon(engine::GameObject& go, engine::Transform& model, const UnitTemplateDef& def) {
        const UnitTemplateDef::Weapon& w = def.weapon;
        // Launchers are wired entirely by AddLauncherWeapon and leave here, so the shared
        // assignments at the end serve the cannon, the gun and the rifle.
        if (w.kind == EnemyWeaponKind::AntiAirRockets || w.kind == EnemyWeaponKind::BallisticMissile) {
            AddLauncherWeapon(go, model, w);
            return;
        }
        // The base pointer lets the branches create different shooters while the configuration,
        // interval, sound and fire point are assigned in one place.
        game::EnemyWeaponBase* weapon = nullptr;
        if (w.kind == EnemyWeaponKind::TankCannon) {
            auto& cannon = go.AddComponent<game::TankEnemyShooter>();
            cannon.turret = model.Find("Turret");
            cannon.turretRotationSpeed = w.turnSpeed;
            weapon = &cannon;
        } else if (w.kind == EnemyWeaponKind::Gun) {
            weapon = &go.AddComponent<game::EnemyShooter>();
        } else {
            auto& rifle = go.AddComponent<game::SoldierEnemyShooter>();
            rifle.aimRotationSpeed = w.turnSpeed;
            rifle.shootTriggerName.clear();  // the soldiers have no animator yet
            weapon = &rifle;
        }
        weapon->weaponConfig = w.definition;
        weapon->fireInterval = w.fireInterval;
        weapon->fireSound = w.fireSound;
        // A model with a turret carries its muzzle beneath it, so the fire point swings round with
        // the turret; otherwise the muzzle is looked up directly on the model.
        engine::Transform* muzzle =
            model.Find("Turret") ? model.Find("Turret")->Find("Muzzle") : model.Find("Muzzle");
        weapon->firePoint = muzzle;
    }
};

// enemies[i] must be the object built from layout.enemies[i]; a skipped or reordered entry would
// send signals to the wrong unit.
void Timeline(const MissionLayout& layout, const std::vector<engine::GameObject*>& enemies) {
    auto timeline = std::make_shared<engine::TimelineAsset>();
    engine::GameObject& director = engine::GameObject::Create("MissionTimeline");
    // Kept inactive until the asset and the bindings are in place, so the director does not wake
    // up with nothing to play.
    director.SetActive(false);
    auto& playable = director.AddComponent<engine::PlayableDirector>();
    std::vector<std::pair<const engine::TrackAsset*, engine::GameObject*>> bindings;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const MissionLayout::Enemy& e = layout.enemies[i];
        // An enemy without signals gets neither a track nor a receiver.
        if (e.timeline.empty()) continue;
        auto& track = timeline->AddTrack<engine::SignalTrack>(enemies[i]->name);
        auto& receiver = enemies[i]->AddComponent<engine::SignalReceiver>();
        std::vector<std::string> wired;
        for (const MissionLayout::Signal& s : e.timeline) {
            track.AddSignal(s.time, s.signal);
            // Every entry goes on the track, but each distinct name gets one reaction. If
            // "activate" is listed at 2 s and 8 s, the track holds two signals and the receiver
            // one reaction; a second reaction could pass each signal on twice.
            if (std::find(wired.begin(), wired.end(), s.signal) != wired.end()) continue;
            wired.push_back(s.signal);
            engine::Ref<game::TimelineSignalBridge> bridge =
                enemies[i]->GetComponent<game::TimelineSignalBridge>();
            // Captures a copy of the name and a Ref to the bridge, because the timeline plays long
            // after this function returns, when the layout may be gone or the enemy destroyed.
            receiver.AddReaction(s.signal, [bridge, signal = s.signal] {
                if (auto* b = bridge.Get()) b->OnTimelineSignal(signal);
            });
        }
        bindings.emplace_back(&track, enemies[i]);
    }
    playable.playableAsset = timeline;
    for (const auto& [track, target] : bindings) playable.SetBinding(*track, target);
    director.SetActive(true);
}

// The rig's components point at one another, so it stays inactive until every pointer is set.
engine::render::Camera& PlayerRig(const MissionLayout& layout) {
    engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
    rig.SetActive(false);
    rig.transform().SetPosition(layout.cameraPosition);
    auto& context = rig.AddComponent<game::PlayerContext>();
    auto& weapons = rig.AddComponent<game::WeaponSystem>();
    auto& ammo = rig.AddComponent<game::AmmoInventory>();
    ammo.levelAmmoConfig = layout.ammoConfig;

    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera", &rig.transform());
    cameraObject.tag = "MainCamera";
    // The camera sits at the rig's origin, so the rig must already be at cameraPosition for this
    // to aim from the right place.
    cameraObject.transform().LookAt(layout.lookAt);
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.fieldOfView = layout.fieldOfView;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 900.f;
    // Scaled by the viewing distance: the layout's default camera at (0, 30, -60) looking at the
    // origin gives a length of about 67.
    camera.shadowDistanceScale =
        game::ShadowDistanceScaleFor(glm::length(layout.lookAt - layout.cameraPosition));
    auto& orbit = cameraObject.AddComponent<game::CameraOrbit>();
    orbit.yMinLimit = 5.f;  // the drone looks down at the ground, never up into the sky
    orbit.yMaxLimit = 80.f;
    auto& shake = cameraObject.AddComponent<game::CameraShake>();
    shake.config = LoadDefinitionIfKnown<game::CameraShakeConfig>("camera_shakes", "BattleCameraShake");
    // A child of the camera, so the fire point follows the view, 1.2 below it and 1.5 in front.
    engine::GameObject& muzzle = engine::GameObject::Create("FirePoint", &cameraObject.transform());
    muzzle.transform().SetLocalPosition(Vec3(0.f, -1.2f, 1.5f));

    weapons.firePoint = &muzzle.transform();
    weapons.playerCamera = &camera;
    weapons.ammoInventory = &ammo;
    // The context exposes the same objects to code outside the rig; BattleDigest reads the
    // ammunition and the camera through it.
    context.weaponSystem = &weapons;
    context.ammoInventory = &ammo;
    context.playerCamera = &camera;
    auto& controller = rig.AddComponent<game::PlayerController>();
    controller.cameraController = &orbit;
    controller.playerCamera = &camera;
    controller.weaponSystem = &weapons;
    rig.SetActive(true);
    return camera;
}

void Interface(const MissionLayout& layout, engine::render::Camera& camera, bool tutorialResults) {
    engine::Canvas& canvas = ui::Canvas("InGameUI", 10, nullptr, true);
    engine::Transform& c = canvas.transform();
    // The first step is the camera's own field of view, so cycling through the steps can return to
    // it: 40 with zoom steps 25 and 15 gives 40, 25, 15.
    std::vector<float> zoom{layout.fieldOfView};
    zoom.insert(zoom.end(), layout.zoomFieldsOfView.begin(), layout.zoomFieldsOfView.end());
    // May be null, so both later uses test it first.
    game::UiCanvasGroupFadeTarget* zoomButton = BuildZoomButton(c, camera, zoom);
    game::WeaponButtonsBlockUI& block = BuildWeaponButtons(c);
    BuildResultsScreen(c, tutorialResults);
    auto& root = canvas.gameObject().AddComponent<game::InGameMainUI>();
    root.disableOnLevelFinished.emplace_back(&block);
    if (zoomButton) root.disableOnLevelFinished.emplace_back(zoomButton);
    BattleOverlayLinks links;
    links.buffCatalog = LoadDefinitionIfKnown<game::BuffCatalog>("buff_catalogs", "BuffCatalog");
    // The overlay takes a pointer to InGameMainUI, so that component is added before the overlay
    // is built.
    links.inGameMainUI = &root;
    BuildBattleOverlay(c, links);
    // Drawn after the overlay: the fire buttons, their counts and the zoom stay readable over any ally or
    // enemy box that passes under them.
    block.transform().SetAsLastSibling();
    // Moved after the weapon block, so the zoom button ends up as the very last sibling.
    if (zoomButton) zoomButton->transform().SetAsLastSibling();
    block.EnableUI(0.6f);
}

// The win and lose conditions share the manager's object and are all added before it is activated,
// so none is missing when the manager wakes.
void MissionFlow() {
    engine::GameObject& go = engine::GameObject::Create("LevelManager");
    go.SetActive(false);
    auto& manager = go.AddComponent<game::LevelManager>();
    manager.levelsConfig = LoadDefinitionIfKnown<game::LevelsConfig>(
        "mission_catalogs", std::string(game::LevelsConfig::DefaultAssetName));
    go.AddComponent<game::AllEnemiesDeadWinCondition>();
    go.AddComponent<game::AllAlliesDeadLoseCondition>();
    go.AddComponent<game::OutOfAmmoLoseCondition>();
    go.AddComponent<game::CargoDetonatedLoseCondition>();
    go.AddComponent<game::LastKillSlowMo>();
    go.SetActive(true);
}

// What a player sees when a mission's layout is broken: the reason, instead of an empty field.
void BrokenMissionScreen(const std::string& sceneName, const std::string& reason) {
    // PlayerRig is not run on this route, so the screen brings a camera of its own.
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<engine::render::Camera>();
    camera.clearFlags = engine::render::CameraClearFlags::SolidColor;
    camera.backgroundColor = ui::kNight;
    engine::Canvas& canvas = ui::Canvas("BrokenMission", 10);
    auto& title = ui::Label(ui::Rect(canvas.transform(), "Title", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f),
                                     Vec2(0.f, 60.f), Vec2(1100.f, 70.f)),
                            "Місію " + sceneName + " не вдалося завантажити", 40.f, ui::kInk, true);
    (void)title;
    ui::Label(ui::Rect(canvas.transform(), "Reason", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, -40.f),
                       Vec2(1100.f, 160.f)),
              reason, 22.f, ui::kMuted);
    // Never a dead end: back to the menu.
    engine::Button& back = ui::Button(canvas.transform(), "MenuButton", "ГОЛОВНЕ МЕНЮ", Vec2(0.5f, 0.f),
                                      Vec2(0.f, 120.f), Vec2(360.f, 84.f), Vec4(0.78f, 0.82f, 0.86f, 1.f));
    if (engine::Text* label = back.GetComponentInChildren<engine::Text>()) label->fontSize = 28.f;
    // The handler captures nothing and builds the scene name at the click, so it depends on no
    // local of this function.
    back.onClick += engine::Event<>::Handler([] {
        (void)engine::SceneManager::LoadSceneAsync(std::string(game::GameScenes::MainMenuSceneName),
                                                   engine::LoadSceneMode::Single);
    });
}

}  // namespace

// The order of steps matters here: each one uses objects created by those before it, and the two
// prefill calls search the finished scene.
void BuildMissionFromLayout(const MissionLayout& layout, const MissionBuildOptions& options) {
    engine::GameObject& world = engine::GameObject::Create("Battlefield");
    battle::BuildBattlefieldAtmosphere(world);
    game::VisualSettings& look = ApplyVisualProfile("Battlefield");
    battle::BuildTerrain(world, layout.terrain);

    // Starts with no paths; the loop below adds one spline per layout path in the same order,
    // which keeps each enemy's pathIndex valid. Ground is already usable because it needs only the
    // layout.
    Builder build{layout, {}};
    engine::GameObject& pathsRoot = engine::GameObject::Create("Paths");
    for (const MissionLayout::Path& p : layout.paths) {
        engine::GameObject& go = engine::GameObject::Create(p.name, &pathsRoot.transform());
        auto& spline = go.AddComponent<game::SplinePath>();
        for (const Vec2& point : p.points) spline.waypoints.push_back(build.Ground(point));
        spline.CalculateArcLengths();
        build.paths.emplace_back(&spline);
    }

    engine::GameObject& props = engine::GameObject::Create("Props");
    for (const MissionLayout::Placement& p : layout.props) build.Prop(p, props.transform());
    engine::GameObject& allies = engine::GameObject::Create("Allies");
    for (const MissionLayout::Placement& a : layout.allies) build.Ally(a, allies.transform());
    engine::GameObject& enemiesRoot = engine::GameObject::Create("Enemies");
    std::vector<engine::GameObject*> enemies;
    // One pointer is pushed for each layout enemy without skipping, which gives Timeline its
    // matching indices.
    for (const MissionLayout::Enemy& e : layout.enemies)
        enemies.push_back(&build.Enemy(e, enemiesRoot.transform()));
    Timeline(layout, enemies);
    // The AO bake sees the ground and the standing props only: a unit baked in would leave a dark patch
    // where it stood once it moves on.
    look.aoBakeRoots = {&world, &props};
    look.aoExcludeObjects = {&allies, &enemiesRoot};
    // Applied after the units are built, because the bake roots and the excluded objects have to
    // exist first.
    look.Apply();

    engine::render::Camera& camera = PlayerRig(layout);
    GiveCameraTheSky(camera, look);
    Interface(layout, camera, options.tutorialResults);
    MissionFlow();
    PlayAmbience("BattlefieldAmbience");
    PlayAmbience("MissionMusic");
    // Comes after the interface and all units: it looks up particle systems, colliders and texts
    // in the scene, and would size its reserves too small if run earlier.
    PrefillMissionPools(layout);
    // Finds the UnitWreck components the same way, so the allies must already be placed.
    UnitWreck::PrepareFallFrames();
}

void BuildMissionScene(engine::Scene& scene) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    // The layout kind has to be registered before the load below can ask for it.
    RegisterMissionContent(db);
    // The scene's name doubles as the asset's name: a scene called Level_03 loads the layout
    // Level_03.
    auto layout = db.Load<MissionLayout>(kMissionLayoutKind, scene.name());
    if (!layout) {
        engine::LogError("Mission: " + layout.ErrorMessage());
        // The player sees the same message that goes to the log, and nothing of the battle is
        // built.
        BrokenMissionScreen(scene.name(), layout.ErrorMessage());
        return;
    }
    BuildMissionFromLayout(*layout.Value());
}

namespace {

// A running 64-bit hash: each byte is xored in and the result multiplied, with overflow wrapping
// round. Every step depends on the ones before, so the same values fed in another order give
// another result.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bits and not a rounded value, so a difference in the last bit changes the
    // digest, and 0 and -0 count as different.
    void Float(float f) { Bytes(&f, sizeof f); }
    // Everything is widened to 64 bits first, so an int, a bool turned into 0 or 1 and a count
    // each feed eight bytes.
    void Int(std::int64_t i) { Bytes(&i, sizeof i); }
    void Vec(const Vec3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
};

}  // namespace

// Two battles in the same state give the same digest only if their registries list the units in
// the same order. Whatever is absent, such as the player or the manager, adds nothing to the hash.
std::uint64_t BattleDigest() {
    Fnv f;
    for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
        const game::EnemyUnit* enemy = entry.Get();
        if (!enemy) continue;
        f.Vec(enemy->transform().position());
        // -1 marks a unit without a Health, which keeps it distinct from one whose health has
        // reached 0.
        f.Int(enemy->Health() ? enemy->Health()->CurrentHealth() : -1);
    }
    for (const game::AllyRegistry::Entry& entry : game::AllyRegistry::All()) {
        const game::AllyUnit* ally = entry.Get();
        if (!ally) continue;
        f.Vec(ally->transform().position());
        f.Int(ally->Health() ? ally->Health()->CurrentHealth() : -1);
    }
    if (const game::PlayerContext* player = game::PlayerContext::Instance()) {
        if (const game::AmmoInventory* ammo = player->AmmoInventory()) {
            if (const game::LevelAmmoConfig* config = ammo->Config())
                for (const game::WeaponConfigBase* weapon : config->EnumerateWeapons())
                    f.Int(ammo->GetAmmo(weapon));
        }
        // Takes the viewing direction and not the position, so a change of aim alone alters the
        // digest.
        if (const engine::render::Camera* camera = player->PlayerCamera())
            f.Vec(camera->transform().forward());
    }
    if (const game::LevelManager* manager = engine::FindFirst<game::LevelManager>(false)) {
        f.Int(manager->IsResultHandled() ? 1 : 0);
        f.Int(manager->EnemiesKilled());
    }
    return f.h;
}

void LogBattleDigest() {
    // Without a LevelManager there is no battle to describe, so nothing is logged.
    if (!engine::FindFirst<game::LevelManager>(true)) return;
    // Sixteen hex digits and the terminating zero. The format pads with zeros, so a digest of 0xab
    // prints as 00000000000000ab and all lines have equal width.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(BattleDigest()));
    engine::Log(std::string("korvanth: battle digest ") + hex);
}

}  // namespace scenes
