/*
 * Turns unit templates and mission layouts from asset data into checked structures, so that the
 * battle can be built from them without testing the values again. RegisterMissionContent gives the
 * two Parse functions to the asset database; a layout then reaches its templates by reference.
 * Every broken rule goes to Fail with the key at fault, and the code after such a call relies on
 * Fail not returning. Order matters inside a layout: the terrain's size bounds all later
 * positions, and paths must be read before the enemies that name them.
 */
#include "scenes/mission/MissionContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/math/WorldMath.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/weapons/WeaponConfigBase.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;

// The signals the battle's timeline receivers act on; anything else would be dropped without a word.
constexpr std::array<std::string_view, 6> kKnownSignals = {"move_start", "move_stop",  "shoot",
                                                           "activate",   "deactivate", "detonate"};

constexpr double kLongestTimeline = 3600.0;
// The shipped missions' hedges run at most 720 m together.
constexpr double kMaxHedgeLength = 3000.0;

// Reads a point on the ground; the Vec2's y holds the world's z. The limit applies to each axis by
// itself, so the allowed area is a square with its edges included.
Vec2 ReadPoint(const engine::AssetReader& r, std::string_view key, float limit) {
    const std::vector<float> v = r.FloatArray(key);
    if (v.size() != 2) r.Fail(key, "expected [x, z]");
    if (std::fabs(v[0]) > limit || std::fabs(v[1]) > limit)
        r.Fail(key,
               "outside the battlefield (|x|, |z| at most " + std::to_string(static_cast<int>(limit)) + ")");
    return Vec2(v[0], v[1]);
}

// Only a missing key gives the fallback; a key with the wrong number of values is an error.
Vec3 ReadVec3(const engine::AssetReader& r, std::string_view key, Vec3 fallback) {
    if (!r.Has(key)) return fallback;
    const std::vector<float> v = r.FloatArray(key);
    if (v.size() != 3) r.Fail(key, "expected [x, y, z]");
    return Vec3(v[0], v[1], v[2]);
}

// Sets no least number of points, and an empty list is fine. Callers that need a line check for
// two points themselves.
std::vector<Vec2> ReadPolyline(const engine::AssetReader& r, std::string_view key, float limit) {
    std::vector<Vec2> out;
    for (const std::vector<float>& p : r.FloatTuples(key, 2)) {
        if (std::fabs(p[0]) > limit || std::fabs(p[1]) > limit)
            r.Fail(key, "a point outside the battlefield");
        out.emplace_back(p[0], p[1]);
    }
    return out;
}

