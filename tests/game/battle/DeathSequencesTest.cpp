/*
 * Kills units of several kinds and steps the world through what follows, checking looks, loose
 * parts, shakes and removal at chosen moments. Unit builds an enemy inactive, lets the test's
 * lambda add components, then wakes it; Kill sets off the DeathHandler and, where there is one,
 * the sequence that takes over from it. Shakes reach the fixture through CombatEvents and effects
 * through a counting builder. Objects due to vanish are followed by handle, because references to
 * them end with them. The last test works on renderers and materials without killing anything.
 */
#include "game/battle/DeathSequences.h"

#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/LevelConditions.h"
#include "game/battle/PathMovers.h"
#include "game/events/CombatEvents.h"
#include "game/events/EventRecords.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;
using battle_test::MakeEnemy;
using engine::GameObject;
using engine::Vec3;
using engine::render::Material;
using engine::render::MeshRenderer;

namespace {

// Twenty steps make one second, which is how the step counts below turn into times.
constexpr double kDt = 0.05;

class DeathSequencesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The handle goes into `subs` so that it is kept for the whole life of the fixture, whose
        // `shakes` the callback writes to.
        subs.push_back(CombatEvents::Subscribe<CameraShakeRequestedEvent>(
            [this](const CameraShakeRequestedEvent& e) { shakes.push_back(e.ShakeId); }));
        effect->name = "Wreck";
        // The counter rises when an instance is built, not when one is spawned. An instance that
        // EffectPool reuses would leave it unchanged.
        effect->build = engine::ObjectTemplate("Wreck", [this](GameObject&) { ++effectsBuilt; });
        black = Material::Create("Korvanth/Lit", "Black");
    }

    // A drawn part under `parent`, on its own object called `name`.
    static MeshRenderer& Part(GameObject& parent, const std::string& name) {
        GameObject& go = GameObject::Create(name, &parent.transform());
        go.AddComponent<engine::render::MeshFilter>().mesh = engine::render::Mesh::CreateBox();
        auto& r = go.AddComponent<MeshRenderer>();
        // Each part gets a material of its own, so a change seen on one renderer cannot have come
        // through another.
        r.sharedMaterials = {Material::Create("Korvanth/Lit", "Paint")};
        return r;
    }

    // An enemy built inactive with its parts, then woken; `wire` adds what the case needs.
    template <typename Wire>
    EnemyUnit& Unit(const std::string& name, Vec3 at, Wire wire) {
        // `wire` runs while the object is inactive, so the components it adds have their fields
        // set before they wake. The hull and the blob shadow are made before it, so they are
        // already children when it is called.
        GameObject& go = GameObject::Create(name);
        go.SetActive(false);
        go.transform().SetPosition(at);
        go.AddComponent<Health>().maxHealth = 100;
        EnemyUnit& enemy = go.AddComponent<EnemyUnit>();
        Part(go, "Hull");
        Part(go, DeathMaterialHelper::BlobShadowName);
        wire(go);
        go.SetActive(true);
        return enemy;
    }

    // This reads whichever material the renderer holds at the moment. Once a fade has given the
    // renderer its own copy, the value is that of the copy, not of the material first assigned.
    static float Opacity(const MeshRenderer& r) { return r.sharedMaterials.front()->GetFloat("_Opacity"); }
    // Units are built with 100 health, so 1000 damage kills in one hit.
    static void Kill(EnemyUnit& enemy) { enemy.Health()->TakeDamage(Damage(1000)); }
    // A handle can still be asked after its object is destroyed, when a pointer or reference to it
    // may no longer be used.
    static bool Alive(const engine::ObjectHandle& h) { return engine::Object::IsAlive(h); }

    std::vector<std::shared_ptr<IDisposable>> subs;
    std::vector<std::string> shakes;
    std::shared_ptr<EffectTemplate> effect = std::make_shared<EffectTemplate>();
    int effectsBuilt = 0;
    MaterialRef black;
};

