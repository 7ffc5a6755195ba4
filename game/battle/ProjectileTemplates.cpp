/*
 * Assembles the player's shot objects in code. Each builder takes an empty root, names it, adds
 * the Projectile component, a body child and a trail, and the guided rocket also gets a laser line
 * on a second child. The builders draw their meshes and materials from one set made on first use,
 * so they differ mainly in which looks and trail settings they pass to the two helpers.
 */
#include "game/battle/ProjectileTemplates.h"

#include <memory>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/battle/GuidedRocketLaserBeam.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"

namespace game {

namespace render = engine::render;

namespace {

// Meshes and materials are shared by every shot: spawning one builds no geometry.
struct Looks {
    std::shared_ptr<render::Mesh> tracer = render::Mesh::CreateCapsule(0.05f, 0.6f, 8);
    std::shared_ptr<render::Mesh> rocketBody = render::Mesh::CreateCylinder(0.09f, 0.9f, 10);
    std::shared_ptr<render::Material> tracerGlow = Glow({1.f, 0.82f, 0.35f, 1.f});
    std::shared_ptr<render::Material> rocketGlow = Glow({0.85f, 0.88f, 0.9f, 1.f});
    std::shared_ptr<render::Material> guidedGlow = Glow({1.f, 0.35f, 0.25f, 1.f});
    std::shared_ptr<render::Material> smoke = Glow({0.8f, 0.8f, 0.8f, 1.f});

    // Create may return null, in which case the colour is skipped and the null is passed on as the
    // material.
    static std::shared_ptr<render::Material> Glow(const engine::Vec4& color) {
        auto m = render::Material::Create("Korvanth/Unlit");
        if (m) m->SetColor(color);
        return m;
    }
};

const Looks& SharedLooks() {
    // Kept to the process's end on purpose: GPU-backed resources must not be freed after the device.
    static const Looks* looks = new Looks();
    return *looks;
}

// The body sits on a child so that its quarter turn about X lies apart from the root, whose
// forward axis stays the direction of flight.
void AddBody(engine::GameObject& root, const std::shared_ptr<render::Mesh>& mesh,
             const std::shared_ptr<render::Material>& material) {
    engine::GameObject& body = engine::GameObject::Create("Body", &root.transform());
    // Meshes stand along +Y; the shot flies along its forward axis.
    body.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    body.AddComponent<render::MeshFilter>().mesh = mesh;
    body.AddComponent<render::MeshRenderer>().sharedMaterials = {material};
}

// The trail narrows to zero width and keeps its start colour while alpha falls to 0, so it fades
// out without a shift of hue.
void AddTrail(engine::GameObject& root, float time, float width, const engine::Vec4& start,
              const std::shared_ptr<render::Material>& material) {
    auto& trail = root.AddComponent<render::TrailRenderer>();
    trail.time = time;
    trail.startWidth = width;
    trail.endWidth = 0.f;
    trail.startColor = start;
    trail.endColor = {start.x, start.y, start.z, 0.f};
    trail.sharedMaterials = {material};
}

}  // namespace

void BuildBulletProjectile(engine::GameObject& root) {
    root.name = "BulletProjectile";
    const Looks& looks = SharedLooks();
    root.AddComponent<Projectile>();
    AddBody(root, looks.tracer, looks.tracerGlow);
    // Body and trail share one material here, so changing the colour of tracerGlow alters both, on
    // every bullet.
    AddTrail(root, 0.12f, 0.08f, {1.f, 0.8f, 0.4f, 0.9f}, looks.tracerGlow);
}

void BuildRocketProjectile(engine::GameObject& root) {
    root.name = "RocketProjectile";
    const Looks& looks = SharedLooks();
    root.AddComponent<Projectile>();
    AddBody(root, looks.rocketBody, looks.rocketGlow);
    AddTrail(root, 0.9f, 0.35f, {0.85f, 0.85f, 0.85f, 0.7f}, looks.smoke);
}

void BuildGuidedRocketProjectile(engine::GameObject& root) {
    root.name = "GuidedRocketProjectile";
    const Looks& looks = SharedLooks();
    root.AddComponent<Projectile>();
    // The same mesh as the plain rocket; only the glow tells the two bodies apart. The laser line
    // below uses this material too.
    AddBody(root, looks.rocketBody, looks.guidedGlow);
    AddTrail(root, 1.2f, 0.4f, {0.9f, 0.75f, 0.7f, 0.7f}, looks.smoke);
    // The guidance laser, drawn in world space from the drone to the aim point while the rocket flies.
    engine::GameObject& laser = engine::GameObject::Create("Laser", &root.transform());
    auto& line = laser.AddComponent<render::LineRenderer>();
    line.startWidth = line.endWidth = 0.04f;
    line.startColor = {1.f, 0.15f, 0.1f, 0.9f};
    line.endColor = {1.f, 0.15f, 0.1f, 0.6f};
    line.sharedMaterials = {looks.guidedGlow};
    // Two points, one for each end of the beam.
    line.SetPositionCount(2);
    // Built switched off, so no beam shows before its ends have been set.
    line.SetEnabled(false);
    // The beam component is handed the line made above, so the laser child has to exist first.
    root.AddComponent<GuidedRocketLaserBeam>().laserLine = &line;
}

// Only function addresses are handed over here; nothing is built. Each key equals the name its
// builder gives the root, so rename both together, along with the weapon definitions that use it.
void RegisterProjectileTemplates() {
    TemplateLibrary::Register("BulletProjectile", &BuildBulletProjectile);
    TemplateLibrary::Register("RocketProjectile", &BuildRocketProjectile);
    TemplateLibrary::Register("GuidedRocketProjectile", &BuildGuidedRocketProjectile);
}

}  // namespace game
