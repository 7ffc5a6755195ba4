/*
 * Equips an enemy unit with the components that play its death, spin its rotors and sound its
 * engine. AddEnemyDeath picks a death sequence by the template's visual and gives it materials,
 * effects and the model's moving parts; AddEnemyMotion adds the spin and the loop. The two do not
 * call each other but look up the same part names in the model, "Rotor" and "TailRotor". The loop
 * listens to the unit's Health itself, so it falls silent whichever death sequence was chosen.
 */
#include "scenes/mission/EnemyDeaths.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PathMovers.h"
#include "scenes/battle/BattlePalette.h"
#include "scenes/battle/DeathVisuals.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionContent.h"

namespace scenes {

namespace {

using engine::Vec3;
namespace battle = scenes::battle;

// An engine or rotor heard where the unit is while it lives and is in play: a later wave's helicopter that
// waits out of play is not heard until it comes in.
class UnitLoopSound final : public engine::Component {
public:
    std::shared_ptr<const game::SoundEvent> sound;

private:
    // Both companions are optional. Without an EnemyUnit the loop begins at once; with one that is
    // not in play yet, Start leaves early and OnActiveChanged begins the loop later. The
    // subscriptions are made before that early return, so the later signal is not missed.
    void Start() override {
        if (game::Health* health = GetComponent<game::Health>()) {
            health->OnDeath.Add({this, &UnitLoopSound::OnDeath});
            _health = health;
        }
        if (game::EnemyUnit* enemy = GetComponent<game::EnemyUnit>()) {
            enemy->OnGameplayActiveChanged.Add({this, &UnitLoopSound::OnActiveChanged});
            _enemy = enemy;
            if (!enemy->IsGameplayActive()) return;
        }
        Begin();
    }
    void Begin() {
        // A handle of 0 means no loop is running. Without this check a second "active" signal
        // would overwrite the handle, and the first loop could no longer be stopped.
        if (_handle != 0 || _dead) return;
        _handle = game::GameAudio::PlayUnitLoop(sound.get(), &gameObject());
    }
    void OnActiveChanged(bool active) {
        if (active)
            Begin();
        else
            Stop();
    }
    void OnDeath(const Vec3&, engine::GameObject*) {
        // Kept for good, so a unit that is made active again after its death stays silent.
        _dead = true;
        Stop();
    }
    void OnDisable() override { Stop(); }
    void OnDestroy() override {
        Stop();
        // The Refs are asked again because Health or EnemyUnit may be gone before this component.
        // Remove needs the same object and method pair that Add was given.
        if (game::Health* health = _health.Get()) health->OnDeath.Remove({this, &UnitLoopSound::OnDeath});
        if (game::EnemyUnit* enemy = _enemy.Get())
            enemy->OnGameplayActiveChanged.Remove({this, &UnitLoopSound::OnActiveChanged});
    }
    void Stop() {
        if (_handle != 0) game::GameAudio::StopLoop(_handle);
        // Clearing the handle lets death, disabling and destruction each call Stop: the first ends
        // the loop, the later ones do nothing.
        _handle = 0;
    }