TEST_F(DeathSequencesTest, StandardDeathShakesRecoloursFadesAndRemovesAfterThreeAndAHalfSeconds) {
    MaterialRef destroyed = Material::Create("Korvanth/Lit", "Destroyed");
    DeathHandler* handler = nullptr;
    EnemyUnit& enemy = Unit("Truck", Vec3(0.f), [&](GameObject& go) {
        go.AddComponent<engine::Rigidbody>().useGravity = false;
        go.AddComponent<engine::BoxCollider>();
        handler = &go.AddComponent<DeathHandler>();
        handler->deathEffectTemplate = effect;
        handler->destroyedMaterial = destroyed;
    });
    engine::Rigidbody* rb = enemy.GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(rb->isKinematic());  // alive, the unit is moved by its path, not by physics
    auto* hull = enemy.transform().Find("Hull")->gameObject().GetComponent<MeshRenderer>();
    auto* blob = enemy.transform().Find("blob_shadow")->gameObject().GetComponent<MeshRenderer>();
    const engine::ObjectHandle handle = enemy.gameObject().Handle();

    Kill(enemy);
    EXPECT_EQ(shakes, std::vector<std::string>{"enemy.death"});
    EXPECT_EQ(effectsBuilt, 1);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_EQ(hull->sharedMaterials.front(), destroyed);
    EXPECT_FALSE(blob->enabled());  // the blob shadow goes; its material stays for the fade
    EXPECT_EQ(static_cast<int>(EnemyRegistry::All().size()), 1);  // dead but present until removed

    Step(38, kDt);  // 1.9 s: still waiting
    EXPECT_FLOAT_EQ(Opacity(*hull), 1.f);
    Step(20, kDt);  // 2.9 s: fading
    const float mid = Opacity(*hull);
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 1.f);
    // The blob shadow fades through the alpha of its base colour, while the hull fades through
    // `_Opacity`, so each is read from a different property.
    EXPECT_LT(blob->sharedMaterials.front()->GetColor("_BaseColor").w, 1.f);
    EXPECT_TRUE(Alive(handle));
    Step(14, kDt);  // 3.6 s
    EXPECT_FALSE(Alive(handle));
    EXPECT_EQ(static_cast<int>(EnemyRegistry::All().size()), 0);
    // Neither the fade nor the removal asks for a second shake.
    EXPECT_EQ(shakes.size(), 1u);
}

TEST_F(DeathSequencesTest, FadeWithoutDurationLeavesLooksAloneButTheUnitStillGoes) {
    EnemyUnit& enemy = Unit("Truck", Vec3(0.f), [&](GameObject& go) {
        auto& handler = go.AddComponent<DeathHandler>();
        handler.fadeOutDuration = 0.f;
        handler.disappearDelay = 0.5f;
    });
    auto* hull = enemy.transform().Find("Hull")->gameObject().GetComponent<MeshRenderer>();
    const MaterialRef before = hull->sharedMaterials.front();
    const engine::ObjectHandle handle = enemy.gameObject().Handle();
    Kill(enemy);
    EXPECT_EQ(hull->sharedMaterials.front(), before);  // no destroyed material set
    // Twelve steps are 0.6 s, just past the 0.5 s delay; with a fade duration of zero nothing is
    // added to that wait.
    Step(12, kDt);
    EXPECT_FALSE(Alive(handle));
    // `before` holds its own reference to the material, so it can be read after the unit is gone.
    // An opacity of 1 shows that the shared material was not faded on the way.
    EXPECT_EQ(before->GetFloat("_Opacity"), 1.f);
}

