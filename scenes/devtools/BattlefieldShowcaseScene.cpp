#include "scenes/devtools/BattlefieldShowcaseScene.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/devtools/ExplosionDemo.h"
#include "scenes/VisualProfiles.h"
#include "scenes/battle/EffectVisuals.h"
#include "scenes/battle/ModelKit.h"
#include "scenes/battle/Terrain.h"
#include "scenes/battle/UnitVisuals.h"

namespace scenes {

namespace {

using engine::Vec2;
using engine::Vec3;
namespace battle = scenes::battle;

// Flies its object along its forward axis and starts over from where it began, so the trail keeps showing.
class ShowcaseFlight final : public engine::Component {
public:
    float speed = 45.f;
    float range = 90.f;

private:
    void Start() override { _start = transform().position(); }
    void Update() override {
        _travelled += speed * engine::Time::DeltaTime();
        if (_travelled > range) {
            _travelled = 0.f;
            if (auto* trail = gameObject().GetComponentInChildren<engine::render::TrailRenderer>())
                trail->Clear();
        }
        transform().SetPosition(_start + transform().forward() * _travelled);
    }
    Vec3 _start{0.f};
    float _travelled = 0.f;
};

struct Placer {
    const battle::TerrainLayout& layout;
    // An object standing on the ground at (x, z), facing `heading` degrees about Y.
    engine::GameObject& At(const char* name, float x, float z, float heading) const {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(Vec3(x, battle::TerrainHeight(layout, x, z), z));
        go.transform().SetRotation(engine::math::Euler(0.f, heading, 0.f));
        return go;
    }
};

}  // namespace

void BuildBattlefieldShowcase(engine::Scene&) {
    const battle::TerrainLayout layout = battle::ShowcaseTerrain();
    engine::GameObject& world = engine::GameObject::Create("Battlefield");
    battle::BuildBattlefieldAtmosphere(world);
    game::VisualSettings& visuals = ApplyVisualProfile("Battlefield");
    battle::BuildTerrain(world, layout);
    const Placer place{layout};

    // The drone: high and off to one side, looking down across the crossroads.
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3(-33.f, 17.f, -60.f));
    cam.transform().LookAt(Vec3(2.f, 1.f, 0.f));
    auto& camera = cam.AddComponent<engine::render::Camera>();
    camera.fieldOfView = 32.f;
    camera.farClipPlane = 900.f;
    GiveCameraTheSky(camera, visuals);

    // Allies dug in south of the crossroads, the armoured vehicle on the road.
    battle::BuildArmouredVehicleVisual(place.At("AlliedVehicle", -9.f, -24.f, 15.f));
    const Vec2 allies[] = {{-15.5f, -15.5f}, {-12.5f, -15.8f}, {-3.5f, -16.5f}, {-0.5f, -16.2f}};
    for (const Vec2& a : allies) {
        battle::BuildSoldierVisual(place.At("AlliedSoldier", a.x, a.y, 5.f), battle::Side::Ally);
    }
    battle::BuildSandbagsVisual(place.At("Sandbags", -14.f, -14.f, 0.f), 5.f);
    battle::BuildSandbagsVisual(place.At("Sandbags", -2.f, -15.f, 0.f), 5.f);

    // Enemies coming down the road from the north.
    // Turrets swung towards the allies' flank, so the barrels show in profile.
    const struct {
        float x, z, heading, turret;
    } tanks[] = {{4.f, 22.f, 190.f, -55.f}, {22.f, 38.f, 205.f, -70.f}};
    for (const auto& t : tanks) {
        engine::GameObject& tank = place.At("EnemyTank", t.x, t.z, t.heading);
        battle::BuildTankVisual(tank);
        tank.transform().Find("Turret")->SetLocalRotation(engine::math::Euler(0.f, t.turret, 0.f));
    }
    const Vec2 enemies[] = {{-6.f, 2.f}, {-2.f, 0.f}, {3.f, 3.f}, {7.f, 1.f}};
    for (const Vec2& e : enemies) {
        battle::BuildSoldierVisual(place.At("EnemySoldier", e.x, e.y, 195.f), battle::Side::Enemy);
    }
    engine::GameObject& wreck = place.At("EnemyTankWreck", 26.f, 8.f, 140.f);
    battle::BuildTankVisual(wreck);
    battle::ApplyScorchedLook(wreck);

    // Props: a shed by the road, drums beside it.
    battle::BuildShedVisual(place.At("Shed", 14.f, -6.f, 100.f));
    battle::BuildBarrelVisual(place.At("Barrel", 10.f, -9.f, 0.f));
    battle::BuildBarrelVisual(place.At("Barrel", 10.8f, -9.4f, 30.f));
    battle::BuildBarrelVisual(place.At("Barrel", 10.3f, -10.2f, 60.f));

    // A guided rocket on its way to the lead tank, and a blast on the wreck.
    engine::GameObject& rocket = engine::GameObject::Create("GuidedRocket");
    rocket.transform().SetPosition(Vec3(-24.f, 16.f, -30.f));
    rocket.transform().LookAt(Vec3(4.f, 1.f, 22.f));
    battle::BuildGuidedRocketVisual(rocket);
    rocket.AddComponent<ShowcaseFlight>().range = 44.f;
    engine::GameObject& unguided = engine::GameObject::Create("Rocket");
    unguided.transform().SetPosition(Vec3(-10.f, 9.f, -26.f));
    unguided.transform().LookAt(Vec3(22.f, 1.f, 38.f));
    battle::BuildRocketVisual(unguided);
    unguided.AddComponent<ShowcaseFlight>().range = 60.f;
    engine::GameObject& tracer = engine::GameObject::Create("Tracer");
    tracer.transform().SetPosition(Vec3(-6.f, 1.3f, -17.f));
    tracer.transform().LookAt(Vec3(0.f, 1.f, 6.f));
    battle::BuildTracerVisual(tracer);
    tracer.AddComponent<ShowcaseFlight>().speed = 30.f;
    tracer.GetComponent<ShowcaseFlight>()->range = 20.f;

    // Enemy rounds landing: dust in front of the sandbags, sparks off the vehicle, again and again.
    engine::ParticleSystem& dust =
        battle::BuildHitVisual(place.At("HitDust", -13.f, -12.f, 0.f), battle::HitSurface::Ground, true);
    dust.main.looping = true;
    dust.main.duration = 0.7f;
    engine::GameObject& spark = engine::GameObject::Create("HitSparks");
    spark.transform().SetPosition(Vec3(-8.f, battle::TerrainHeight(layout, -8.f, -24.f) + 2.f, -22.5f));
    engine::ParticleSystem& sparks = battle::BuildHitVisual(spark, battle::HitSurface::Metal, true);
    sparks.main.looping = true;
    sparks.main.duration = 0.45f;

    engine::GameObject& blast = place.At("Blast", 26.f, 8.f, 0.f);
    const battle::BlastVisual look = battle::BuildBlastVisual(blast, 1.6f);
    auto& demo = blast.AddComponent<game::ExplosionDemo>();
    demo.delaySeconds = 0.2f;
    demo.repeatSeconds = 3.f;
    demo.force = 0.f;
    demo.flash = look.flash;
    demo.smoke = look.smoke;
}

}  // namespace scenes
