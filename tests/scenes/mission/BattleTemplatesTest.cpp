#include "scenes/mission/BattleTemplates.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/Health.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/WeaponSystem.h"
#include "game/events/CombatEvents.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

constexpr const char* kShippedWeapons[] = {"MachineGun", "HydraRockets", "LaserGuidedRocket"};

class BattleTemplatesTest : public testing_support::EngineTest {
protected:
    // The player's rig with a camera, and a wall 30 ahead of it.
    WeaponSystem& Rig() {
        // Inactive until the components and the camera child are on it, so activation meets a
        // complete rig rather than a half-built one.
        engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
        rig.SetActive(false);
        rig.AddComponent<PlayerContext>();
        auto& weapons = rig.AddComponent<WeaponSystem>();
        engine::GameObject::Create("Camera", &rig.transform()).AddComponent<engine::render::Camera>();
        rig.AddComponent<PlayerController>();
        rig.SetActive(true);
        engine::GameObject& wall = engine::GameObject::Create("Wall");
        wall.transform().SetPosition({0.f, 0.f, 30.f});
        wall.AddComponent<engine::BoxCollider>().size = {50.f, 50.f, 1.f};
        Step();
        return weapons;
    }
};

// Every shipped weapon fires its named template: a projectile with its model that waits out its trail after
// the hit, then goes back to its template's pool.
TEST_F(BattleTemplatesTest, ShippedWeaponsFireTheirTemplatesWithTrails) {
    scenes::RegisterBattleTemplates();
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    WeaponConfigBase::RegisterDefinitions(db);
    WeaponSystem& weapons = Rig();
    for (const char* name : kShippedWeapons) {
        SCOPED_TRACE(name);
        // A failed ASSERT returns from the whole test, so one weapon that does not load ends the
        // loop. A failed EXPECT below lets the remaining weapons run.
        auto weapon = db.Load<WeaponConfigBase>("weapons", name);
        ASSERT_TRUE(weapon.Ok()) << weapon.ErrorMessage();
        ASSERT_NE(TemplateLibrary::Find(weapon.Value()->projectileTemplate), nullptr);
        ASSERT_TRUE(weapons.TryFireWithWeapon(weapon.Value().get()));
        Projectile* shot = engine::FindFirst<Projectile>();
        ASSERT_NE(shot, nullptr);
        EXPECT_NE(shot->GetComponentInChildren<engine::render::MeshRenderer>(), nullptr);
        EXPECT_EQ(shot->Damage(), weapon.Value()->damage);
        // A Ref turns false once its object is destroyed, which a raw pointer cannot show. The
        // checks below need that to tell a parked shot from a destroyed one.
        const engine::Ref<Projectile> alive(shot);
        // The limit of 200 steps keeps a shot that misses the wall from looping for ever; the
        // check after the loop then fails.
        for (int i = 0; i < 200 && alive && !alive->RemovalStarted(); ++i) Step();  // into the wall at 30
        EXPECT_TRUE(alive && alive->RemovalStarted());  // it hit, and waits for its trail to fade
        // At 60 steps a second, 180 steps are 3 s, which leaves 0.8 s beyond the longest fade.
        Step(180);                                      // the longest trail fades in 2.2 s
        ASSERT_TRUE(alive);
        EXPECT_FALSE(alive->gameObject().activeSelf());  // parked, not destroyed
        EXPECT_EQ(TemplateLibrary::PoolOf(weapon.Value()->projectileTemplate)->ParkedCount(), 1);
        EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 0);
    }
}

