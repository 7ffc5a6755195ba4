/*
 * Builds the looks of the two launcher vehicles and connects the matching shooter component to
 * them. AddLauncherWeapon walks down named nodes of the finished model, turret to holders to
 * launch points or carrier to barrel to slide, then copies salvo, timing, arc and sound values
 * from the unit template. The look must exist first, and its node names must agree with the
 * strings used here.
 */
#include "scenes/mission/LauncherWiring.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/battle/LauncherShooters.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "scenes/battle/LauncherVisuals.h"

namespace scenes {

namespace {

// Passes a null parent on as null, so a chain of lookups ends in null at the first missing node
// and needs no check at each step.
engine::Transform* Under(engine::Transform* parent, const char* name) {
    return parent ? parent->Find(name) : nullptr;
}

}  // namespace

// Every visual other than AntiAirLauncher gets the ballistic carrier, so call it for the two
// launcher visuals alone.
void BuildLauncherVisual(engine::GameObject& look, UnitVisual visual) {
    if (visual == UnitVisual::AntiAirLauncher) {
        battle::BuildAntiAirLauncherVisual(look);
    } else {
        battle::BuildBallisticLauncherVisual(look);
    }
}

// Every kind other than AntiAirRockets is treated as the ballistic missile, so rifles and cannons
// must not come here. When the definition is not a RocketWeaponConfig the cast gives null, and the
// bend settings keep the shooter's own defaults.
void AddLauncherWeapon(engine::GameObject& unit, engine::Transform& model, const UnitTemplateDef::Weapon& w) {
    // The arc's bends come from the rocket's definition, as the player's rockets take theirs.
    const auto* rocket = dynamic_cast<const game::RocketWeaponConfig*>(w.definition.get());
    if (w.kind == EnemyWeaponKind::AntiAirRockets) {
        auto& aa = unit.AddComponent<game::AARocketEnemyShooter>();
        engine::Transform* turret = model.Find("Turret");
        aa.turret = turret;
        aa.turretRotationSpeed = w.turnSpeed;
        aa.leftRocketHolder = Under(turret, "LeftHolder");
        aa.rightRocketHolder = Under(turret, "RightHolder");
        // Both launch points have the same name, so each is looked up under its own holder and not
        // from the turret.
        aa.leftLaunchPoint = Under(aa.leftRocketHolder.Get(), "LaunchPoint");
        aa.rightLaunchPoint = Under(aa.rightRocketHolder.Get(), "LaunchPoint");
        aa.rocketHolderRaiseAngle = w.raiseAngle;
        // With the template defaults of 12 rockets 0.08 s apart, a salvo has 11 gaps and takes
        // about 0.88 s; salvoInterval is the separate pause between salvos.
        aa.rocketCount = w.salvoCount;
        aa.delayBetweenRockets = w.salvoDelay;
        aa.salvoInterval = w.fireInterval;
        aa.useArcTrajectory = w.arc;
        aa.arcInitialUpwardHeight = w.arcUpwardHeight;
        if (rocket) {
            aa.arcBendCount = rocket->arcBendCount;
            aa.arcBendAngle = rocket->arcBendAngle;
            aa.arcRandomness = rocket->arcRandomness;
        }
        aa.rocketWeaponConfig = w.definition;
        aa.salvoStartSound = w.salvoStartSound;
        aa.rocketLaunchSound = w.fireSound;
        return;
    }
    // The parts are nested, carrier, barrel, slide, launch point, so each one is carried along by
    // the movement of those above it. This vehicle does not turn, and turnSpeed is used as the
    // barrel's raising speed instead.
    auto& launcher = unit.AddComponent<game::BallisticMissileEnemyShooter>();
    engine::Transform* carrier = model.Find("Carrier");
    launcher.slidingPartWithBarrel = carrier;
    launcher.slideWithBarrelOutLocalZ = 0.6f;  // the erector's hinge moves back over the jacks
    launcher.barrel = Under(carrier, "Barrel");
    launcher.barrelRaiseAngle = w.raiseAngle;
    launcher.barrelElevationSpeed = w.turnSpeed;
    launcher.slidingPart = Under(launcher.barrel.Get(), "Slide");
    launcher.slideOutLocalZ = 0.8f;
    launcher.launchPoint = Under(launcher.slidingPart.Get(), "LaunchPoint");
    // A booster node can hold several particle systems; those of both nodes are gathered in one
    // list. A missing node is passed over.
    for (const char* name : {"Booster", "RearBooster"}) {
        engine::Transform* node = Under(launcher.slidingPart.Get(), name);
        if (!node) continue;
        for (engine::ParticleSystem* system :
             node->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
            launcher.launchBoostParticles.emplace_back(system);
    }
    launcher.missileCount = w.salvoCount;
    launcher.delayBetweenMissiles = w.salvoDelay;
    launcher.salvoInterval = w.fireInterval;
    launcher.arcInitialUpwardHeight = w.arcUpwardHeight;
    // The segment duration is copied for the missile only. The arc flag is not read in this
    // branch, as it chooses between bent and straight flight for the salvo rockets.
    if (rocket) {
        launcher.arcBendCount = rocket->arcBendCount;
        launcher.arcBendAngle = rocket->arcBendAngle;
        launcher.arcRandomness = rocket->arcRandomness;
        launcher.arcSegmentDuration = rocket->arcSegmentDuration;
    }
    launcher.rocketWeaponConfig = w.definition;
    launcher.deployStartSound = w.salvoStartSound;
    launcher.missileLaunchSound = w.fireSound;
}

}  // namespace scenes
