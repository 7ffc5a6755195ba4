#include "scenes/devtools/BattleOverlayScene.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EnemyKillerDisplay.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/UnitContourBounds.h"
#include "game/mission/LevelManager.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/LevelBuffs.h"
#include "game/progress/LevelsConfig.h"
#include "scenes/SceneAssets.h"
#include "scenes/battle/Terrain.h"
#include "scenes/battle/UnitVisuals.h"
#include "scenes/devtools/WeaponControlsScene.h"
#include "scenes/overlay/BattleOverlay.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;
namespace battle = scenes::battle;

// The development scene's own keys: wound one ally, or let the lead tank destroy them all.
class BattleOverlayDevKeys final : public engine::Component {
public:
    std::vector<engine::Ref<game::Health>> allies;
    engine::Ref<engine::GameObject> leadTank;

private:
    void Start() override {
        // Part of the pool already lost, so the bar shows its trailing part and one star at risk.
        Hurt(0, 60);
        Hurt(1, 45);
    }
    void Update() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) Hurt(_next++ % allies.size(), 20);
        if (engine::Input::GetKeyDown(engine::KeyCode::Return))
            for (std::size_t i = 0; i < allies.size(); ++i) Hurt(i, 100000);
    }
    void Hurt(std::size_t index, int damage) {
        if (index >= allies.size()) return;
        if (game::Health* health = allies[index].Get()) {
            game::DamageInfo hit;
            hit.damage = damage;
            hit.hitPoint = health->transform().position();
            hit.damageSource = leadTank.Get();
            health->TakeDamage(hit);
        }
    }
    std::size_t _next = 2;
};

// The mission's buffs: the outline boxes, stronger allies and more ammunition. Set once the player context
// has taken its own snapshot of the saved buffs and before the units wake and read them.
class DevMissionBuffs final : public engine::Component {
public:
    static constexpr int kExecutionPriority = -900;

private:
    void Awake() override {
        game::LevelBuffs::SetEnemyOutlineEnabled(true);
        game::LevelBuffs::SetAllyHealthMultiplier(game::LevelBuffs::DefaultBoostMultiplier);
        game::LevelBuffs::SetAmmoMultiplier(game::LevelBuffs::DefaultBoostMultiplier);
    }
};

engine::GameObject& Unit(const battle::TerrainLayout& layout, const char* name, float x, float z,
                         float heading) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    go.transform().SetPosition(Vec3(x, battle::TerrainHeight(layout, x, z), z));
    go.transform().SetRotation(engine::math::Euler(0.f, heading, 0.f));
    return go;
}

game::Health& Ally(engine::GameObject& go, int maxHealth) {
    auto& health = go.AddComponent<game::Health>();
    health.maxHealth = maxHealth;
    go.AddComponent<game::AllyUnit>();
    go.AddComponent<game::UnitContourBounds>();
    go.SetActive(true);
    return health;
}

void Enemy(engine::GameObject& go, game::EnemyType type, int maxHealth) {
    go.AddComponent<game::Health>().maxHealth = maxHealth;
    go.AddComponent<game::EnemyUnit>().enemyType = type;
    go.AddComponent<game::UnitContourBounds>();
    go.SetActive(true);
}

}  // namespace