TEST_F(DeathSequencesTest, ASequenceTakesOverEverythingButTheShakeAndSound) {
    HelicopterDeathSequence* heli = nullptr;
    EnemyUnit& enemy = Unit("Helicopter", Vec3(0.f, 20.f, 0.f), [&](GameObject& go) {
        auto& handler = go.AddComponent<DeathHandler>();
        handler.deathEffectTemplate = effect;  // must not be used
        handler.destroyedMaterial = Material::Create("Korvanth/Lit", "Destroyed");
        go.AddComponent<engine::BoxCollider>();
        GameObject& rotor = GameObject::Create("Rotor", &go.transform());
        rotor.transform().SetLocalPosition(Vec3(0.f, 1.5f, 0.f));
        rotor.AddComponent<engine::SphereCollider>().radius = 0.3f;
        // The visual turns the same rotor that the death sequence later throws off, so it has to
        // be switched off at death.
        auto& spin = go.AddComponent<HelicopterVisual>();
        spin.propellers.emplace_back(&rotor.transform());
        heli = &go.AddComponent<HelicopterDeathSequence>();
        heli->blackMaterial = black;
        heli->propellers.emplace_back(&rotor.transform());
        heli->fireParticlesTemplate = effect;
        // Two spawn positions mean two fires at death. With the one explosion at the blast that
        // makes the three builds counted below.
        heli->fireSpawnPositions = {Vec3(0.f, 1.f, 0.f), Vec3(0.f, 1.f, -2.f)};
        heli->explosionParticlesTemplate = effect;
    });
    engine::Transform* rotor = enemy.transform().Find("Rotor");
    const engine::ObjectHandle rotorHandle = rotor->gameObject().Handle();
    const engine::ObjectHandle handle = enemy.gameObject().Handle();
    auto* hull = enemy.transform().Find("Hull")->gameObject().GetComponent<MeshRenderer>();

    Kill(enemy);
    EXPECT_EQ(shakes, std::vector<std::string>{"enemy.death"});
    EXPECT_EQ(heli->Phase(), 1);
    EXPECT_FALSE(enemy.GetComponent<HelicopterVisual>()->enabled());
    EXPECT_EQ(hull->sharedMaterials.front(), black);  // burned, not the standard destroyed look
    EXPECT_EQ(effectsBuilt, 2);                       // the two fires only, no standard effect
    EXPECT_EQ(rotor->parent(), &enemy.transform());

    Step(62, kDt);  // past 3 s: the blast
    EXPECT_EQ(heli->Phase(), 2);
    EXPECT_EQ(effectsBuilt, 3);
    EXPECT_EQ(rotor->parent(), nullptr);  // thrown off on its own
    // The body is looked up only now because the unit was wired without one.
    engine::Rigidbody* body = enemy.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);  // added at the blast
    EXPECT_FALSE(body->isKinematic());
    EXPECT_GT(body->velocity().y, 0.f);
    EXPECT_NE(rotor->gameObject().GetComponent<engine::Rigidbody>(), nullptr);

    Step(80, kDt);  // 7 s: fading
    EXPECT_EQ(heli->Phase(), 3);
    EXPECT_LT(Opacity(*hull), 1.f);
    Step(30, kDt);  // past 8 s: the hull and the loose rotor are both gone
    EXPECT_FALSE(Alive(handle));
    // The rotor is no longer a child after the blast, so removing the helicopter alone would not
    // take it along; the sequence has to remove what it threw off.
    EXPECT_FALSE(Alive(rotorHandle));
}

TEST_F(DeathSequencesTest, TankThrowsTurretAndPartsAndAFadeLongerThanTheBlastLeavesNoWait) {
    TankDeathSequence* tank = nullptr;
    EnemyUnit& enemy = Unit("Tank", Vec3(0.f), [&](GameObject& go) {
        go.AddComponent<DeathHandler>();
        go.AddComponent<engine::BoxCollider>();
        GameObject& turret = GameObject::Create("Turret", &go.transform());
        turret.AddComponent<engine::BoxCollider>();
        GameObject& hatch = GameObject::Create("Hatch", &turret.transform());
        hatch.AddComponent<engine::BoxCollider>();
        auto& cannon = go.AddComponent<TankEnemyShooter>();
        cannon.turret = &turret.transform();
        tank = &go.AddComponent<TankDeathSequence>();
        tank->turret = &turret.transform();
        // The turret is named both as the turret and among the parts, and the hatch hangs on the
        // turret rather than on the tank, so the sequence meets one part twice and one nested
        // inside another.
        tank->detachableParts = {&turret.transform(), &hatch.transform()};  // the turret is thrown once
        tank->phase2Duration = 1.f;
        // The fade of 1.5 s is longer than the 1 s blast phase, so the wait between them would
        // come out at minus 0.5 s. It has to count as none.
        tank->fadeOutDuration = 1.5f;
    });
    engine::Transform* turret = enemy.transform().Find("Turret");
    engine::Transform* hatch = turret->Find("Hatch");
    const engine::ObjectHandle turretHandle = turret->gameObject().Handle();
    const engine::ObjectHandle hatchHandle = hatch->gameObject().Handle();
    const engine::ObjectHandle tankHandle = enemy.gameObject().Handle();
    Kill(enemy);
    EXPECT_FALSE(enemy.GetComponent<TankEnemyShooter>()->enabled());
    // This is 3.05 s after death: the blast has just happened and the fade is already running.
    Step(61, kDt);
    EXPECT_EQ(tank->Phase(), 3);  // straight from the blast into the fade
    EXPECT_EQ(turret->parent(), nullptr);
    // The hatch was a child of the turret, so having no parent shows that it was detached by
    // itself and does not merely travel with the turret.
    EXPECT_EQ(hatch->parent(), nullptr);
    // In all 4.65 s have passed, which is just beyond the blast at about 3 s plus the 1.5 s fade.
    Step(32, kDt);
    EXPECT_FALSE(Alive(tankHandle));
    EXPECT_FALSE(Alive(turretHandle));
    EXPECT_FALSE(Alive(hatchHandle));
}

