#include "scenes/mission/MissionPrefill.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudioManager.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/battle/SplashDamageHelper.h"
#include "game/battle/VehicleImpactHandler.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionContent.h"

namespace scenes {
namespace {

// The effects a unit's end spawns, once each (EnemyDeaths and the wrecks of allies and props).
void AddEnemyDeath(game::BattlePrefill& plan, const UnitTemplateDef& def) {
    switch (def.visual) {
        case UnitVisual::EnemySoldier:
        case UnitVisual::AllySoldier:
            return;  // a ragdoll, no effect
        case UnitVisual::Tank:
            plan.AddEffect(BattleEffectTemplate(BattleEffect::Fire), 1);
            plan.AddEffect(BattleEffectTemplate(BattleEffect::LargeBlast), 1);
            return;
        case UnitVisual::Helicopter:
            plan.AddEffect(BattleEffectTemplate(BattleEffect::Fire), 2);
            plan.AddEffect(BattleEffectTemplate(BattleEffect::LargeBlast), 1);
            return;
        case UnitVisual::NuclearTruck:
            plan.AddEffect(BattleEffectTemplate(BattleEffect::NuclearBlast), 1);
            return;
        default:
            plan.AddEffect(BattleEffectTemplate(BattleEffect::WreckBlast), 1);
            return;
    }
}

void AddShooter(game::BattlePrefill& plan, const UnitTemplateDef& def) {
    if (!def.hasWeapon) return;
    const UnitTemplateDef::Weapon& w = def.weapon;
    plan.AddWeapon(w.definition.get(), w.fireInterval, std::max(1, w.salvoCount));
}

// The interface's numbers (the allies' health share, the rounds left) count through digits the load never
// drew; each one first seen mid-battle would rasterise its glyph there. Baked now at the size the canvas
// will draw them.
void BakeCounterDigits() {
    constexpr int kLargestBakedPixelSize = 160;  // the text's own limit; larger sizes are not baked
    for (engine::Text* t : engine::FindAll<engine::Text>(true)) {
        if (t->text.find_first_of("0123456789") == std::string::npos) continue;
        const engine::Canvas* canvas = t->gameObject().GetComponentInParent<engine::Canvas>(true);
        if (!canvas) continue;
        std::shared_ptr<engine::Font> font = t->font;
        if (!font && t->fontStyle == engine::FontStyle::Bold) font = engine::Font::DefaultBold();
        if (!font) font = engine::Font::Default();
        const long px = std::lround(t->fontSize * canvas->ScaleFactor());
        if (!font || px < 1 || px > kLargestBakedPixelSize) continue;
        for (const char32_t c : std::u32string_view(U"0123456789%+-x")) font->Bake(c, static_cast<int>(px));
    }
}

}  // namespace

game::BattlePrefill PlanMissionPrefill(const MissionLayout& layout) {
    game::BattlePrefill plan;
    if (layout.ammoConfig)
        for (const game::WeaponConfigBase* weapon : layout.ammoConfig->EnumerateWeapons())
            plan.AddWeapon(weapon, weapon->FireInterval());
    for (const MissionLayout::Enemy& e : layout.enemies) {
        if (!e.placement.unit) continue;
        AddShooter(plan, *e.placement.unit);
        AddEnemyDeath(plan, *e.placement.unit);
    }
    for (const MissionLayout::Placement& a : layout.allies)
        if (a.unit && a.unit->IsVehicle()) plan.AddEffect(BattleEffectTemplate(BattleEffect::LargeBlast), 1);
    for (const MissionLayout::Placement& p : layout.props)
        if (p.unit && p.unit->breakable) plan.AddEffect(BattleEffectTemplate(BattleEffect::LargeBlast), 1);
    return plan;
}

void PrefillMissionPools(const MissionLayout& layout) {
    const auto start = std::chrono::steady_clock::now();
    game::BattlePrefill plan = PlanMissionPrefill(layout);
    plan.Apply();
    game::impact::VehicleImpactHandler::PrepareRoutineFrames(
        engine::FindAll<game::impact::VehicleImpactHandler>(true));
    for (game::AimCanvasLogicUI* aim : engine::FindAll<game::AimCanvasLogicUI>(true))
        aim->PrepareRoutineFrames();
    // The battlefield's own systems (launch boosts, wreck fires, exhausts) played and drawn first mid-battle.
    for (engine::ParticleSystem* particles : engine::FindAll<engine::ParticleSystem>(true))
        particles->PrepareBuffers();
    game::GameAudioManager::Instance().PrewarmVoices();
    BakeCounterDigits();
    // Every shot, effect and unit may run a routine at once (a pulse, a fade, a tilt), a few of them two.
    engine::Routines::Reserve(2 * (static_cast<std::size_t>(plan.PeakObjects()) + layout.enemies.size() +
                                   layout.allies.size() + layout.props.size()));
    // A splash may catch every collider of the field; a breaking barrel's blast may set off the next.
    std::size_t chained = 1;
    for (const MissionLayout::Placement& p : layout.props)
        if (p.unit && p.unit->breakable && p.unit->breaks.blastRadius > 0.f) ++chained;
    game::SplashDamageHelper::Reserve(engine::FindAll<engine::Collider>(true).size(),
                                      std::min<std::size_t>(chained, 8));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[96];
    std::snprintf(line, sizeof line, "Battle pools filled in %.1f ms", ms);
    engine::Log(line);
}

}  // namespace scenes
