/*
 * Puts on a staged death scene by reusing the ordinary mission builder: a stored layout is loaded
 * and copied, its enemies are swapped for three chosen ones and its camera is moved in. A director
 * component then waits on game time and deals one blow to the enemies near a given point. It finds
 * them through the enemy registry, not through pointers from the builder, so position alone
 * decides who is hit. The layout's enemy positions, its look-at point and the director's `near`
 * therefore have to be changed together.
 */
#include "scenes/devtools/DeathShowcaseScene.h"

#include <memory>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "scenes/mission/MissionContent.h"
#include "scenes/mission/MissionScene.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr const char* kFieldScene = "Level_04";

// Kills the near enemies once, at `killAt` seconds of game time, as a heavy hit from the drone's side.
class DeathShowcaseDirector final : public engine::Component {
public:
    float killAt = 1.f;
    Vec3 near{0.f};  // the enemies within 30 m of it die

private:
    void Update() override {
        if (_done) return;
        _elapsed += engine::Time::DeltaTime();
        if (_elapsed < killAt) return;
        // Set before the loop, so there is a single pass even if nobody is in range; an enemy
        // registered later is not hit.
        _done = true;
        for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
            game::EnemyUnit* unit = entry.Get();
            // On level ground the soldier at (-2, 30) is about 7 m from (4, 34) and the tank at
            // (9, 38) about 6 m, while the one at (60, 150) is about 129 m off and is passed over.
            if (!unit || glm::length(unit->transform().position() - near) > 30.f) continue;
            auto* health = unit->GetComponent<game::Health>();
            if (!health) continue;
            game::DamageInfo hit;
            // One point more than is left, so the blow is large enough whatever health the
            // template gives.
            hit.damage = health->CurrentHealth() + 1;
            // Struck a metre up on the side facing the camera, and pushed mostly along +Z, so the
            // bodies are thrown away from the viewer.
            hit.hitPoint = unit->transform().position() + Vec3(-0.4f, 1.f, -0.6f);
            hit.impactDirection = Vec3(0.3f, 0.f, 1.f);
            hit.isExplosion = true;
            health->TakeDamage(hit);
            engine::Log("DeathShowcase: killed " + unit->gameObject().name);
        }
    }
    float _elapsed = 0.f;
    bool _done = false;
};

MissionLayout::Enemy Standing(std::shared_ptr<const UnitTemplateDef> unit, const char* name, Vec2 at,
                              float heading) {
    MissionLayout::Enemy e;
    e.placement.unit = std::move(unit);
    e.placement.templateName = name;
    e.placement.at = at;
    e.placement.heading = heading;
    return e;
}

}  // namespace

void BuildDeathShowcase(engine::Scene&) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    RegisterMissionContent(db);
    auto field = db.Load<MissionLayout>(kMissionLayoutKind, kFieldScene);
    auto soldier = db.Load<UnitTemplateDef>(kUnitTemplateKind, "EnemySoldier");
    auto tank = db.Load<UnitTemplateDef>(kUnitTemplateKind, "EnemyTank");
    // All three assets are needed. Only the first failure in this order is logged, and the scene
    // is then left without a mission.
    if (!field || !soldier || !tank) {
        engine::LogError("DeathShowcase: " + (!field     ? field.ErrorMessage()
                                              : !soldier ? soldier.ErrorMessage()
                                                         : tank.ErrorMessage()));
        return;
    }
    // A copy, so the changes below do not reach the layout object that the database handed out.
    MissionLayout layout = *field.Value();
    layout.enemies.clear();
    layout.enemies.push_back(Standing(soldier.Value(), "EnemySoldier", Vec2(-2.f, 30.f), 200.f));
    layout.enemies.push_back(Standing(tank.Value(), "EnemyTank", Vec2(9.f, 38.f), 215.f));
    layout.enemies.push_back(Standing(soldier.Value(), "EnemySoldier", Vec2(60.f, 150.f), 180.f));
    // The drone low and near, looking at the two.
    layout.cameraPosition = Vec3(-14.f, 13.f, 12.f);
    // Shares x and z with the director's `near`, which keeps the dying units in the middle of the
    // view.
    layout.lookAt = Vec3(4.f, 1.f, 34.f);
    layout.fieldOfView = 40.f;
    BuildMissionFromLayout(layout);
    // The far soldier lives on: the mission does not end (nor slow down for its last kill) while they play.
    engine::GameObject::Create("DeathShowcase").AddComponent<DeathShowcaseDirector>().near =
        Vec3(4.f, 0.f, 34.f);
}

}  // namespace scenes
