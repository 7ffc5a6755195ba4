/*
 * Supplies the battle's projectiles and hit effects as templates that are built on demand.
 * RegisterBattleTemplates ties each projectile name to a builder, so it has to run before anything
 * looks those names up. A builder names the root, adds a Projectile with its hit effects and then
 * attaches the visual. The effects come from one shared set, created on first use, so every
 * projectile of a kind refers to the same effect objects.
 */
#include "scenes/mission/BattleTemplates.h"

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/GuidedRocketLaserBeam.h"
#include "game/battle/Projectile.h"
#include "game/battle/ProjectileFlightSound.h"
#include "game/battle/TemplateLibrary.h"
#include "scenes/battle/DeathVisuals.h"
#include "scenes/battle/EffectVisuals.h"
#include "scenes/battle/LauncherVisuals.h"
#include "scenes/battle/UnitVisuals.h"

namespace scenes {

namespace {

namespace battle = scenes::battle;

// Wraps a builder without running it: the function is moved into an ObjectTemplate, and the same
// name goes to both the effect and that template.
game::EffectTemplateRef MakeEffect(const char* name, engine::ObjectTemplate::Builder build) {
    auto effect = std::make_shared<game::EffectTemplate>();
    effect->name = name;
    effect->build = engine::ObjectTemplate(name, std::move(build));
    return effect;
}

struct Effects {
    game::EffectTemplateRef groundHit = MakeEffect("GroundHitEffect", [](engine::GameObject& root) {
        battle::BuildHitVisual(root, battle::HitSurface::Ground, true);
    });
    game::EffectTemplateRef metalHit = MakeEffect("MetalHitEffect", [](engine::GameObject& root) {
        battle::BuildHitVisual(root, battle::HitSurface::Metal, true);
    });
    game::EffectTemplateRef blast = MakeEffect(
        "BlastEffect", [](engine::GameObject& root) { battle::BuildBlastVisual(root, 1.f, true); });
    game::EffectTemplateRef largeBlast = MakeEffect(
        "LargeBlastEffect", [](engine::GameObject& root) { battle::BuildBlastVisual(root, 2.f, true); });
    game::EffectTemplateRef fire =
        MakeEffect("FireEffect", [](engine::GameObject& root) { battle::BuildFireVisual(root, 1.f); });
    // Blast and fire are built on one root, so a single effect carries both.
    game::EffectTemplateRef wreckBlast = MakeEffect("WreckBlastEffect", [](engine::GameObject& root) {
        battle::BuildBlastVisual(root, 2.f, true);
        battle::BuildFireVisual(root, 0.8f);
    });
    game::EffectTemplateRef nuclearBlast = MakeEffect(
        "NuclearBlastEffect", [](engine::GameObject& root) { battle::BuildNuclearBlastVisual(root); });
};

// The set is made on the first call, and C++ runs that initialiser once even if several threads
// arrive together. Callers get a reference that stays valid.
const Effects& SharedEffects() {
    // The pool keys on these objects' identity; they live as long as the process.
    static const Effects* effects = new Effects();
    return *effects;
}

// `onGround` is the general hit effect, and `onMetal` is added for hits on the metal layer.
// Passing the same effect twice, as the rockets do, makes the surface irrelevant.
game::Projectile& AddProjectile(engine::GameObject& root, const game::EffectTemplateRef& onGround,
                                const game::EffectTemplateRef& onMetal) {
    auto& projectile = root.AddComponent<game::Projectile>();
    projectile.hitEffectTemplate = onGround;
    // The first field is a bit mask, not a layer number: layer 3, for example, would be 1 << 3 =
    // 8.
    projectile.layerHitEffects.push_back({1u << kMetalLayer, onMetal});
    return projectile;
}

}  // namespace

// Hands out another pointer to the shared effect rather than a new one, which keeps its identity.
// A value outside the listed cases gives null.
game::EffectTemplateRef BattleEffectTemplate(BattleEffect effect) {
    const Effects& e = SharedEffects();
    switch (effect) {
        case BattleEffect::GroundHit:
            return e.groundHit;
        case BattleEffect::MetalHit:
            return e.metalHit;
        case BattleEffect::Blast:
            return e.blast;
        case BattleEffect::LargeBlast:
            return e.largeBlast;
        case BattleEffect::Fire:
            return e.fire;
        case BattleEffect::WreckBlast:
            return e.wreckBlast;
        case BattleEffect::NuclearBlast:
            return e.nuclearBlast;
    }
    return nullptr;
}

void BuildBulletProjectile(engine::GameObject& root) {
    root.name = "BulletProjectile";
    const Effects& e = SharedEffects();
    AddProjectile(root, e.groundHit, e.metalHit);
    battle::BuildTracerVisual(root);
}

void BuildRocketProjectile(engine::GameObject& root) {
    root.name = "RocketProjectile";
    const Effects& e = SharedEffects();
    AddProjectile(root, e.blast, e.blast);
    battle::BuildRocketVisual(root);
}

void BuildGuidedRocketProjectile(engine::GameObject& root) {
    root.name = "GuidedRocketProjectile";
    const Effects& e = SharedEffects();
    AddProjectile(root, e.blast, e.blast);
    battle::BuildGuidedRocketVisual(root);
    // The guidance laser, drawn in world space from the drone to the aim point while the rocket flies.
    static const std::shared_ptr<engine::render::Material>* laserMaterial =
        new std::shared_ptr<engine::render::Material>([] {
            auto m = engine::render::Material::Create("Korvanth/Unlit");
            // Colour is set just when a material was created. The result, even an empty one, is
            // kept for the whole run, since the initialiser runs once.
            if (m) m->SetColor({1.f, 0.25f, 0.15f, 1.f});
            return m;
        }());
    engine::GameObject& laser = engine::GameObject::Create("Laser", &root.transform());
    auto& line = laser.AddComponent<engine::render::LineRenderer>();
    line.startWidth = line.endWidth = 0.05f;
    line.startColor = {1.f, 0.2f, 0.12f, 0.9f};
    line.endColor = {1.f, 0.2f, 0.12f, 0.6f};
    // All guided rockets share this material, so changing it would recolour every laser; the
    // per-line colours above are set on each line.
    line.sharedMaterials = {*laserMaterial};
    line.SetPositionCount(2);
    // The two points have no positions yet, so the line stays off until the beam component takes
    // over.
    line.SetEnabled(false);
    root.AddComponent<game::GuidedRocketLaserBeam>().laserLine = &line;
}

// The launchers' shots: a salvo rocket, and the ballistic missile with its larger blast.
void BuildEnemyRocketProjectile(engine::GameObject& root) {
    root.name = "EnemyRocketProjectile";
    const Effects& e = SharedEffects();
    AddProjectile(root, e.blast, e.blast);
    battle::BuildEnemyRocketVisual(root);
}

void BuildBallisticMissileProjectile(engine::GameObject& root) {
    root.name = "BallisticMissileProjectile";
    const Effects& e = SharedEffects();
    // The same large blast for ground and metal.
    AddProjectile(root, e.largeBlast, e.largeBlast);
    battle::BuildBallisticMissileVisual(root);
    // The motor's roar while it flies: heard across the field, the one shot the allies cannot miss.
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    // The sound is optional: if the kind is absent or the load fails, the missile is still
    // complete and simply gets no flight sound component.
    if (db.HasKind("sounds")) {
        auto roar = db.Load<game::SoundEvent>("sounds", "BallisticMissileFlight");
        if (roar.Ok()) root.AddComponent<game::ProjectileFlightSound>().flightSound = roar.Value();
    }
}

// Each name equals the one its builder gives the root object. Keep both in step when renaming a
// projectile.
void RegisterBattleTemplates() {
    game::TemplateLibrary::Register("BulletProjectile", &BuildBulletProjectile);
    game::TemplateLibrary::Register("RocketProjectile", &BuildRocketProjectile);
    game::TemplateLibrary::Register("GuidedRocketProjectile", &BuildGuidedRocketProjectile);
    game::TemplateLibrary::Register("EnemyRocketProjectile", &BuildEnemyRocketProjectile);
    game::TemplateLibrary::Register("BallisticMissileProjectile", &BuildBallisticMissileProjectile);
}

}  // namespace scenes