float RequireRange(const engine::AssetReader& r, std::string_view key, float fallback, float min, float max) {
    const float value = r.Float(key, fallback);
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too. The fallback passes through the same test, so a default outside the range fails as
    // well.
    if (!(value >= min && value <= max))
        r.Fail(key, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return value;
}

int RequireIntRange(const engine::AssetReader& r, std::string_view key, int fallback, int min, int max) {
    const int value = r.Int(key, fallback);
    if (value < min || value > max)
        r.Fail(key, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return value;
}

// A null result is passed on as "no sound", unlike a weapon's definition or a unit, where null is
// an error.
std::shared_ptr<const game::SoundEvent> OptionalSound(const engine::AssetReader& r, std::string_view key) {
    return r.Reference<game::SoundEvent>(key, "sounds");
}

// Starts from the defaults of TerrainLayout, and a missing number or ridge keeps them. Roads,
// hedges and copses are different: they are replaced by what the file has, even if that is
// nothing.
battle::TerrainLayout ReadTerrain(const engine::AssetReader& t) {
    battle::TerrainLayout l;
    l.size = RequireRange(t, "size", l.size, 100.f, 1000.f);
    l.resolution = RequireIntRange(t, "resolution", l.resolution, 16, 256);
    l.relief = RequireRange(t, "relief", l.relief, 0.f, 20.f);
    // The upper bound of 2^30 fits a signed int and zero is the lowest value, so the casts between
    // signed and unsigned keep the seed unchanged.
    l.seed = static_cast<std::uint32_t>(RequireIntRange(t, "seed", static_cast<int>(l.seed), 0, 1 << 30));
    // For a size of 400 this allows 250 on each axis, while units and props are held to 200.
    const float half = l.size * 0.5f + 50.f;  // lines may run off the edge
    if (t.Has("ridge")) {
        const engine::AssetReader ridge = t.Object("ridge");
        l.ridgeFrom = ReadPoint(ridge, "from", half);
        l.ridgeTo = ReadPoint(ridge, "to", half);
        l.ridgeHeight = RequireRange(ridge, "height", l.ridgeHeight, 0.f, 80.f);
        l.ridgeWidth = RequireRange(ridge, "width", l.ridgeWidth, 1.f, 300.f);
    }
    l.roadWidth = RequireRange(t, "roadWidth", l.roadWidth, 1.f, 30.f);
    l.roads.clear();
    for (const engine::AssetReader& road : t.Objects("roads")) {
        l.roads.push_back(ReadPolyline(road, "points", half));
        if (l.roads.back().size() < 2) road.Fail("points", "a road needs two points or more");
    }
    l.hedges.clear();
    double hedgeLength = 0.0;
    for (const engine::AssetReader& hedge : t.Objects("hedges")) {
        l.hedges.push_back(ReadPolyline(hedge, "points", half));
        if (l.hedges.back().size() < 2) hedge.Fail("points", "a hedge needs two points or more");
        // Adds up the segments of all hedges into one total. Points (0, 0), (30, 40) and (30, 100)
        // add 50 + 60 = 110 m. Writing the bound as i + 1 < size avoids subtracting from an
        // unsigned size.
        for (std::size_t i = 0; i + 1 < l.hedges.back().size(); ++i)
            hedgeLength += glm::length(l.hedges.back()[i + 1] - l.hedges.back()[i]);
    }
    // A bush every few metres: the length, not the count of points, is what a hedge costs to build.
    if (hedgeLength > kMaxHedgeLength)
        t.Fail("hedges", "run " + std::to_string(static_cast<long long>(hedgeLength)) +
                             " m together; at most " + std::to_string(static_cast<int>(kMaxHedgeLength)) +
                             " m");
    l.copses = ReadPolyline(t, "copses", half);
    return l;
}

// Reads where one unit stands and which template it uses. `side` is what the calling list demands,
// so an enemy among the allies is refused while loading.
MissionLayout::Placement ReadPlacement(const engine::AssetReader& r, UnitSide side, float half) {
    MissionLayout::Placement p;
    if (!r.Has("template")) r.Fail("template", "missing");
    p.templateName = r.String("template");
    // The same key is read twice: as plain text, kept for error messages, and as a reference to
    // the parsed template.
    p.unit = r.Reference<UnitTemplateDef>("template", kUnitTemplateKind);
    if (!p.unit) r.Fail("template", "missing");
    // kSides is indexed by the enum's value, so its texts must stay in the order ally, enemy, prop
    // that UnitSide uses.
    if (p.unit->side != side) {
        static constexpr const char* kSides[] = {"an ally", "an enemy", "a prop"};
        r.Fail("template",
               engine::AssetReader::Quoted(p.templateName) + " is not " + kSides[static_cast<int>(side)]);
    }
    p.at = ReadPoint(r, "at", half);
    p.heading = RequireRange(r, "heading", 0.f, -360.f, 360.f);
    p.length = RequireRange(r, "length", 0.f, 0.f, 30.f);
    return p;
}

}  // namespace

// Decides the enemy type in Parse below. A new visual counts as infantry until it is listed here.
bool UnitTemplateDef::IsVehicle() const {
    switch (visual) {
        case UnitVisual::Tank:
        case UnitVisual::ArmouredVehicle:
        case UnitVisual::AntiAirLauncher:
        case UnitVisual::BallisticLauncher:
        case UnitVisual::Helicopter:
        case UnitVisual::SupplyTruck:
        case UnitVisual::NuclearTruck:
        case UnitVisual::CivilianVan:
            return true;
        default:
            return false;
    }
}

// Reads side and visual first, because nearly every later block is allowed or refused by one of
// them. Keys that are left out keep the defaults of a new UnitTemplateDef.
std::shared_ptr<UnitTemplateDef> UnitTemplateDef::Parse(const engine::AssetReader& r) {
    auto def = std::make_shared<UnitTemplateDef>();
    def->side = r.Enum<UnitSide>(
        "side", {{"ally", UnitSide::Ally}, {"enemy", UnitSide::Enemy}, {"prop", UnitSide::Prop}},
        UnitSide::Enemy);
    // Checked before the enum is read, since its fallback would otherwise quietly turn a template
    // without a look into an enemy soldier.
    if (!r.Has("visual")) r.Fail("visual", "missing");
    def->visual = r.Enum<UnitVisual>("visual",
                                     {{"ally_soldier", UnitVisual::AllySoldier},
                                      {"enemy_soldier", UnitVisual::EnemySoldier},
                                      {"tank", UnitVisual::Tank},
                                      {"armoured_vehicle", UnitVisual::ArmouredVehicle},
                                      {"barrel", UnitVisual::Barrel},
                                      {"shed", UnitVisual::Shed},
                                      {"sandbags", UnitVisual::Sandbags},
                                      {"anti_air_launcher", UnitVisual::AntiAirLauncher},
                                      {"ballistic_launcher", UnitVisual::BallisticLauncher},
                                      {"helicopter", UnitVisual::Helicopter},
                                      {"supply_truck", UnitVisual::SupplyTruck},
                                      {"nuclear_truck", UnitVisual::NuclearTruck},
                                      {"civilian_van", UnitVisual::CivilianVan}},
                                     UnitVisual::EnemySoldier);
    def->enemyType = def->IsVehicle() ? game::EnemyType::Vehicle : game::EnemyType::Infantry;
    def->propLength = RequireRange(r, "length", def->propLength, 0.5f, 30.f);
    // Props skip this block, so a "health" written directly in a prop's template is not read;
    // theirs belongs under "breakable".
    if (def->side != UnitSide::Prop) {
        def->health = RequireIntRange(r, "health", def->health, 1, 100000);
        def->moveSpeed = RequireRange(r, "moveSpeed", def->moveSpeed, 0.f, 40.f);
        def->deathSound = OptionalSound(r, "deathSound");
        def->loopSound = OptionalSound(r, "loopSound");
    }
    if (def->side == UnitSide::Enemy) {
        def->displayTitle = r.String("displayTitle");
        def->displaySubtitle = r.String("displaySubtitle");
    }
    // The key's mere presence on another visual is an error, even with a value of 0. The
    // detonation, weapon and breakable blocks are guarded the same way.
    if (r.Has("altitude")) {
        if (def->visual != UnitVisual::Helicopter) r.Fail("altitude", "only a helicopter flies");
        def->altitude = RequireRange(r, "altitude", def->altitude, 0.f, 200.f);
    }
    if (r.Has("detonation")) {
        if (def->visual != UnitVisual::NuclearTruck) r.Fail("detonation", "only the nuclear truck detonates");
        const engine::AssetReader d = r.Object("detonation");
        // MissionLayout::Parse looks at this flag before it accepts a "detonate" signal for the
        // unit.
        def->detonates = true;
        def->detonation.maxDamage = RequireIntRange(d, "maxDamage", def->detonation.maxDamage, 1, 100000);
        def->detonation.damageRadius =
            RequireRange(d, "damageRadius", def->detonation.damageRadius, 1.f, 200.f);
        def->detonation.sound = OptionalSound(d, "sound");
    }
    if (r.Has("weapon")) {
        if (def->side != UnitSide::Enemy) r.Fail("weapon", "only enemies carry a weapon here");
        const engine::AssetReader w = r.Object("weapon");
        def->hasWeapon = true;
        // Without a "kind", a tank gets the cannon and everything else a rifle. A launcher
        // therefore has to name its rockets or missile explicitly.
        def->weapon.kind = w.Enum<EnemyWeaponKind>(
            "kind",
            {{"rifle", EnemyWeaponKind::Rifle},
             {"gun", EnemyWeaponKind::Gun},
             {"tank_cannon", EnemyWeaponKind::TankCannon},
             {"aa_rockets", EnemyWeaponKind::AntiAirRockets},
             {"ballistic_missile", EnemyWeaponKind::BallisticMissile}},
            def->visual == UnitVisual::Tank ? EnemyWeaponKind::TankCannon : EnemyWeaponKind::Rifle);
        // These checks run one way: the cannon needs a tank, but a tank may carry another kind.
        // Each of the three weapons depends on moving parts that only its own visual has.
        if (def->weapon.kind == EnemyWeaponKind::TankCannon && def->visual != UnitVisual::Tank)
            w.Fail("kind", "a tank cannon needs the tank's turret");
        if (def->weapon.kind == EnemyWeaponKind::AntiAirRockets && def->visual != UnitVisual::AntiAirLauncher)
            w.Fail("kind", "anti-aircraft rockets need the launcher's rocket holders");
        if (def->weapon.kind == EnemyWeaponKind::BallisticMissile &&
            def->visual != UnitVisual::BallisticLauncher)
            w.Fail("kind", "a ballistic missile needs the carrier's erector");
        const bool launcher = def->weapon.kind == EnemyWeaponKind::AntiAirRockets ||
                              def->weapon.kind == EnemyWeaponKind::BallisticMissile;
        // Salvo settings are read for the two launcher kinds alone; for other weapons the keys are
        // ignored and the defaults stay.
        if (launcher) {
            const bool aa = def->weapon.kind == EnemyWeaponKind::AntiAirRockets;
            // The defaults and the upper bound depend on the kind: anti-aircraft rockets fire 12
            // by default and 32 at most, a ballistic launcher 1 and 16.
            def->weapon.salvoCount = RequireIntRange(w, "salvoCount", aa ? 12 : 1, 1, aa ? 32 : 16);
            def->weapon.salvoDelay = RequireRange(w, "salvoDelay", aa ? 0.08f : 0.6f, 0.01f, 10.f);
            def->weapon.raiseAngle = RequireRange(w, "raiseAngle", aa ? -18.f : -22.f, -89.f, 0.f);
            def->weapon.arcUpwardHeight = RequireRange(w, "arcUpwardHeight", aa ? 8.f : 35.f, 0.f, 200.f);
            def->weapon.arc = w.Bool("arc", true);
            def->weapon.salvoStartSound = OptionalSound(w, "salvoStartSound");
        }
        def->weapon.definition = w.Reference<game::WeaponConfigBase>("definition", game::kEnemyWeaponKind);
        // The one reference in this block that must resolve; the sounds may stay empty.
        if (!def->weapon.definition) w.Fail("definition", "missing");
        def->weapon.fireInterval = RequireRange(w, "fireInterval", def->weapon.fireInterval, 0.05f, 60.f);
        def->weapon.turnSpeed = RequireRange(w, "turnSpeed", def->weapon.turnSpeed, 0.f, 720.f);
        def->weapon.fireSound = OptionalSound(w, "fireSound");
    }
    if (r.Has("breakable")) {
        if (def->side != UnitSide::Prop) r.Fail("breakable", "only props break; units have health");
        const engine::AssetReader b = r.Object("breakable");
        def->breakable = true;
        def->breaks.health = RequireIntRange(b, "health", def->breaks.health, 1, 100000);
        // Radius and damage both default to 0, so a prop has to ask for a blast.
        def->breaks.blastRadius = RequireRange(b, "blastRadius", 0.f, 0.f, 30.f);
        def->breaks.blastDamage = RequireIntRange(b, "blastDamage", 0, 0, 100000);
        def->breaks.sound = OptionalSound(b, "sound");
    }
    return def;
}

// Reads a whole mission and checks the parts against each other, not just one by one: positions
// against the terrain, enemies against paths, and signals against the unit that receives them.
std::shared_ptr<MissionLayout> MissionLayout::Parse(const engine::AssetReader& r) {
    auto layout = std::make_shared<MissionLayout>();
    layout->terrain = ReadTerrain(r.Object("terrain"));
    // The strict half of the field, without the 50 m margin that ReadTerrain grants to roads,
    // hedges and copses.
    const float half = layout->terrain.size * 0.5f;

    layout->ammoConfig = r.Reference<game::LevelAmmoConfig>("ammoConfig", game::LevelAmmoConfig::Kind);
    if (!layout->ammoConfig) r.Fail("ammoConfig", "missing");

    const engine::AssetReader drone = r.Object("drone");
    layout->cameraPosition = ReadVec3(drone, "position", layout->cameraPosition);
    layout->lookAt = ReadVec3(drone, "lookAt", layout->lookAt);
    // Two points that coincide give no direction to look in, so at least 1 m between them is
    // required.
    if (engine::math::Magnitude(layout->lookAt - layout->cameraPosition) < 1.f)
        drone.Fail("lookAt", "the drone must look at a point away from itself");
    if (std::fabs(layout->cameraPosition.x) > half || std::fabs(layout->cameraPosition.z) > half ||
        layout->cameraPosition.y < 2.f || layout->cameraPosition.y > 300.f)
        drone.Fail("position", "outside the battlefield or below 2 m / above 300 m");
    layout->fieldOfView = RequireRange(drone, "fieldOfView", layout->fieldOfView, 10.f, 90.f);
    // Holds the last accepted view, starting with the drone's own. With 60 as the base, [30, 15]
    // passes; [30, 30] fails because 30 < 30 is false, and so does a first step of 60. The base
    // view itself is not put in the list.
    float wider = layout->fieldOfView;
    for (float fov : drone.FloatArray("zoom")) {
        if (!(fov >= 5.f && fov < wider))
            drone.Fail("zoom", "each step narrower than the last, at least 5 degrees");
        layout->zoomFieldsOfView.push_back(fov);
        wider = fov;
    }
    if (layout->zoomFieldsOfView.size() > 3) drone.Fail("zoom", "at most three steps");

    for (const engine::AssetReader& p : r.Objects("props"))
        layout->props.push_back(ReadPlacement(p, UnitSide::Prop, half));
    for (const engine::AssetReader& a : r.Objects("allies"))
        layout->allies.push_back(ReadPlacement(a, UnitSide::Ally, half));
    if (layout->allies.empty()) r.Fail("allies", "a mission needs an ally to defend");

    for (const engine::AssetReader& p : r.Objects("paths")) {
        Path path;
        path.name = p.String("name");
        if (path.name.empty()) p.Fail("name", "missing");
        // Enemies refer to paths by name, so two paths with the same name would make that choice
        // ambiguous. Comparing with the paths read so far is enough, as each new one passes this
        // loop.
        for (const Path& known : layout->paths)
            if (known.name == path.name)
                p.Fail("name", "a second path called " + engine::AssetReader::Quoted(path.name));
        path.points = ReadPolyline(p, "points", half);
        if (path.points.size() < 2) p.Fail("points", "a path needs two points or more");
        layout->paths.push_back(std::move(path));
    }

    for (const engine::AssetReader& e : r.Objects("enemies")) {
        Enemy enemy;
        const bool onPath = e.Has("path");
        if (onPath) {
            const std::string name = e.String("path");
            // Stores the path's index in the layout's list, not a pointer, so it stays valid if
            // the list is moved. A pathIndex still below 0 after the loop means that no name
            // matched.
            for (std::size_t i = 0; i < layout->paths.size(); ++i)
                if (layout->paths[i].name == name) enemy.pathIndex = static_cast<int>(i);
            if (enemy.pathIndex < 0) e.Fail("path", "no path called " + engine::AssetReader::Quoted(name));
            // ReadPlacement insists on "at", so an enemy that has only a path gets its template
            // and heading here, under the same checks.
            if (!e.Has("at")) {
                // Starts where its path starts.
                enemy.placement.templateName = e.String("template");
                enemy.placement.unit = e.Reference<UnitTemplateDef>("template", kUnitTemplateKind);
                if (!enemy.placement.unit) e.Fail("template", "missing");
                if (enemy.placement.unit->side != UnitSide::Enemy)
                    e.Fail("template",
                           engine::AssetReader::Quoted(enemy.placement.templateName) + " is not an enemy");
                // front() is valid because every path was required to have two points or more. A
                // path from (10, 20) to (50, 20) puts the enemy at (10, 20).
                enemy.placement.at = layout->paths[static_cast<std::size_t>(enemy.pathIndex)].points.front();
                enemy.placement.heading = RequireRange(e, "heading", 0.f, -360.f, 360.f);
            }
        }
        // Together with the branch above this fills the placement exactly once for every enemy, so
        // its unit is not null further down. An enemy with both keys keeps its path but starts at
        // its own point.
        if (!onPath || e.Has("at")) enemy.placement = ReadPlacement(e, UnitSide::Enemy, half);
        enemy.startsInactive = e.Bool("startsInactive", false);
        for (const engine::AssetReader& s : e.Objects("timeline")) {
            Signal signal;
            signal.time = RequireRange(s, "time", 0.f, 0.f, static_cast<float>(kLongestTimeline));
            signal.signal = s.String("signal");
            // A misspelt signal stops the load here, and the message lists the accepted names,
            // built from the same array as the check.
            if (std::find(kKnownSignals.begin(), kKnownSignals.end(), signal.signal) == kKnownSignals.end()) {
                std::string known;
                for (std::string_view k : kKnownSignals)
                    known += (known.empty() ? "" : ", ") + std::string(k);
                s.Fail("signal", "unknown signal " + engine::AssetReader::Quoted(signal.signal) +
                                     " (expected one of " + known + ")");
            }
            // Movement signals need a path to follow; pathIndex is still negative when none was
            // given.
            if ((signal.signal == "move_start" || signal.signal == "move_stop") && enemy.pathIndex < 0)
                s.Fail("signal", engine::AssetReader::Quoted(signal.signal) + " for an enemy without a path");
            // Reads the unit's template, so it depends on the placement having been filled before
            // the timeline.
            if (signal.signal == "detonate" && !enemy.placement.unit->detonates)
                s.Fail("signal", "\"detonate\" for " +
                                     engine::AssetReader::Quoted(enemy.placement.templateName) +
                                     ", which does not detonate");
            enemy.timeline.push_back(std::move(signal));
        }
        // Without an "activate" such an enemy would never come into play. Only its presence is
        // checked, not its time, so this can run before the sort.
        if (enemy.startsInactive) {
            const bool activated = std::any_of(enemy.timeline.begin(), enemy.timeline.end(),
                                               [](const Signal& s) { return s.signal == "activate"; });
            if (!activated)
                e.Fail("startsInactive", "an enemy that starts inactive needs an \"activate\" signal");
        }
        // Signals may be written in any order. The sort is stable, so those with equal times keep
        // the file's order: "move_stop" at 5, "activate" at 0 and "shoot" at 5 become activate,
        // move_stop, shoot.
        std::stable_sort(enemy.timeline.begin(), enemy.timeline.end(),
                         [](const Signal& a, const Signal& b) { return a.time < b.time; });
        layout->enemies.push_back(std::move(enemy));
    }
    // Checked after the loop, so a mistake in a single enemy is reported first.
    if (layout->enemies.empty()) r.Fail("enemies", "a mission needs an enemy to fight");
    return layout;
}

// May be called more than once on the same database: a kind that is already there is left alone,
// and each is tested separately. Both kinds are needed to load a mission, as layouts refer to unit
// templates.
void RegisterMissionContent(engine::AssetDatabase& database) {
    if (!database.HasKind(kUnitTemplateKind))
        database.RegisterKind<UnitTemplateDef>(kUnitTemplateKind, &UnitTemplateDef::Parse);
    if (!database.HasKind(kMissionLayoutKind))
        database.RegisterKind<MissionLayout>(kMissionLayoutKind, &MissionLayout::Parse);
}

}  // namespace scenes