TEST_F(DeathSequencesTest, SoldierFallsAsAJointedRagdollAndTheJointsGoWithHim) {
    SoldierRagdollDeathSequence* limp = nullptr;
    engine::Rigidbody* torso = nullptr;
    engine::Rigidbody* head = nullptr;
    EnemyUnit& enemy = Unit("Soldier", Vec3(0.f, 0.f, 0.f), [&](GameObject& go) {
        go.AddComponent<DeathHandler>();
        GameObject& alive = GameObject::Create("Model", &go.transform());
        GameObject& ragdoll = GameObject::Create("Ragdoll", &go.transform());
        // In life the ragdoll is hidden and its bodies are kinematic, so physics does not move
        // them. Death must undo both, as well as hide the living model.
        ragdoll.SetActive(false);
        GameObject& t = GameObject::Create("Torso", &ragdoll.transform());
        t.transform().SetLocalPosition(Vec3(0.f, 1.1f, 0.f));
        t.AddComponent<engine::BoxCollider>().size = Vec3(0.4f, 0.6f, 0.3f);
        torso = &t.AddComponent<engine::Rigidbody>();
        torso->SetKinematic(true);
        GameObject& h = GameObject::Create("Head", &ragdoll.transform());
        h.transform().SetLocalPosition(Vec3(0.f, 1.6f, 0.f));
        h.AddComponent<engine::SphereCollider>().radius = 0.13f;
        head = &h.AddComponent<engine::Rigidbody>();
        head->SetKinematic(true);
        auto& neck = h.AddComponent<engine::ConeTwistJoint>();
        neck.connectedBody = torso;
        // The anchor is in the head's own space: 0.15 below a centre at 1.6 is a height of 1.45,
        // just above the top of the torso at 1.4.
        neck.anchor = Vec3(0.f, -0.15f, 0.f);
        limp = &go.AddComponent<SoldierRagdollDeathSequence>();
        limp->aliveModel = &alive;
        limp->ragdoll = &ragdoll;
        limp->deathEffectTemplate = effect;
    });
    const engine::ObjectHandle handle = enemy.gameObject().Handle();
    enemy.Health()->TakeDamage([] {
        DamageInfo hit = Damage(1000);
        hit.hitPoint = Vec3(0.5f, 1.f, -1.f);  // from the front and below: thrown back and up
        return hit;
    }());
    EXPECT_TRUE(limp->HasRun());
    EXPECT_FALSE(enemy.transform().Find("Model")->gameObject().activeSelf());
    EXPECT_TRUE(enemy.transform().Find("Ragdoll")->gameObject().activeSelf());
    EXPECT_FALSE(torso->isKinematic());
    EXPECT_FALSE(head->isKinematic());
    // The hit point is at z = -1, so a push away from it gives the torso a positive z velocity.
    EXPECT_GT(torso->velocity().z, 0.f);
    EXPECT_EQ(effectsBuilt, 1);
    Step(20, kDt);
    // Held by the neck: the head stays near the torso while both fly.
    EXPECT_LT(engine::math::Magnitude(head->position() - torso->position()), 0.9f);
    Step(105, kDt);  // past 6 s
    EXPECT_FALSE(Alive(handle));
    Step(5, kDt);  // the world steps on without the bodies or their joint
}

// Removed mid-sequence, a tank takes the turret it threw off with it: nothing it detached outlives it.
TEST_F(DeathSequencesTest, ATankRemovedMidSequenceTakesItsThrownTurretAlong) {
    EnemyUnit& enemy = Unit("Tank", Vec3(0.f), [&](GameObject& go) {
        go.AddComponent<DeathHandler>();
        GameObject& turret = GameObject::Create("Turret", &go.transform());
        turret.AddComponent<engine::BoxCollider>();
        go.AddComponent<TankDeathSequence>().turret = &turret.transform();
    });
    // The handle is taken while the turret is still a child; once thrown off it can no longer be
    // found under the tank.
    const engine::ObjectHandle turret = enemy.transform().Find("Turret")->gameObject().Handle();
    Kill(enemy);
    // 3.2 s is after the blast at about 3 s.
    Step(64, kDt);  // thrown loose
    ASSERT_TRUE(Alive(turret));
    engine::Destroy(&enemy.gameObject());
    Step(2, kDt);
    EXPECT_FALSE(Alive(turret));
}

