/*
 * Gives physics tests a clean, repeatable scene. Settings are reset and the fixed step is set
 * before a test, the scene is shut down after it, and static builders create an object, place it,
 * add one collider and return that collider for further tuning. Frames then advances the
 * simulation in ticks as long as the fixed step, so 50 frames make one simulated second.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace physics_test {

using engine::Vec3;

inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Builds objects with colliders and steps the frame loop one fixed step per frame.
class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(kStep);
    }
    // Settings are reset here as well as in SetUp, so a changed one doesn't leak into later tests.
    // Some tests call Shutdown themselves, so it must bear a second call.
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::Physics::ResetSettings();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Tick(kStep);
    }

    // The position is in world space even with a parent: a child placed at (20, 6, 0) under a
    // parent at (20, 5, 0) ends up at height 6.
    static engine::GameObject& Object(const std::string& name, const Vec3& pos,
                                      engine::Transform* parent = nullptr) {
        engine::GameObject& go = engine::GameObject::Create(name, parent);
        go.transform().SetPosition(pos);
        return go;
    }
    static engine::BoxCollider& Box(const Vec3& pos, const Vec3& size = Vec3(1.f), int layer = 0) {
        engine::GameObject& go = Object("Box", pos);
        go.layer = layer;
        auto& c = go.AddComponent<engine::BoxCollider>();
        c.size = size;
        return c;
    }
    static engine::SphereCollider& Sphere(const Vec3& pos, float radius = 0.5f, int layer = 0) {
        engine::GameObject& go = Object("Sphere", pos);
        go.layer = layer;
        auto& c = go.AddComponent<engine::SphereCollider>();
        c.radius = radius;
        return c;
    }
    static engine::CapsuleCollider& Capsule(const Vec3& pos, float radius, float height, int direction) {
        auto& c = Object("Capsule", pos).AddComponent<engine::CapsuleCollider>();
        c.radius = radius;
        c.height = height;
        c.direction = direction;
        return c;
    }
    // A square of side `size` in the object's XZ plane, two triangles.
    static engine::MeshCollider& Ground(const Vec3& pos, float size = 40.f, int layer = 0) {
        engine::GameObject& go = Object("Ground", pos);
        go.layer = layer;
        auto& m = go.AddComponent<engine::MeshCollider>();
        const float h = size * 0.5f;
        // Both triangles share the diagonal from corner 0 to corner 2 and are wound so that their
        // right-hand normals point up (+Y). With size 40 the corners lie at 20 on either side.
        m.SetMesh({{-h, 0.f, -h}, {h, 0.f, -h}, {h, 0.f, h}, {-h, 0.f, h}}, {0, 2, 1, 0, 3, 2});
        return m;
    }
};

}  // namespace physics_test
