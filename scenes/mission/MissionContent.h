#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/MathTypes.h"
#include "game/battle/EnemyType.h"
#include "scenes/battle/Terrain.h"

namespace engine {
class AssetDatabase;
class AssetReader;
}  // namespace engine

namespace game {
class LevelAmmoConfig;
class SoundEvent;
class WeaponConfigBase;
}  // namespace game

namespace scenes {

// The looks a unit template can take, each a model of scenes/battle.
enum class UnitVisual {
    AllySoldier,
    EnemySoldier,
    Tank,
    ArmouredVehicle,
    Barrel,
    Shed,
    Sandbags,
    AntiAirLauncher,
    BallisticLauncher,
    Helicopter,
    SupplyTruck,
    NuclearTruck,
    CivilianVan,
};
enum class UnitSide { Ally, Enemy, Prop };
// How an enemy's weapon aims: the soldier turns its body, the tank its turret; the air-defence truck turns
// its turret and fires salvos, the missile carrier raises its canister and never turns.
// Gun: the vehicle-mounted gun, fired along its mount at the target without turning the unit.
enum class EnemyWeaponKind { Rifle, Gun, TankCannon, AntiAirRockets, BallisticMissile };

// One kind of unit or prop of the battlefield, as missions name them ("template": "EnemyTank"):
// "unit_templates/<Name>.json".
class UnitTemplateDef final : public engine::Asset {
public:
    struct Weapon {
        EnemyWeaponKind kind = EnemyWeaponKind::Rifle;
        std::shared_ptr<const game::WeaponConfigBase> definition;  // from "enemy_weapons"
        float fireInterval = 1.f;
        float turnSpeed = 90.f;  // degrees per second
        std::shared_ptr<const game::SoundEvent> fireSound;
        // The launchers: `fireInterval` is the pause between salvos, `fireSound` each rocket's or missile's.
        int salvoCount = 1;
        float salvoDelay = 0.1f;                                  // seconds between shots of a salvo
        float raiseAngle = -18.f;                                 // holders' or erector's tilt, degrees
        float arcUpwardHeight = 8.f;                              // lift-off along the launch direction
        bool arc = true;                                          // salvo rockets: bent arcs, else straight
        std::shared_ptr<const game::SoundEvent> salvoStartSound;  // salvo start or deployment
    };
    struct Breakable {
        int health = 50;
        float blastRadius = 0.f;  // 0: breaks without a blast
        int blastDamage = 0;
        std::shared_ptr<const game::SoundEvent> sound;
    };

    UnitSide side = UnitSide::Enemy;
    UnitVisual visual = UnitVisual::EnemySoldier;
    int health = 100;
    game::EnemyType enemyType = game::EnemyType::Infantry;
    float moveSpeed = 3.f;
    bool hasWeapon = false;
    Weapon weapon;
    bool breakable = false;  // props: a Destructible instead of a Health
    Breakable breaks;
    std::shared_ptr<const game::SoundEvent> deathSound;
    float propLength = 4.f;  // sandbag walls
    float altitude = 0.f;    // flying units: metres above the ground along their path
    std::shared_ptr<const game::SoundEvent> loopSound;  // while it lives: an engine, a rotor
    // An enemy's name and line in the defeat close-up when it kills the last ally, in the interface's
    // language (without them the close-up could only show the object's name).
    std::string displayTitle;
    std::string displaySubtitle;
    // The nuclear truck's blast, when killed or on its "detonate" signal.
    struct Detonation {
        int maxDamage = 500;
        float damageRadius = 25.f;
        std::shared_ptr<const game::SoundEvent> sound;
    };
    bool detonates = false;
    Detonation detonation;

    bool IsVehicle() const;
    static std::shared_ptr<UnitTemplateDef> Parse(const engine::AssetReader& r);
};

// One mission's battlefield: "mission_layouts/Level_NN.json", named as the scene is.
class MissionLayout final : public engine::Asset {
public:
    struct Placement {
        std::shared_ptr<const UnitTemplateDef> unit;
        std::string templateName;
        engine::Vec2 at{0.f};
        float heading = 0.f;  // degrees about Y; 0 faces +Z
        float length = 0.f;   // sandbags: 0 keeps the template's
    };
    struct Signal {
        double time = 0.0;
        std::string signal;
    };
    struct Path {
        std::string name;
        std::vector<engine::Vec2> points;
    };
    struct Enemy {
        Placement placement;
        int pathIndex = -1;  // into paths; -1: stands at its placement
        // Counted from the start but out of play (no damage, not shown) until its "activate" signal: the
        // later waves.
        bool startsInactive = false;
        std::vector<Signal> timeline;
    };

    battle::TerrainLayout terrain;
    std::shared_ptr<const game::LevelAmmoConfig> ammoConfig;
    engine::Vec3 cameraPosition{0.f, 30.f, -60.f};
    engine::Vec3 lookAt{0.f};
    float fieldOfView = 40.f;
    std::vector<float> zoomFieldsOfView;  // the zoom button's steps after the first, narrower each
    std::vector<Placement> props;
    std::vector<Placement> allies;
    std::vector<Path> paths;
    std::vector<Enemy> enemies;

    static std::shared_ptr<MissionLayout> Parse(const engine::AssetReader& r);
};

inline constexpr const char* kUnitTemplateKind = "unit_templates";
inline constexpr const char* kMissionLayoutKind = "mission_layouts";

// Registers the two kinds (and the palette's) with `database` when it does not have them yet.
void RegisterMissionContent(engine::AssetDatabase& database);

}  // namespace scenes