void BuildBattleOverlayScene(engine::Scene& scene) {
    // The weapon controls and the player rig as the controls scene builds them, over a real battlefield
    // instead of its flat backdrop.
    BuildWeaponControls(scene);
    engine::Canvas* canvas = engine::FindFirst<engine::Canvas>();
    if (canvas)
        for (const char* flat : {"Sky", "Haze", "Fields", "Road", "TreeLine", "Caption"})
            if (engine::Transform* t = canvas->transform().Find(flat)) t->gameObject().SetActive(false);

    engine::GameObject::Create("DevMissionBuffs").AddComponent<DevMissionBuffs>();

    const battle::TerrainLayout layout = battle::ShowcaseTerrain();
    engine::GameObject& world = engine::GameObject::Create("Battlefield");
    battle::BuildBattlefieldAtmosphere(world);
    battle::BuildTerrain(world, layout);

    // The drone high over the allies' side, looking north across the crossroads.
    // Found in the scene: the context wakes, and becomes the instance, once the builder is done.
    if (auto* context = engine::FindFirst<game::PlayerContext>(true)) {
        engine::GameObject& rig = context->gameObject();
        rig.transform().SetPosition(Vec3(-30.f, 18.f, -58.f));
        if (engine::render::Camera* camera = context->PlayerCamera()) {
            camera->clearFlags = engine::render::CameraClearFlags::Skybox;
            camera->fieldOfView = 40.f;
            camera->farClipPlane = 900.f;
        }
        // The orbit starts from the rig's rotation.
        rig.transform().LookAt(Vec3(0.f, 1.f, 4.f));
        rig.AddComponent<game::CameraOrbit>();
    }

    auto keys = std::vector<engine::Ref<game::Health>>{};
    const Vec2 allies[] = {{-15.5f, -15.5f}, {-12.5f, -15.8f}, {-3.5f, -16.5f}, {-0.5f, -16.2f}};
    for (const Vec2& a : allies) {
        engine::GameObject& go = Unit(layout, "AlliedSoldier", a.x, a.y, 5.f);
        battle::BuildSoldierVisual(go, battle::Side::Ally);
        keys.emplace_back(&Ally(go, 100));
    }
    engine::GameObject& vehicle = Unit(layout, "AlliedVehicle", -9.f, -24.f, 15.f);
    battle::BuildArmouredVehicleVisual(vehicle);
    keys.emplace_back(&Ally(vehicle, 300));
    for (const float x : {-14.f, -2.f}) {
        engine::GameObject& bags = Unit(layout, "Sandbags", x, x < -5.f ? -14.f : -15.f, 0.f);
        battle::BuildSandbagsVisual(bags, 5.f);
        bags.SetActive(true);
    }

    // Enemies: infantry and the lead tank near the aim, a tank far up the road, one out on each flank.
    engine::GameObject& lead = Unit(layout, "EnemyTank", 4.f, 14.f, 190.f);
    battle::BuildTankVisual(lead);
    auto& display = lead.AddComponent<game::EnemyKillerDisplay>();
    display.displayTitle = "Важкий танк";
    display.displaySubtitle = "Головний у колоні з півночі";
    Enemy(lead, game::EnemyType::Vehicle, 400);
    const Vec2 infantry[] = {{-6.f, 2.f}, {-2.f, 0.f}, {3.f, 3.f}};
    for (const Vec2& e : infantry) {
        engine::GameObject& go = Unit(layout, "EnemySoldier", e.x, e.y, 195.f);
        battle::BuildSoldierVisual(go, battle::Side::Enemy);
        Enemy(go, game::EnemyType::Infantry, 60);
    }
    const struct {
        float x, z, heading;
    } tanks[] = {{22.f, 38.f, 205.f}, {-95.f, 10.f, 120.f}, {70.f, -70.f, 300.f}};
    for (const auto& t : tanks) {
        engine::GameObject& tank = Unit(layout, "EnemyTank", t.x, t.z, t.heading);
        battle::BuildTankVisual(tank);
        Enemy(tank, game::EnemyType::Vehicle, 400);
    }
    // The mission manager of mission 1: its star thresholds on the allies' bar, and the manual exit that
    // leaving through the pause menu logs.
    engine::GameObject& managerObject = engine::GameObject::Create("LevelManager");
    managerObject.SetActive(false);
    auto& manager = managerObject.AddComponent<game::LevelManager>();
    manager.levelIndex = 1;
    manager.levelsConfig = LoadDefinitionIfKnown<game::LevelsConfig>("mission_catalogs", "MissionCatalog");
    managerObject.SetActive(true);

    if (canvas) {
        BattleOverlayLinks links;
        links.buffCatalog = LoadDefinitionIfKnown<game::BuffCatalog>("buff_catalogs", "BuffCatalog");
        BuildBattleOverlay(canvas->transform(), links);
    }

    engine::GameObject& devKeys = engine::GameObject::Create("DevKeys");
    devKeys.SetActive(false);
    auto& k = devKeys.AddComponent<BattleOverlayDevKeys>();
    k.allies = std::move(keys);
    k.leadTank = &lead;
    devKeys.SetActive(true);
}

}  // namespace scenes