    int _handle = 0;
    bool _dead = false;
    engine::Ref<game::Health> _health;
    engine::Ref<game::EnemyUnit> _enemy;
};

game::MaterialRef Scorched() { return battle::PaintMaterial(battle::Paint::Scorched); }

// A part the death throws loose gets its body now, riding the unit kinematic: of its own weight, the
// throw's impulse sends it a few metres up (the default of 1 kg flew a turret 16 m), and nothing is added
// mid-battle. Its landing box comes on with the throw.
void ThrownPart(engine::Transform* part, float mass) {
    // A model without the named part gives null here, so callers can pass the result of Find
    // straight in.
    if (!part) return;
    auto& body = part->gameObject().AddComponent<engine::Rigidbody>();
    body.mass = mass;
    body.angularDrag = 1.f;
    body.SetKinematic(true);
}

}  // namespace

// Every enemy gets the DeathHandler and its sound. The named visuals add a sequence of their own
// and leave the handler's effect and material alone; only the default branch fills those in.
void AddEnemyDeath(engine::GameObject& unit, engine::Transform& model, const UnitTemplateDef& def) {
    auto& handler = unit.AddComponent<game::DeathHandler>();
    handler.deathSound = def.deathSound;
    switch (def.visual) {
        case UnitVisual::EnemySoldier: {
            auto& limp = unit.AddComponent<game::SoldierRagdollDeathSequence>();
            limp.aliveModel = &model.gameObject();
            // The ragdoll is built now, next to the living model, so the sequence has both at hand
            // when the soldier dies.
            limp.ragdoll = &battle::BuildSoldierRagdoll(unit, battle::Side::Enemy);
            break;
        }
        case UnitVisual::Tank: {
            auto& tank = unit.AddComponent<game::TankDeathSequence>();
            tank.blackMaterial = Scorched();
            tank.fireParticlesTemplate = BattleEffectTemplate(BattleEffect::Fire);
            tank.fireSpawnPositions = {Vec3(0.f, 1.5f, -2.4f)};
            tank.explosionParticlesTemplate = BattleEffectTemplate(BattleEffect::LargeBlast);
            tank.explosionSpawnPosition = Vec3(0.f, 1.6f, 0.f);
            tank.turret = model.Find("Turret");
            // The hull gets its own body, apart from the turret's, so that the two can move
            // separately once the turret is thrown.
            unit.AddComponent<engine::Rigidbody>().mass = 4.f;
            ThrownPart(tank.turret.Get(), 4.f);
            break;
        }
        case UnitVisual::Helicopter: {
            auto& heli = unit.AddComponent<game::HelicopterDeathSequence>();
            heli.blackMaterial = Scorched();
            heli.fireParticlesTemplate = BattleEffectTemplate(BattleEffect::Fire);
            heli.fireSpawnPositions = {Vec3(0.f, 2.2f, -0.4f), Vec3(0.f, 1.7f, -3.5f)};
            heli.explosionParticlesTemplate = BattleEffectTemplate(BattleEffect::LargeBlast);
            heli.explosionSpawnPosition = Vec3(0.f, 1.4f, 0.f);
            heli.fallWhileBurning = true;
            unit.AddComponent<engine::Rigidbody>().mass = 3.f;
            // Only rotors the model really has go into the list, so it holds no null entries. The
            // same parts then get bodies, the tail rotor's lighter than the main one's.
            for (const char* name : {"Rotor", "TailRotor"})
                if (engine::Transform* rotor = model.Find(name)) heli.propellers.emplace_back(rotor);
            ThrownPart(model.Find("Rotor"), 3.f);
            ThrownPart(model.Find("TailRotor"), 2.f);
            break;
        }
        case UnitVisual::NuclearTruck: {
            auto& nuke = unit.AddComponent<game::NuclearTruckDeathSequence>();
            nuke.blackMaterial = Scorched();
            // Damage, radius and sound come from the template's "detonation" block, which the
            // parser accepts for this visual alone.
            nuke.detonationSound = def.detonation.sound;
            nuke.nuclearExplosionTemplate = BattleEffectTemplate(BattleEffect::NuclearBlast);
            nuke.explosionLocalOffset = Vec3(0.f, 1.5f, 0.f);
            nuke.maxDamage = def.detonation.maxDamage;
            nuke.damageRadius = def.detonation.damageRadius;
            break;
        }
        // Trucks, launchers, armoured vehicles and vans end up here, as does any visual added
        // later without a case of its own.
        default: {
            // The standard death: a blast that rocks the wreck, scorched, then gone.
            handler.deathEffectTemplate = BattleEffectTemplate(BattleEffect::WreckBlast);
            handler.destroyedMaterial = Scorched();
            auto& body = unit.AddComponent<engine::Rigidbody>();
            body.mass = 6.f;
            body.angularDrag = 2.f;
            break;
        }
    }
}

void AddEnemyMotion(engine::GameObject& unit, engine::Transform& model, const UnitTemplateDef& def) {
    if (def.visual == UnitVisual::Helicopter) {
        auto& spin = unit.AddComponent<game::HelicopterVisual>();
        spin.rotationAxis = Vec3(0.f, 1.f, 0.f);
        if (engine::Transform* rotor = model.Find("Rotor")) spin.propellers.emplace_back(rotor);
        spin.OnTimelineSignal(spin.signalPropellerStart);  // already flying when the mission opens
        // The tail rotor needs a second HelicopterVisual because each one has a single axis and
        // speed: the main rotor turns about y, the tail about x. It sits on the tail's own object.
        if (engine::Transform* tail = model.Find("TailRotor")) {
            auto& tailSpin = tail->gameObject().AddComponent<game::HelicopterVisual>();
            tailSpin.rotationAxis = Vec3(1.f, 0.f, 0.f);
            tailSpin.propellerRotationSpeed = 1400.f;
            tailSpin.propellers.emplace_back(tail);
            tailSpin.OnTimelineSignal(tailSpin.signalPropellerStart);
        }
    }
    // Applies to any visual, not just helicopters. The sound is set right after the component is
    // added, since Start may begin the loop with it.
    if (def.loopSound) unit.AddComponent<UnitLoopSound>().sound = def.loopSound;
}

}  // namespace scenes