class NuclearTruckTest : public DeathSequencesTest {
protected:
    // Besides building the unit, this points `nuke` at its sequence, so a test has to call it
    // before using `nuke`.
    EnemyUnit& Truck(Vec3 at = Vec3(0.f)) {
        return Unit("NuclearTruck", at, [&](GameObject& go) {
            go.AddComponent<DeathHandler>();
            go.AddComponent<engine::BoxCollider>().size = Vec3(2.f, 2.f, 5.f);
            nuke = &go.AddComponent<NuclearTruckDeathSequence>();
            nuke->nuclearExplosionTemplate = effect;
            nuke->damageRadius = 20.f;
            nuke->maxDamage = 500;
        });
    }
    // With 100 health a bystander close to the blast dies, while one out of reach still reads
    // exactly 100.
    static EnemyUnit& Bystander(Vec3 at) {
        EnemyUnit& e = MakeEnemy(100, at, "Bystander");
        e.gameObject().AddComponent<engine::SphereCollider>().radius = 0.5f;
        return e;
    }
    NuclearTruckDeathSequence* nuke = nullptr;
};

TEST_F(NuclearTruckTest, KilledItDetonatesOnceHittingAllAroundButItselfThenGoes) {
    EnemyUnit& truck = Truck();
    EnemyUnit& near = Bystander(Vec3(4.f, 0.f, 0.f));
    EnemyUnit& far = Bystander(Vec3(40.f, 0.f, 0.f));
    // The ally stands 8 units away, inside the radius of 20, and has twice the maximum damage of
    // 500 in health. It is hurt but survives, which shows that the blast strikes the player's side
    // too.
    AllyUnit& ally = MakeAlly(1000, Vec3(0.f, 0.f, 8.f));
    ally.gameObject().AddComponent<engine::SphereCollider>().radius = 0.5f;
    const engine::ObjectHandle handle = truck.gameObject().Handle();

    Kill(truck);
    EXPECT_TRUE(nuke->HasDetonated());
    EXPECT_FALSE(nuke->DetonatedByTimeline());
    // The order matters: the handler's own shake comes first and the sequence's explosion follows
    // it.
    EXPECT_EQ(shakes, (std::vector<std::string>{"enemy.death", "explosion.heavy"}));
    EXPECT_EQ(effectsBuilt, 1);
    EXPECT_FALSE(near.IsAlive());
    EXPECT_EQ(far.Health()->CurrentHealth(), 100);
    EXPECT_LT(ally.Health()->CurrentHealth(), 1000);

    nuke->OnTimelineSignal("detonate");  // too late: once only
    EXPECT_FALSE(nuke->TryBeginDetonation());
    EXPECT_EQ(effectsBuilt, 1);
    Step(32, kDt);
    EXPECT_FALSE(Alive(handle));
}

TEST_F(NuclearTruckTest, SignalledItIsNoKillAndTheMissionIsLostNotLeftRunning) {
    EnemyUnit& truck = Truck();
    GameObject& flow = GameObject::Create("LevelManager");
    auto& win = flow.AddComponent<AllEnemiesDeadWinCondition>();
    auto& cargo = flow.AddComponent<CargoDetonatedLoseCondition>();
    // One step lets the conditions start and count the enemies, so the total must be 1 before the
    // truck is signalled.
    Step();
    EXPECT_EQ(win.TotalCount(), 1);

    // Signal names are matched exactly, including case, so "Detonate" is ignored just like an
    // empty name or another signal.
    for (const char* ignored : {"", "Detonate", "activate"}) nuke->OnTimelineSignal(ignored);
    EXPECT_FALSE(nuke->HasDetonated());
    nuke->OnTimelineSignal("detonate");
    EXPECT_TRUE(nuke->DetonatedByTimeline());
    EXPECT_TRUE(truck.IsAlive());  // its health untouched
    // The detonation switches the handler off, so that a later kill does not run the standard
    // death on top of the blast.
    EXPECT_FALSE(truck.GetComponent<DeathHandler>()->enabled());
    EXPECT_TRUE(cargo.IsSatisfied());
    EXPECT_EQ(cargo.DefeatUiMessage(), "Operation failed! \n The cargo got through");
    // The truck will vanish without being killed, and that must not be taken for a victory.
    EXPECT_FALSE(win.IsSatisfied());

    // Shot dead during the fade: the win condition hears of it, the handler does not react.
    Step(5, kDt);
    Kill(truck);
    EXPECT_EQ(win.KilledCount(), 1);
    EXPECT_EQ(truck.GetComponent<DeathHandler>()->DeathsHandled(), 0);
    // Only the explosion has shaken the camera. The usual "enemy.death" is absent because the
    // handler was off when the truck was killed.
    EXPECT_EQ(shakes, std::vector<std::string>{"explosion.heavy"});
    EXPECT_EQ(effectsBuilt, 1);
    Step(30, kDt);
    EXPECT_EQ(static_cast<int>(EnemyRegistry::All().size()), 0);
}

