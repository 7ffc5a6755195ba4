/*
 * Assembles the attack helicopter from boxes, spheres and cylinders under one root object. The
 * body is a model on the root itself, while the two rotors are child objects with their own models
 * so that each can turn about its own origin. Simple boxes stand in for the body's shadow and for
 * collisions, and an empty child marks the gun's muzzle.
 */
#include "scenes/battle/AirVisuals.h"

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/ModelKit.h"
#include "scenes/battle/UnitVisuals.h"

namespace scenes::battle {

namespace {

using engine::Vec3;

engine::GameObject& Child(engine::GameObject& parent, const char* name, const Vec3& localPosition) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    return go;
}

}  // namespace

void BuildHelicopterVisual(engine::GameObject& root) {
    AttachSharedModel(root, "HelicopterBody", [](ModelKit& kit) {
        // A narrow gunship: tandem cockpit, stub wings with rocket pods, a long tail boom.
        kit.Sphere(Paint::EnemyGreen, Vec3(0.f, 1.35f, 0.2f), Vec3(1.7f, 1.8f, 5.2f));
        kit.Sphere(Paint::Glass, Vec3(0.f, 1.75f, 1.5f), Vec3(1.1f, 1.1f, 2.4f));
        kit.Box(Paint::EnemyDark, Vec3(0.f, 2.15f, -0.2f), Vec3(1.1f, 0.5f, 2.2f));  // engine housing
        kit.Cylinder(Paint::EnemyGreen, Vec3(0.f, 1.6f, -4.f), 0.3f, 5.f, Vec3(90.f, 0.f, 0.f));
        kit.Box(Paint::EnemyGreen, Vec3(0.f, 2.35f, -6.3f), Vec3(0.14f, 1.6f, 1.f), Vec3(-20.f, 0.f, 0.f));
        // The red panel shares the fin's tilt and is 0.16 thick against 0.14, so it stands 0.01
        // proud on each side instead of lying in the same plane.
        kit.Box(Paint::EnemyRed, Vec3(0.f, 2.6f, -6.45f), Vec3(0.16f, 0.5f, 0.6f), Vec3(-20.f, 0.f, 0.f));
        kit.Box(Paint::EnemyGreen, Vec3(0.f, 1.6f, -5.6f), Vec3(2.f, 0.08f, 0.5f));   // tail plane
        kit.Box(Paint::EnemyDark, Vec3(0.f, 1.25f, -0.1f), Vec3(3.4f, 0.12f, 0.9f));  // stub wings
        // The sign of x mirrors the parts left and right. Pods sit at 1.55, skids at half of that
        // (0.775) and the struts slightly further in, at 0.6975.
        for (const float x : {-1.55f, 1.55f}) {
            kit.Cylinder(Paint::Gunmetal, Vec3(x, 0.95f, 0.f), 0.22f, 1.5f, Vec3(90.f, 0.f, 0.f));
            kit.Box(Paint::EnemyRed, Vec3(x, 0.95f, 0.78f), Vec3(0.3f, 0.3f, 0.06f));
            // The skid is 0.1 high and centred at 0.05, so its underside is at height 0, where the
            // helicopter stands.
            kit.Box(Paint::Gunmetal, Vec3(x * 0.5f, 0.05f, 0.2f), Vec3(0.1f, 0.1f, 3.6f));  // skids
            kit.Box(Paint::Gunmetal, Vec3(x * 0.45f, 0.35f, 1.f), Vec3(0.08f, 0.6f, 0.08f));
            kit.Box(Paint::Gunmetal, Vec3(x * 0.45f, 0.35f, -0.8f), Vec3(0.08f, 0.6f, 0.08f));
        }
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.6f, 2.55f), 0.16f, 0.3f);  // chin turret
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.55f, 3.1f), 0.05f, 1.f, Vec3(90.f, 0.f, 0.f));
    });
    AttachShadowProxy(root, "HelicopterBody", [](ModelKit& kit) {
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.4f, 0.3f), Vec3(1.6f, 1.6f, 4.8f));
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.6f, -4.2f), Vec3(0.5f, 0.5f, 4.6f));  // tail boom
        // The pods reach 1.55 + 0.22 = 1.77 from the centre, so a box 3.8 wide (1.9 each way)
        // covers them.
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.2f, -0.1f), Vec3(3.8f, 0.4f, 1.5f));  // wings and pods
    });
    // Keep the blades centred on this object's origin, or they will swing off the mast as it
    // turns.
    engine::GameObject& rotor = Child(root, "Rotor", Vec3(0.f, 2.55f, -0.2f));
    AttachSharedModel(rotor, "HelicopterRotor", [](ModelKit& kit) {
        kit.Cylinder(Paint::Gunmetal, Vec3(0.f, -0.1f, 0.f), 0.12f, 0.3f);
        kit.Box(Paint::EnemyDark, Vec3(0.f, 0.05f, 0.f), Vec3(0.25f, 0.04f, 12.f));
        kit.Box(Paint::EnemyDark, Vec3(0.f, 0.05f, 0.f), Vec3(12.f, 0.04f, 0.25f));
        // The marks end flush with the blade, 5.85 + 0.15 = 6, and their top is 0.01 above it, so
        // the yellow shows.
        kit.Box(Paint::HazardYellow, Vec3(0.f, 0.07f, 5.85f), Vec3(0.26f, 0.02f, 0.3f));  // tip marks
        kit.Box(Paint::HazardYellow, Vec3(0.f, 0.07f, -5.85f), Vec3(0.26f, 0.02f, 0.3f));
    });
    rotor.AddComponent<engine::BoxCollider>().size =
        Vec3(1.2f, 0.3f, 1.2f);  // the hub, to land on when thrown
    engine::GameObject& tail = Child(root, "TailRotor", Vec3(0.2f, 2.4f, -6.5f));
    AttachSharedModel(tail, "HelicopterTailRotor", [](ModelKit& kit) {
        kit.Box(Paint::EnemyDark, Vec3(0.05f, 0.f, 0.f), Vec3(0.04f, 2.f, 0.16f));
        kit.Box(Paint::EnemyDark, Vec3(0.05f, 0.f, 0.f), Vec3(0.04f, 0.16f, 2.f));
    });
    // Like the main hub's box, this covers only the middle: 1.2 across, where the blades measure
    // 2.
    LandingBox(tail, Vec3(0.05f, 0.f, 0.f), Vec3(0.3f, 1.2f, 1.2f));
    // The chin gun's barrel ends at 3.1 + 0.5 = 3.6, so this point lies 0.05 in front of it.
    Child(root, "Muzzle", Vec3(0.f, 0.55f, 3.65f));
    auto& box = root.AddComponent<engine::BoxCollider>();
    // With the size below, the box runs from -6.1 to 2.9 in z and 0.2 to 2.6 in height. The main
    // blades, the pods and the muzzle reach beyond it.
    box.center = Vec3(0.f, 1.4f, -1.6f);
    box.size = Vec3(2.6f, 2.4f, 9.f);
}

}  // namespace scenes::battle
