/*
 * Builds a small shooting range: a player with a camera, a ring of targets and, if wanted, a
 * ground. Each part comes from a template when one is set, or is put together in code, except the
 * ground, which is always a primitive. The player and ground are skipped when already there, but
 * targets are added on every run, so ClearScene belongs before a repeated SetupScene. The ground
 * is recognised by its name alone, which creation, lookup and clearing share.
 */
#include "game/devtools/TestSceneSetup.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/TestTarget.h"
#include "game/battle/WeaponSystem.h"

namespace game {

namespace {

namespace m = engine::math;
using engine::Vec3;
using engine::Vec4;

constexpr Vec4 kTargetColor{0.2f, 0.6f, 1.f, 1.f};
constexpr Vec4 kGroundColor{0.4f, 0.5f, 0.3f, 1.f};
constexpr float kDegToRad = 3.14159265358979f / 180.f;

std::shared_ptr<engine::render::Material> LitColored(const Vec4& color, const std::string& name) {
    auto material = engine::render::Material::Create("Korvanth/Lit", name);
    material->SetColor(color);
    return material;
}

}  // namespace

// Looks through the root objects of every loaded scene and returns the first live match, or null.
// An object with this name under a parent is not found.
engine::GameObject* TestSceneSetup::FindRootObject(const std::string& name) {
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
        if (engine::Scene* scene = engine::SceneManager::GetSceneAt(i))
            for (engine::GameObject* go : scene->GetRootGameObjects())
                if (go && go->IsAlive() && go->name == name) return go;
    return nullptr;
}

void TestSceneSetup::Start() {
    if (autoSetupOnStart) SetupScene();
}

void TestSceneSetup::SetupScene() {
    engine::Log("Setting up test scene...");
    CreatePlayer();
    CreateTargets();
    if (createGround) CreateGround();
    engine::Log("Test scene setup complete!");
}

void TestSceneSetup::CreatePlayer() {
    if (engine::FindFirst<PlayerController>(true)) {
        engine::Log("Player already exists in scene, skipping creation.");
        return;
    }
    // A template is expected to bring its own components: nothing is added to it here but the name
    // and position.
    if (playerTemplate) {
        engine::Spawn(*playerTemplate, playerPosition, m::Identity()).name = "Player";
        return;
    }
    engine::GameObject& player = engine::GameObject::Create("Player");
    player.SetActive(false);  // wakes once it has all its parts
    player.transform().SetPosition(playerPosition);
    player.tag = "MainCamera";
    // The camera sits on the player object itself, so playerPosition is also where the eye is.
    auto& camera = player.AddComponent<engine::render::Camera>();
    camera.fieldOfView = 75.f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 1000.f;
    player.AddComponent<CameraOrbit>();
    player.AddComponent<WeaponSystem>();
    player.AddComponent<PlayerController>();
    player.SetActive(true);
}

void TestSceneSetup::CreateTargets() {
    for (int i = 0; i < targetCount; ++i) {
        // Spreads the targets evenly around the circle: with four of them the angles are 0, 90,
        // 180 and 270 degrees. A count of 0 or less never enters the loop, so the division is not
        // reached.
        const float a = 360.f / static_cast<float>(targetCount) * static_cast<float>(i) * kDegToRad;
        // The ring is centred on the world origin, not on the player. With the angle at 90
        // degrees, x is about 0 and z is targetDistance.
        const Vec3 position(std::cos(a) * targetDistance, targetHeight, std::sin(a) * targetDistance);
        const std::string name = "Target_" + std::to_string(i + 1);
        if (targetTemplate) {
            engine::GameObject& target = engine::Spawn(*targetTemplate, position, m::Identity());
            target.name = name;
            // Turned toward playerPosition, so the targets face the player even when that is not
            // the centre of the ring.
            target.transform().LookAt(playerPosition);
            continue;
        }
        engine::GameObject& cube = engine::render::Model::CreatePrimitive(
            engine::render::PrimitiveType::Box, name, nullptr, LitColored(kTargetColor, name));
        // Kept inactive until everything is added, so that TestTarget wakes with its normalColor
        // already set.
        cube.SetActive(false);
        cube.transform().SetPosition(position);
        cube.transform().SetLocalScale(Vec3(2.f, 2.f, 0.5f));
        cube.transform().LookAt(playerPosition);
        cube.AddComponent<engine::BoxCollider>();
        // Its own colour is the one it returns to after a hit's flash.
        cube.AddComponent<TestTarget>().normalColor = kTargetColor;
        // Kinematic, so neither gravity nor the push of a hit moves the target from its place in
        // the ring.
        cube.AddComponent<engine::Rigidbody>().SetKinematic(true);
        cube.SetActive(true);
    }
}

void TestSceneSetup::CreateGround() {
    if (FindRootObject(kGroundName)) {
        engine::Log("Ground already exists, skipping creation.");
        return;
    }
    engine::GameObject& ground = engine::render::Model::CreatePrimitive(
        engine::render::PrimitiveType::Plane, kGroundName, nullptr, LitColored(kGroundColor, kGroundName));
    ground.transform().SetPosition(Vec3(0.f));
    // A scale, not a size in units: 5 along x makes the ground 50 units wide. The collider below
    // is given in the same local space and grows with it.
    ground.transform().SetLocalScale(groundSize);
    // The plane is 10 units a side in its own space; a thin box under its face takes the hits.
    auto& collider = ground.AddComponent<engine::BoxCollider>();
    collider.size = Vec3(10.f, 0.02f, 10.f);
    // Half the box's height of 0.02 below the face, which puts its top exactly at 0, level with
    // the visible plane.
    collider.center = Vec3(0.f, -0.01f, 0.f);
}

// Removes every object with a TestTarget, whether or not it was made here, and the ground found by
// name. The player stays, and so do spawned targets whose template has no TestTarget.
void TestSceneSetup::ClearScene() {
    for (TestTarget* target : engine::FindAll<TestTarget>(true)) engine::Destroy(&target->gameObject());
    if (engine::GameObject* ground = FindRootObject(kGroundName)) engine::Destroy(ground);
}

}  // namespace game