TEST_F(NuclearTruckTest, ASignalToATruckAlreadyDeadDoesNothing) {
    EnemyUnit& truck = Truck();
    // With the handler off, the kill starts no sequence. The signal is therefore refused because
    // the truck is dead, not because it has already detonated.
    truck.GetComponent<DeathHandler>()->SetEnabled(false);  // killed with no one to react
    Kill(truck);
    nuke->OnTimelineSignal("detonate");
    EXPECT_FALSE(nuke->HasDetonated());
    EXPECT_TRUE(shakes.empty());
}

// The game's dithered caster exists, so a proxy takes it (one material for every unit) and fades its own
// copy.
TEST_F(DeathSequencesTest, ShadowProxiesTakeTheDitheredCasterAndFadeTheirOwnCopy) {
    GameObject& go = GameObject::Create("Unit");
    MeshRenderer& ordinary = Part(go, "Body");
    // The renderers differ only in their object names, and these decide the treatment: an ordinary
    // part takes the burned material, a `_Proxy` part the shadow caster, and `blob_shadow` can be
    // hidden.
    MeshRenderer& proxy = Part(go, "Body_Proxy");
    MeshRenderer& blob = Part(go, "blob_shadow");
    const RendererList renderers = CollectRenderers(go);
    ASSERT_EQ(renderers.size(), 3u);
    const MaterialRef caster = DeathMaterialHelper::GetShadowProxyMaterial();
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->shader()->name(), DeathMaterialHelper::ShadowCasterShaderName);
    EXPECT_EQ(DeathMaterialHelper::GetShadowProxyMaterial(), caster);  // made once

    DeathMaterialHelper::ApplyBurnedLook(renderers, black, false);
    EXPECT_EQ(ordinary.sharedMaterials.front(), black);
    EXPECT_EQ(proxy.sharedMaterials.front(), caster);
    RendererFadeHelper::SetAlpha(proxy, 0.3f);
    EXPECT_FLOAT_EQ(Opacity(proxy), 0.3f);
    // The caster is shared by every proxy, so its opacity must stay at 1 when one proxy fades;
    // otherwise the shadows of living units would fade with it.
    EXPECT_FLOAT_EQ(caster->GetFloat("_Opacity"), 1.f);
    EXPECT_TRUE(blob.enabled());  // kept when not asked to go
    DeathMaterialHelper::ApplyBurnedLook(renderers, nullptr, true);
    EXPECT_EQ(ordinary.sharedMaterials.front(), black);  // no material: left as it is
    EXPECT_FALSE(blob.enabled());

    RendererFadeHelper::SetAlpha(blob, 0.25f);
    EXPECT_FLOAT_EQ(blob.sharedMaterials.front()->GetColor("_BaseColor").w, 0.25f);
    EXPECT_FLOAT_EQ(blob.sharedMaterials.front()->GetFloat("_Opacity"), 1.f);
    RendererFadeHelper::SetAlpha(ordinary, 0.5f);
    EXPECT_FLOAT_EQ(Opacity(ordinary), 0.5f);
    EXPECT_FLOAT_EQ(black->GetFloat("_Opacity"), 1.f);  // its own copy, never the shared one
    // The copy must also leave the opaque blend mode, since an opaque material is drawn without
    // regard to its alpha.
    EXPECT_NE(ordinary.sharedMaterials.front()->blendMode, engine::render::BlendMode::Opaque);
}

}  // namespace
