/*
 * Fires real weapon definitions from the content directory through a minimal player rig and
 * follows each shot into a wall. It checks that the template a definition names is registered,
 * that the shot carries the definition's damage and a trail, and that the object outlives its hit
 * until the trail has faded. Templates and definitions have to be registered before a weapon is
 * loaded and fired.
 */
#include "game/battle/ProjectileTemplates.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/WeaponSystem.h"
#include "game/weapons/WeaponConfigBase.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class ProjectileTemplatesTest : public testing_support::EngineTest {};

// Every shipped weapon fires its named template: a projectile with a trail that outlives the hit.
TEST_F(ProjectileTemplatesTest, ShippedWeaponsFireTheirTemplatesWithTrails) {
    RegisterProjectileTemplates();
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    WeaponConfigBase::RegisterDefinitions(db);
    engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
    // Components are added while the rig is inactive, so the context, weapon system, camera and
    // controller all exist before it is activated.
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
    for (const char* name : {"MachineGun", "HydraRockets", "LaserGuidedRocket"}) {
        SCOPED_TRACE(name);
        auto weapon = db.Load<WeaponConfigBase>("weapons", name);
        ASSERT_TRUE(weapon.Ok()) << weapon.ErrorMessage();
        ASSERT_NE(TemplateLibrary::Find(weapon.Value()->projectileTemplate), nullptr);
        ASSERT_TRUE(weapons.TryFireWithWeapon(weapon.Value().get()));
        // Finds the right shot because the previous weapon's projectile is gone by the end of its
        // pass.
        Projectile* shot = engine::FindFirst<Projectile>();
        ASSERT_NE(shot, nullptr);
        EXPECT_NE(shot->GetComponent<engine::render::TrailRenderer>(), nullptr);
        EXPECT_EQ(shot->Damage(), weapon.Value()->damage);
        // A weak reference turns false once the object is destroyed, so the loop can test it
        // safely. The limit of 200 steps ends the loop for a shot that misses.
        const engine::Ref<Projectile> alive(shot);
        for (int i = 0; i < 200 && alive && !alive->RemovalStarted(); ++i) Step();  // into the wall at 30
        EXPECT_TRUE(alive && alive->RemovalStarted());  // it hit, and waits for its trail to fade
        Step(120);
        EXPECT_FALSE(alive);
    }
}

}  // namespace