// The next shot is the last one's object, reset: flying, seen, hittable, its trail cleared, counted.
TEST_F(BattleTemplatesTest, AReusedShotStartsAFreshFlight) {
    scenes::RegisterBattleTemplates();
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    WeaponConfigBase::RegisterDefinitions(db);
    WeaponSystem& weapons = Rig();
    // Health lets the wall take damage, so a hit can raise the damage event. The large value keeps
    // the wall standing for both rockets.
    engine::FindFirst<engine::BoxCollider>()->gameObject().AddComponent<Health>().maxHealth = 1000000;
    auto weapon = db.Load<WeaponConfigBase>("weapons", "HydraRockets");
    ASSERT_TRUE(weapon.Ok()) << weapon.ErrorMessage();
    ASSERT_TRUE(weapons.TryFireWithWeapon(weapon.Value().get()));
    Projectile* first = engine::FindFirst<Projectile>();
    ASSERT_NE(first, nullptr);
    int dealt = 0;
    // Subscribed after the shot is fired but before any step, so the first hit is counted as well
    // as the second.
    const auto sub =
        CombatEvents::Subscribe<PlayerDealtDamageEvent>([&](const PlayerDealtDamageEvent&) { ++dealt; });
    for (int i = 0; i < 200 && !first->RemovalStarted(); ++i) Step();
    ASSERT_TRUE(first->RemovalStarted());
    EXPECT_EQ(dealt, 1);
    // The model is hidden at the hit while the object stays active for its trail, so a reused shot
    // has to switch the renderer on again.
    EXPECT_FALSE(first->GetComponentInChildren<engine::render::MeshRenderer>(true)->enabled());
    Step(180);
    ASSERT_FALSE(first->gameObject().activeSelf());

    Step(60);  // past the fire interval
    ASSERT_TRUE(weapons.TryFireWithWeapon(weapon.Value().get()));
    Projectile* second = engine::FindFirst<Projectile>();
    // The same address shows that the pool handed back the parked object instead of creating
    // another.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_FALSE(second->RemovalStarted());
    EXPECT_TRUE(second->GetComponentInChildren<engine::render::MeshRenderer>(true)->enabled());
    EXPECT_TRUE(second->GetComponentInChildren<engine::render::TrailRenderer>()->enabled());
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 1);
    // Compared before any step moves the shot: a reused one must leave the wall, where it stopped,
    // and start exactly at the fire point.
    EXPECT_EQ(second->transform().position(), weapons.FirePointFor(weapon.Value().get())->position());
    Step();
    EXPECT_GT(second->transform().position().z, 0.f);  // flying again
    for (int i = 0; i < 200 && !second->RemovalStarted(); ++i) Step();
    EXPECT_EQ(dealt, 2);  // one report per hit: the reused shot's handler was not added twice
}

// The player's bullet and the enemies' share one pool: the enemy's flight of the same object is not the
// player's, and its hits raise no hit marker.
TEST_F(BattleTemplatesTest, AShotReusedByAnEnemyReportsNoPlayerDamage) {
    scenes::RegisterBattleTemplates();
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    WeaponConfigBase::RegisterDefinitions(db);
    WeaponSystem& weapons = Rig();
    engine::FindFirst<engine::BoxCollider>()->gameObject().AddComponent<Health>().maxHealth = 1000000;
    auto weapon = db.Load<WeaponConfigBase>("weapons", "MachineGun");
    ASSERT_TRUE(weapon.Ok()) << weapon.ErrorMessage();
    int dealt = 0;
    const auto sub =
        CombatEvents::Subscribe<PlayerDealtDamageEvent>([&](const PlayerDealtDamageEvent&) { ++dealt; });
    ASSERT_TRUE(weapons.TryFireWithWeapon(weapon.Value().get()));
    Projectile* playerShot = engine::FindFirst<Projectile>();
    ASSERT_NE(playerShot, nullptr);
    for (int i = 0; i < 200 && !playerShot->RemovalStarted(); ++i) Step();
    ASSERT_EQ(dealt, 1);
    Step(180);
    ASSERT_FALSE(playerShot->gameObject().activeSelf());

    // An enemy's launch of the same template, as its weapons make it.
    engine::ObjectPool* pool = TemplateLibrary::PoolOf(weapon.Value()->projectileTemplate);
    ASSERT_NE(pool, nullptr);
    engine::GameObject& enemyShot = pool->Acquire({0.f, 0.f, 5.f}, engine::math::Identity());
    Projectile* projectile = enemyShot.GetComponent<Projectile>();
    ASSERT_EQ(projectile, playerShot);  // the same object, flying for the enemy now
    projectile->ApplyWeaponConfig(weapon.Value().get());
    projectile->Initialize({0.f, 0.f, 1.f});
    EXPECT_FALSE(projectile->PublishesDealtDamage());
    for (int i = 0; i < 200 && !projectile->RemovalStarted(); ++i) Step();
    ASSERT_TRUE(projectile->RemovalStarted());
    EXPECT_LT(engine::FindFirst<Health>()->CurrentHealth(), 1000000 - weapon.Value()->damage);  // it did hit
    EXPECT_EQ(dealt, 1);
}

// Start-up registers the templates the shipped weapons name.
TEST_F(BattleTemplatesTest, StartUpRegistersTheShippedWeaponsTemplates) {
    TemplateLibrary::UnregisterAll();
    scenes::RegisterAllScenes();
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    WeaponConfigBase::RegisterDefinitions(db);
    for (const char* name : kShippedWeapons) {
        SCOPED_TRACE(name);
        auto weapon = db.Load<WeaponConfigBase>("weapons", name);
        ASSERT_TRUE(weapon.Ok()) << weapon.ErrorMessage();
        const engine::ObjectTemplate* found = TemplateLibrary::Find(weapon.Value()->projectileTemplate);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), weapon.Value()->projectileTemplate);
    }
}

}  // namespace
